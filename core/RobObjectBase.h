#pragma once
// The root of the helper object: the last-error text, its lock, and the routines
// through which every operation writes that text and delivers errors to a
// client's result sink.
//
// A text is one or more segments, each ending with "; ": a report segment
// (message ":" source "[" line "]; "), a controller segment (the controller's own
// text), a channel segment (the channel's own text), and trace segments
// (source "[" line "]; ") appended as a failure travels outwards.
#include <cstddef>

#include "core/ErrorSite.h"
#include "platform/text/Format.h"
#include "rob/owners.h"
#include "rob/platform.h"
#include "robkelvo/RobTypes.h"

class CRobObjectBase {
 public:
  // Copies the last-error text out (null when nothing was ever recorded).
  virtual HRESULT STDMETHODCALLTYPE GetErrorText(BSTR* text);
  // Replaces the last-error text with a copy of text (null makes it null).
  virtual HRESULT STDMETHODCALLTYPE SetErrorText(const wchar_t* text);

  // The part of a source path after its last backslash.
  static const wchar_t* SourceFileName(const wchar_t* source) noexcept;

  // Writes a report segment as the whole new text and returns hr unchanged. The
  // message is cut after 1023 characters; it is formatted before the lock is taken.
  template <class... Args>
  HRESULT ReportError(HRESULT hr, const wchar_t* source, LONG line, rob::text::MessageFormat<Args...> format,
                      const Args&... args) noexcept {
    wchar_t message[rob::text::kMessageCapacity];
    const std::size_t length = rob::text::FormatMessageText(message, format, args...);
    return ReportMessage(hr, source, line, message, length);
  }

  // The same for a site of an operation's table; the values are taken as the
  // site's message expects them (an enumeration value as a number, for example).
  template <class... SiteArgs, class... Args>
  HRESULT ReportError(HRESULT hr, const wchar_t* source, const rob::core::ErrorSite<SiteArgs...>& site,
                      const Args&... args) noexcept {
    static_assert(sizeof...(SiteArgs) == sizeof...(Args), "the site's message takes other values");
    wchar_t message[rob::text::kMessageCapacity];
    const std::size_t length = rob::text::FormatMessageText(message, site.message, static_cast<SiteArgs>(args)...);
    return ReportMessage(hr, source, site.line, message, length);
  }

  // Returns reply->hr. On a failure code, writes the controller's text from the
  // reply (or "Controller error, no errinfo available; ") and a trace segment as
  // the whole new text; on a success code touches nothing.
  HRESULT ReportControllerError(const RobOutParams* reply, const wchar_t* source, LONG line) noexcept;

  // Writes the channel's own error text (empty when the channel offers none)
  // followed by a trace segment as the whole new text.
  void ReportChannelError(IUnknown* channel, const wchar_t* source, LONG line) noexcept;

  // Appends a trace segment to the existing text.
  void AppendTrace(const wchar_t* source, LONG line) noexcept;

  // Sends an error record with hr and a copy of the current text to the result
  // sink named in pRip, if there is one, and returns hr unchanged.
  HRESULT DeliverError(const RobInParams* pRip, HRESULT hr) noexcept;

 protected:
  CRobObjectBase() = default;
  ~CRobObjectBase() = default;
  CRobObjectBase(const CRobObjectBase&) = delete;
  CRobObjectBase& operator=(const CRobObjectBase&) = delete;

 private:
  HRESULT ReportMessage(HRESULT hr, const wchar_t* source, LONG line, const wchar_t* message,
                        std::size_t length) noexcept;
  // Swaps text in under the lock; the previous text is freed after the lock.
  void ReplaceText(rob::Bstr text) noexcept;

  // Declared in this order so that the lock is deleted before the text is freed.
  rob::Bstr errorText;
  rob::CritSec errorLock;  // guards errorText and nothing else
};
