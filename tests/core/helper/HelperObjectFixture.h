#pragma once
// A helper object of class version 6 with the scripted channel registered, and
// the text shapes the tests expect.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "rob/owners.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/ScriptedChannel.h"
#include "tests/support/TestKelvoObject.h"

namespace rob::testing {

// "message:RobKelvoImpl[line]; "
inline std::wstring ReportText(const std::wstring& message, long line, const std::wstring& source = L"RobKelvoImpl") {
  return message + L":" + source + L"[" + std::to_wstring(line) + L"]; ";
}
// "RobKelvoImpl[line]; "
inline std::wstring TraceText(long line, const std::wstring& source = L"RobKelvoImpl") {
  return source + L"[" + std::to_wstring(line) + L"]; ";
}

// A BSTR's text; nullopt for a null one.
inline std::optional<std::wstring> TextOf(BSTR s) {
  if (s == nullptr) return std::nullopt;
  return std::wstring(s, SysStringLen(s));
}

// The last-error text as GetLastErrorInfo gives it; nullopt for a null text.
inline std::optional<std::wstring> LastErrorOf(IRobHelperBase* object) {
  rob::Bstr text;
  EXPECT_EQ(S_OK, object->GetLastErrorInfo(text.out()));
  if (!text) return std::nullopt;
  return std::wstring(text.get(), text.Length());
}

class HelperObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(S_OK, registration.result()); }

  // Binds the object to url and forgets the calls that made the binding.
  void Bind(const wchar_t* url = L"/C1/KELVO") {
    ASSERT_EQ(S_OK, object->Init(rob::Bstr(url).get()));
    channel->ClearCalls();
  }
  std::optional<std::wstring> LastError() { return LastErrorOf(object.get()); }
  void SetLastError(const wchar_t* text) { ASSERT_EQ(S_OK, object->SetErrorText(text)); }

  // Declared in this order so that the object goes first, then the registration.
  rob::ComPtr<ScriptedChannel> channel = ScriptedChannel::Make();
  ScriptedChannelRegistration registration{channel.get()};
  rob::ComPtr<RecordingSink> sink = RecordingSink::Make();
  rob::ComPtr<TestKelvoObject> object = TestKelvoObject::Create(6);
};

}  // namespace rob::testing
