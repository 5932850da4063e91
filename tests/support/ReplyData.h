#pragma once
// What a scripted channel puts into a reply record's data: nothing, a string, a
// null string, a number, or an object (to see that whoever owns the record
// releases it).
#include <string>

#include "rob/owners.h"
#include "rob/platform.h"

namespace rob::testing {

class ReplyData {
 public:
  enum class Kind { Empty, Text, NullText, Number, Object };

  static ReplyData Empty() { return ReplyData(Kind::Empty); }
  static ReplyData Text(std::wstring text) {
    ReplyData d(Kind::Text);
    d.text_ = std::move(text);
    return d;
  }
  static ReplyData NullText() { return ReplyData(Kind::NullText); }
  static ReplyData Number(LONG value) {
    ReplyData d(Kind::Number);
    d.number_ = value;
    return d;
  }
  static ReplyData Object(IUnknown* object) {
    ReplyData d(Kind::Object);
    d.object_ = rob::ComPtr<IUnknown>(object);
    return d;
  }

  Kind kind() const { return kind_; }

  // Stores a new value (a new string, a new reference) into an empty VARIANT.
  void FillInto(VARIANT* v) const {
    VariantInit(v);
    switch (kind_) {
      case Kind::Empty: break;
      case Kind::Text:
        v->vt = VT_BSTR;
        v->bstrVal = SysAllocStringLen(text_.data(), static_cast<UINT>(text_.size()));
        break;
      case Kind::NullText:
        v->vt = VT_BSTR;
        v->bstrVal = nullptr;
        break;
      case Kind::Number:
        v->vt = VT_I4;
        v->lVal = number_;
        break;
      case Kind::Object:
        v->vt = VT_UNKNOWN;
        v->punkVal = object_.get();
        if (v->punkVal) v->punkVal->AddRef();
        break;
    }
  }

 private:
  explicit ReplyData(Kind kind) : kind_(kind) {}
  Kind kind_;
  std::wstring text_;
  LONG number_ = 0;
  rob::ComPtr<IUnknown> object_;
};

}  // namespace rob::testing
