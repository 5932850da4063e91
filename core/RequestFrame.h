#pragma once
// The one frame of every request operation. An operation declares only what is
// its own, as a struct derived from RequestOperation:
//
//   struct PgmMemRequest : rob::core::RequestOperation {
//     static constexpr rob::core::RequestShape kShape{ ...verb, resource, lines... };
//     CheckResult CheckArguments(RequestContext& ctx, RequestText& request);  // optional
//     HRESULT Unpack(VARIANT* data);  // when kShape.unpack is not Never
//   };
//   return rob::core::RunRequest(*this, pRip, op);
//
// and the frame runs the steps in this order, the first failure ending the call:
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
#include <concepts>
#include <cstdint>

#include "core/ArgumentText.h"
#include "core/ErrorSite.h"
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

// What an operation declares about itself: fixed data, kept next to its code.
struct RequestShape {
  const wchar_t* source;          // kRobKelvoImpl or kRobSymbolSearchImpl
  const wchar_t* verb;            // "GET", "SET", "Get"; null when Send needs none
  const wchar_t* resource;        // may be replaced by CheckArguments
  LONG sinkCheckLine;
  ErrorSite<> notInitialized;
  LONG channelFailureLine;
  LONG unpackTraceLine;           // with UnpackWhen::Never, unused (0)
  LONG controllerErrorLine;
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

// Defaults of the hooks; an operation hides the ones it needs.
struct RequestOperation {
  CheckResult BeforeSinkCheck(RequestContext&) noexcept { return CheckResult::Pass(); }
  CheckResult BeforeInitCheck(RequestContext&) noexcept { return CheckResult::Pass(); }
  CheckResult CheckArguments(RequestContext&, RequestText&) noexcept { return CheckResult::Pass(); }
  HRESULT Send(const ChannelCall& call) noexcept { return call.Request(); }
};

// True when pRip names a sink whose identity is not that of IRobResultSink (a
// null identity with a sink counts as wrong).
bool HasWrongSinkIdentity(const RobInParams* pRip) noexcept;

// Null, or a call type of Sync, makes a call synchronous.
inline bool IsSynchronous(const RobInParams* pRip) noexcept { return pRip == nullptr || pRip->callType == Sync; }

template <class Op>
concept UnpacksReply = requires(Op& op, VARIANT* data) {
  { op.Unpack(data) } -> std::same_as<HRESULT>;
};

template <class Op>
HRESULT RunRequest(CRobSymbolSearch& object, RobInParams* pRip, Op& op) noexcept {
  static constexpr const RequestShape& shape = Op::kShape;
  static_assert(shape.unpack == UnpackWhen::Never || UnpacksReply<Op>, "an operation that unpacks needs Unpack()");
  RequestContext ctx{object, pRip, shape.source};
  const auto conclude = [&](const CheckResult& r) noexcept {
    return r.delivered() ? object.DeliverError(pRip, r.hr()) : r.hr();
  };

  if (const CheckResult r = op.BeforeSinkCheck(ctx); !r.passed()) return conclude(r);

  if (HasWrongSinkIdentity(pRip)) {
    if constexpr (shape.sinkCheck == SinkCheck::Silent) return E_INVALIDARG;
    return object.ReportError(E_INVALIDARG, shape.source, shape.sinkCheckLine, L"");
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
      return object.DeliverError(pRip, object.ReportError(E_OUTOFMEMORY, shape.source, shape.channelFailureLine, L""));
    }
    hr = op.Send(ChannelCall{object.Channel(), pRip, reply.get(), verb.get(), object.ControllerUrl(), resource.get(),
                             args.get()});
  }

  if (FAILED(hr)) {
    if constexpr (shape.channelFailureText == ChannelFailureText::Channel) {
      object.ReportChannelError(object.Channel(), shape.source, shape.channelFailureLine);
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
        object.AppendTrace(shape.source, shape.unpackTraceLine);
        return unpacked;
      }
    }
  }
  return object.ReportControllerError(reply.get(), shape.source, shape.controllerErrorLine);
}

}  // namespace rob::core
