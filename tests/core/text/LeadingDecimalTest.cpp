// The one reader of a number at the start of a text, and the blanks its
// callers skip before it.
#include "core/text/LeadingDecimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace {

TEST(LeadingDecimal, ASignAndTheDigitsBeforeAnyOtherCharacter) {
  const struct {
    std::string_view text;
    int32_t value;
  } cases[] = {
      {"42abc", 42},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"+7", 7},
      {"-7x", -7},
      {"007", 7},
      {"1 2", 1},
      {"--1", 0},
      // A blank ends the number before it began.
      {" 42", 0},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN},
      {"99999999999999999999999999", INT32_MAX},
      {"-99999999999999999999999999", INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadLeadingDecimal(c.text), c.value) << c.text;
}

TEST(LeadingDecimal, OnlyTheGivenBlanksAreSkipped) {
  const struct {
    std::string_view text;
    std::string_view rest;
  } cases[] = {
      {" \t 5", "5"}, {"5 ", "5 "}, {"   ", ""}, {"", ""}, {"\n5", "\n5"},
  };
  for (const auto& c : cases) EXPECT_EQ(SkipLeadingBlanks(c.text, " \t"), c.rest) << c.text;
}

}  // namespace
