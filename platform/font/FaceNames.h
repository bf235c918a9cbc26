#pragma once
// Our table of common Windows face names and the installed families that
// stand in for them.
#include <span>
#include <string>
#include <string_view>

namespace platform_font {

struct FaceSubstitute {
  std::span<const char* const> families;  // candidates, best first
  const char* language;                   // fontconfig language for the best match when none is installed
};

// The name as the table compares it: full-width Latin letters and digits
// made ASCII, ASCII letters in lower case, blanks (also the ideographic
// space) removed. "ＭＳ ゴシック" and "ms  ゴシック" read alike.
std::string NormaliseFaceName(std::string_view name);

// The table's entry for a Windows face name, or null.
const FaceSubstitute* FindFaceSubstitute(std::string_view name);

}  // namespace platform_font
