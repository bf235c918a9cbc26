#pragma once
// Laying out the texts of the error box: a message or location wider than the
// screen is shown as two lines, cut at half its length.
#include <string>
#include <string_view>

struct TextHalves {
  std::string first;
  std::string second;
};

// The first half holds the first length / 2 bytes, moved back to the start of
// the UTF-8 character they would cut, so that no character is split; the
// second half holds the rest.
TextHalves SplitTextInHalves(std::string_view text);
