#pragma once
// One run of the client: the component created by ProgID and bound to one
// controller, and the way its requests are sent (synchronously, or
// asynchronously with a result sink and a wait for OnResult).
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "channel/SoftwareLevel.h"
#include "channel/VirtualController.h"
#include "rob/owners.h"
#include "robkelvo/RobKelvo.h"
#include "tools/kelvo/ComponentHost.h"

namespace rob::kelvo {

struct SessionOptions {
  std::string url = "/DEMO/KELVO";
  LONG classVersion = 6;
  bool async = false;
  // true: the virtual controller built into this program (registered in this
  // process under the channel's identity); false: the channel registered with
  // the platform.
  bool simulate = false;
  std::optional<rob::vc::SoftwareLevel> level;  // configures the simulated controller
  std::string cell;  // with simulate: a cell file with the simulated controller's program; empty: its own
  std::optional<rob::vc::FaultSettings> faults;  // with simulate: the simulated controller's fault injection
};

// How long an asynchronous request may take before the client gives up.
inline constexpr std::chrono::seconds kReplyTimeout{10};

class Session {
 public:
  // Creates and binds the object; throws ComponentFailure (exit 3 when there is
  // no component or channel or no connection, 2 for a URL that Init refuses).
  explicit Session(const SessionOptions& options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  IRobKelvo* Kelvo() const { return kelvo_.get(); }
  // Only class version 6 answers IRobKelvo3; null below.
  IRobKelvo3* Kelvo3() const { return kelvo3_.get(); }
  IRobSubscribe* Subscriber() const { return subscriber_.get(); }
  LONG ClassVersion() const { return options_.classVersion; }
  const std::string& Url() const { return options_.url; }
  bool Async() const { return options_.async; }
  const wchar_t* ProgId() const { return ProgIdOf(options_.classVersion); }
  bool Simulated() const { return options_.simulate; }
  // The built-in virtual controller the object is bound to; null with the
  // registered channel.
  std::shared_ptr<rob::vc::VirtualController> Controller() const { return controller_; }

  // Sets the object's last-error text to the empty text.
  void ClearLastError() const;
  // Throws ComponentFailure with the last-error text when hr is a failure.
  void Check(const char* step, HRESULT hr) const;
  [[noreturn]] void Fail(const char* step, HRESULT hr, const std::wstring& text) const;

  // Sends one request: issue makes the call with the RobInParams to use (null
  // for a synchronous one). Synchronously, the component has unpacked the reply
  // itself and false is returned. Asynchronously, the call returns at once; the
  // reply is awaited, a failed one thrown with its text, and a successful one's
  // data left in *reply for the caller to unpack: true is returned.
  bool Send(const char* step, const std::function<HRESULT(RobInParams*)>& issue, rob::Variant* reply);

 private:
  void Open();

  SessionOptions options_;
  ComApartment apartment_;
  std::optional<BuiltInController> builtIn_;
  std::shared_ptr<rob::vc::VirtualController> controller_;
  rob::ComPtr<IRobKelvo> kelvo_;
  rob::ComPtr<IRobKelvo3> kelvo3_;
  rob::ComPtr<IRobSubscribe> subscriber_;
  std::atomic<ULONG> nextUserDef_{1};
};

// The controller name of "/NAME/KELVO..." (empty when the URL has no such part).
std::wstring ControllerNameOf(const std::wstring& url);

}  // namespace rob::kelvo
