#pragma once
// Reads UTF-8 one code point at a time. Ill-formed bytes never stop the
// reader: each maximal ill-formed part (a lead byte with the continuation
// bytes that could still have completed it) reads as one U+FFFD.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform_font {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

struct Utf8Char {
  char32_t code = 0;
  uint32_t length = 0;  // bytes taken, at least 1 unless the text was empty
  bool valid = false;
};

inline Utf8Char ReadUtf8Char(std::string_view text) {
  if (text.empty()) return {};
  const auto lead = static_cast<uint8_t>(text[0]);
  if (lead < 0x80) return {lead, 1, true};
  uint32_t more = 0;
  char32_t code = 0;
  uint8_t low = 0x80;  // the second byte's range narrows for some leads
  uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return {REPLACEMENT_CHARACTER, 1, false};
  }
  uint32_t length = 1;
  for (uint32_t k = 0; k < more; ++k) {
    if (length >= text.size()) return {REPLACEMENT_CHARACTER, length, false};
    const auto next = static_cast<uint8_t>(text[length]);
    if (next < low || next > high) return {REPLACEMENT_CHARACTER, length, false};
    low = 0x80;
    high = 0xBF;
    code = (code << 6) | (next & 0x3F);
    ++length;
  }
  return {code, length, true};
}

}  // namespace platform_font
