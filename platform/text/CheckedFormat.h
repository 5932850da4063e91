#pragma once
// A format text bound to the types of its arguments, for the scanner and the
// formatter alike. A format written as a literal (or taken from a constexpr
// table) is checked by the compiler: a fault stops the build with a message
// naming it. A format known only at run time is checked when it is wrapped
// with Runtime(); a format that fails that check (a null text included) does
// nothing when used.
//
// Rules supplies the check: an Error type with None, a constexpr
// Validate<Args...>(text) and a consteval Require(error) that stops the build.
namespace rob::text {

template <class Rules, class... Args>
class CheckedFormat {
 public:
  using Error = typename Rules::Error;

  consteval CheckedFormat(const wchar_t* text) : text_(text) {  // NOLINT: implicit on purpose
    Rules::Require(Check(text));
  }

  static CheckedFormat Runtime(const wchar_t* text) noexcept {
    CheckedFormat format;
    format.text_ = text;
    format.valid_ = text != nullptr && Check(text) == Error::None;
    return format;
  }

  static constexpr Error Check(const wchar_t* text) noexcept { return Rules::template Validate<Args...>(text); }

  constexpr const wchar_t* text() const noexcept { return text_; }
  constexpr bool valid() const noexcept { return valid_; }

 private:
  constexpr CheckedFormat() = default;

  const wchar_t* text_ = nullptr;
  bool valid_ = true;
};

}  // namespace rob::text
