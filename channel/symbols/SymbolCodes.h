#pragma once
// The controller's refusals of symbol requests (severity error, customer bit,
// facility 4), beside the general ones of ControllerCodes.h.
#include "channel/ControllerCodes.h"

namespace rob::vc {

inline constexpr CodedMessage<CountedText> kUnknownSymbol{MakeCode(0xC0048461), L"Unknown symbol %s"};
inline constexpr CodedMessage<CountedText> kUnknownOption{MakeCode(0xC0048462), L"Unknown option %s"};
inline constexpr CodedMessage<CountedText, CountedText> kBadOptionValue{MakeCode(0xC0048463),
                                                                        L"Bad value for option %s: \"%s\""};
inline constexpr CodedMessage<CountedText> kBadRegularExpression{MakeCode(0xC0048464),
                                                                 L"Bad regular expression \"%s\""};

}  // namespace rob::vc
