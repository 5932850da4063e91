#pragma once
// The one frame of every request operation. An operation declares only what is
// its own, as a final class derived from RequestOperation (or, when it unpacks
// the reply, from UnpackingOperation):
//
//   class PgmMemRequest final : public rob::core::UnpackingOperation {
//    public:
//     static constexpr rob::core::RequestShape kShape{ ...source, verb, resource, every line... };
//     PgmMemRequest(...);                                                      // its own data
//     CheckResult CheckArguments(RequestContext&, RequestText&) noexcept override;  // optional
//     HRESULT Unpack(VARIANT* data) noexcept override;                       // required here
//   };
//   return rob::core::RunRequest(*this, pRip, op);
//
// The compiler holds an operation to this: a hook is a virtual member marked
// override (a misspelled hook overrides nothing and does not compile; the
// component builds with -Werror=suggest-override, so every hook says override),
// every field of the shape without a default must be written (a line is a Line,
// which has no default), and RunRequest checks the shape as a constant
// (ShapeChecks below). RunRequest is a template on the final type, so the hooks
// are called directly, not through the virtual table.
//
// The frame runs the steps in this order, the first failure ending the call:
//   1. BeforeSinkCheck(ctx)       the operation's checks that precede everything
//   2. sink check                 a sink of another identity: E_INVALIDARG, never delivered
//   3. BeforeInitCheck(ctx)       checks that precede the initialisation check
//   4. initialisation check       E_ABORT with the shape's message, delivered
//   5. CheckArguments(ctx, req)   the remaining checks; builds the argument string
//   6. channel call               Send(call), by default the channel's Request
//   7. channel failure            the channel's text and a trace, delivered
//   8. asynchronous return        S_OK (or the channel's own success code)
//   9. synchronous reply          Unpack with its trace, then the controller's code
// The reply record is cleared and the three request strings are freed on every
// path. No lock is taken except the error text's, inside the error routines.
//
// Adding an operation takes, in one change:
//   - the operation in its subsystem's folder (state/, execution/, symbols/):
//     its error sites and shape as constexpr data beside its hooks, its file in
//     that folder's CMakeLists.txt; a new verb or resource is named in
//     core/RequestWords.h, with its row in kRequestRows, and documented in
//     channel/README.md (a test holds the two in step);
//   - its route in the virtual controller (channel/), answering in the reply
//     format that the operation reads, refusing what a controller refuses;
//   - its command in the kelvo client (tools/kelvo), with --json and the
//     component's last-error text on failure;
//   - its tests: the frame paths against the scripted channel (tests/<folder>),
//     the decoder's cases as a table, and end to end against the virtual
//     controller (tests/tools), which run in every lane.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/ArgumentText.h"
#include "core/ErrorSite.h"
#include "core/RequestWords.h"
#include "core/RobSymbolSearch.h"
#include "core/SmartStruct.h"
#include "rob/owners.h"
#include "rob/platform.h"
#include "robkelvo/RobChannel.h"

namespace rob::core {

// The variation points of the frame. Each operation's shape picks one value of each.
enum class SinkCheck : std::uint8_t {
  Reported,  // a wrong sink identity writes an empty-message report at sinkCheckLine
  Silent,    // it only returns E_INVALIDARG and leaves the text alone
};
enum class UnpackWhen : std::uint8_t {
  Never,          // nothing to unpack: the synchronous result is the controller's code
  ReplySucceeded, // the usual get: unpack a successful reply
  ReplyFailed,    // unpack only a failed reply (it names what failed)
};
enum class AsyncResult : std::uint8_t {
  Ok,           // an accepted asynchronous call returns S_OK
  ChannelCode,  // it returns the channel call's own success code
};
enum class ChannelFailureText : std::uint8_t {
  Channel,    // the channel's error text and a trace segment become the text
  Unchanged,  // the text is left as it is; the failure is still delivered
};

// A line number of the error texts, or kNoLine where a step writes none. It has
// no default, so a shape that leaves a line out does not compile; a line is a
// positive number, or the constant does not compile either.
class Line {
 public:
  consteval Line(LONG value) : value_(value) {
    if (value <= 0) throw "a line number is positive; write kNoLine where a step has none";
  }
  static consteval Line None() { return Line(); }

  constexpr LONG value() const noexcept { return value_; }
  constexpr bool set() const noexcept { return value_ > 0; }
  constexpr operator LONG() const noexcept { return value_; }

 private:
  consteval Line() : value_(0) {}
  LONG value_;
};
inline constexpr Line kNoLine = Line::None();

// A text of the request (verb or resource): written in every shape, null where
// the operation's Send needs none or CheckArguments chooses it.
class RequestWord {
 public:
  constexpr RequestWord(const wchar_t* text) noexcept : text_(text) {}
  constexpr RequestWord(std::nullptr_t) noexcept : text_(nullptr) {}
  constexpr operator const wchar_t*() const noexcept { return text_; }

 private:
  const wchar_t* text_;
};

// What an operation declares about itself: fixed data, kept next to its code.
struct RequestShape {
  const wchar_t* source;          // kRobKelvoImpl or kRobSymbolSearchImpl
  RequestWord verb;               // "GET", "SET", "Get"; null when Send needs none
  RequestWord resource;           // may be replaced by CheckArguments
  Line sinkCheckLine;             // kNoLine with SinkCheck::Silent
  ErrorSite<> notInitialized;     // its message may be empty; its line is set
  Line channelFailureLine;
  Line unpackTraceLine;           // kNoLine with UnpackWhen::Never
  Line controllerErrorLine;
  SinkCheck sinkCheck = SinkCheck::Reported;
  UnpackWhen unpack = UnpackWhen::Never;
  AsyncResult asyncResult = AsyncResult::Ok;
  ChannelFailureText channelFailureText = ChannelFailureText::Channel;
};

// The outcome of one of an operation's checks. A failure's text has already been
// written when the result is made; the frame delivers it or only returns it.
class CheckResult {
 public:
  static constexpr CheckResult Pass() noexcept { return CheckResult(S_OK, false); }
  static constexpr CheckResult Deliver(HRESULT hr) noexcept { return CheckResult(hr, true); }
  static constexpr CheckResult ReturnOnly(HRESULT hr) noexcept { return CheckResult(hr, false); }

  constexpr bool passed() const noexcept { return SUCCEEDED(hr_); }
  constexpr HRESULT hr() const noexcept { return hr_; }
  constexpr bool delivered() const noexcept { return deliver_; }

 private:
  constexpr CheckResult(HRESULT hr, bool deliver) noexcept : hr_(hr), deliver_(deliver) {}
  HRESULT hr_;
  bool deliver_;
};

// What an operation's checks see: the object, the caller's record and the
// operation's source name, with the two ways to fail.
struct RequestContext {
  CRobSymbolSearch& object;
  RobInParams* pRip;
  const wchar_t* source;

  // Writes the site's report and has the frame deliver it.
  template <class... SiteArgs, class... Args>
  CheckResult Reject(HRESULT hr, const ErrorSite<SiteArgs...>& site, const Args&... args) noexcept {
    return CheckResult::Deliver(object.ReportError(hr, source, site, args...));
  }
  // Writes the site's report; the frame returns it without delivering.
  template <class... SiteArgs, class... Args>
  CheckResult RejectUndelivered(HRESULT hr, const ErrorSite<SiteArgs...>& site, const Args&... args) noexcept {
    return CheckResult::ReturnOnly(object.ReportError(hr, source, site, args...));
  }
};

// The three strings of a request as the operation leaves them; the frame turns
// them into BSTRs for the channel call and frees them right after it.
struct RequestText {
  const wchar_t* verb;
  const wchar_t* resource;
  ArgumentText args;
};

// One channel call as the frame makes it.
struct ChannelCall {
  IRobControllerChannel* channel;
  RobInParams* pRip;
  RobOutParams* reply;
  BSTR verb;
  BSTR controllerUrl;
  BSTR resource;
  BSTR args;

  HRESULT Request() const noexcept { return channel->Request(pRip, reply, verb, controllerUrl, resource, args); }
};

// The hooks with their defaults; an operation overrides the ones it needs.
class RequestOperation {
 public:
  virtual CheckResult BeforeSinkCheck(RequestContext&) noexcept { return CheckResult::Pass(); }
  virtual CheckResult BeforeInitCheck(RequestContext&) noexcept { return CheckResult::Pass(); }
  virtual CheckResult CheckArguments(RequestContext&, RequestText&) noexcept { return CheckResult::Pass(); }
  virtual HRESULT Send(const ChannelCall& call) noexcept { return call.Request(); }

 protected:
  RequestOperation() = default;
  RequestOperation(const RequestOperation&) = default;
  RequestOperation& operator=(const RequestOperation&) = default;
  ~RequestOperation() = default;  // an operation lives on the stack of its call
};

// An operation whose shape unpacks the reply: without its Unpack it cannot be made.
class UnpackingOperation : public RequestOperation {
 public:
  virtual HRESULT Unpack(VARIANT* data) noexcept = 0;

 protected:
  UnpackingOperation() = default;
  UnpackingOperation(const UnpackingOperation&) = default;
  UnpackingOperation& operator=(const UnpackingOperation&) = default;
  ~UnpackingOperation() = default;
};

// The rules of a shape, checked as constants for each operation type.
template <class Op>
struct ShapeChecks {
  static constexpr const RequestShape& shape = Op::kShape;
  static_assert(std::is_final_v<Op>, "a request operation is a final class, so that its hooks are called directly");
  static_assert(std::is_base_of_v<RequestOperation, Op>, "a request operation derives from RequestOperation");
  // Read through rather than compared with null: GCC's sanitizer lanes do not take
  // the address of a global as a constant in a comparison; a null source fails too.
  static_assert(shape.source[0] != L'\0', "RequestShape: the source name is set");
  static_assert(shape.sinkCheck != SinkCheck::Reported || shape.sinkCheckLine.set(),
                "RequestShape: a reported sink check has its line");
  static_assert(shape.sinkCheck != SinkCheck::Silent || !shape.sinkCheckLine.set(),
                "RequestShape: a silent sink check writes no text, so it has no line (kNoLine)");
  static_assert(shape.notInitialized.line > 0, "RequestShape: the initialisation check has its line");
  static_assert(shape.channelFailureLine.set(), "RequestShape: the channel failure has its line");
  static_assert(shape.controllerErrorLine.set(), "RequestShape: the controller error has its line");
  static_assert(shape.unpack == UnpackWhen::Never || shape.unpackTraceLine.set(),
                "RequestShape: an operation that unpacks has its unpack trace line");
  static_assert(shape.unpack != UnpackWhen::Never || !shape.unpackTraceLine.set(),
                "RequestShape: an operation that does not unpack has no unpack trace line (kNoLine)");
  static_assert(shape.unpack == UnpackWhen::Never || std::is_base_of_v<UnpackingOperation, Op>,
                "RequestShape: an operation that unpacks derives from UnpackingOperation");
  static_assert(shape.unpack != UnpackWhen::Never || !std::is_base_of_v<UnpackingOperation, Op>,
                "RequestShape: an UnpackingOperation's shape says when it unpacks");
  static constexpr bool ok = true;
};

// True when pRip names a sink whose identity is not that of IRobResultSink (a
// null identity with a sink counts as wrong).
bool HasWrongSinkIdentity(const RobInParams* pRip) noexcept;

// Null, or a call type of Sync, makes a call synchronous.
inline bool IsSynchronous(const RobInParams* pRip) noexcept { return pRip == nullptr || pRip->callType == Sync; }

template <class Op>
HRESULT RunRequest(CRobSymbolSearch& object, RobInParams* pRip, Op& op) noexcept {
  static_assert(ShapeChecks<Op>::ok);
  static constexpr const RequestShape& shape = Op::kShape;
  RequestContext ctx{object, pRip, shape.source};
  const auto conclude = [&](const CheckResult& r) noexcept {
    return r.delivered() ? object.DeliverError(pRip, r.hr()) : r.hr();
  };

  if (const CheckResult r = op.BeforeSinkCheck(ctx); !r.passed()) return conclude(r);

  if (HasWrongSinkIdentity(pRip)) {
    if constexpr (shape.sinkCheck == SinkCheck::Silent) return E_INVALIDARG;
    return object.ReportError(E_INVALIDARG, shape.source, shape.sinkCheckLine.value(), L"");
  }

  if (const CheckResult r = op.BeforeInitCheck(ctx); !r.passed()) return conclude(r);

  if (!object.IsInitialized()) {
    return object.DeliverError(pRip, object.ReportError(E_ABORT, shape.source, shape.notInitialized));
  }

  RequestText request{shape.verb, shape.resource, {}};
  if (const CheckResult r = op.CheckArguments(ctx, request); !r.passed()) return conclude(r);

  CSmartStruct<RobOutParams> reply;
  HRESULT hr;
  {
    rob::Bstr verb(request.verb);
    rob::Bstr resource(request.resource);
    rob::Bstr args = request.args.ToBstr();
    if ((request.verb && !verb) || (request.resource && !resource) || request.args.failed() ||
        (!request.args.null() && !args)) {
      // The request could not be built; it is reported where the channel call is.
      return object.DeliverError(pRip, object.ReportError(E_OUTOFMEMORY, shape.source, shape.channelFailureLine.value(), L""));
    }
    hr = op.Send(ChannelCall{object.Channel(), pRip, reply.get(), verb.get(), object.ControllerUrl(), resource.get(),
                             args.get()});
  }

  if (FAILED(hr)) {
    if constexpr (shape.channelFailureText == ChannelFailureText::Channel) {
      object.ReportChannelError(object.Channel(), shape.source, shape.channelFailureLine.value());
    }
    return object.DeliverError(pRip, hr);
  }

  if (!IsSynchronous(pRip)) {
    if constexpr (shape.asyncResult == AsyncResult::ChannelCode) return hr;
    return S_OK;
  }

  if constexpr (shape.unpack != UnpackWhen::Never) {
    const bool replySucceeded = SUCCEEDED(reply->hr);
    if (replySucceeded == (shape.unpack == UnpackWhen::ReplySucceeded)) {
      if (const HRESULT unpacked = op.Unpack(&reply->data); FAILED(unpacked)) {
        object.AppendTrace(shape.source, shape.unpackTraceLine.value());
        return unpacked;
      }
    }
  }
  return object.ReportControllerError(reply.get(), shape.source, shape.controllerErrorLine.value());
}

}  // namespace rob::core
