#pragma once
// The decimal number a text begins with, as event commands read numbers out
// of texts: an optional sign, then the digits up to the first other character
// ("42abc" is 42; "abc", "-" and "" are 0). Blanks are no part of it: a
// caller whose texts allow blanks before the number skips them first.
// Numbers past the int32 range are held at its ends.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/Saturating.h"

constexpr int32_t ReadLeadingDecimal(std::string_view text) {
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  // Held one past the int32 range: any longer run of digits reads the same.
  constexpr int64_t DIGITS_LIMIT = int64_t{INT32_MAX} + 1;
  int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = std::min(value * 10 + (text[at] - '0'), DIGITS_LIMIT);
  }
  return SaturateToInt32(negative ? -value : value);
}

// text after the run of blanks (any character of blanks) it begins with.
constexpr std::string_view SkipLeadingBlanks(std::string_view text, std::string_view blanks) {
  return text.substr(std::min(text.find_first_not_of(blanks), text.size()));
}
