#pragma once
// Code sequences inside compiled text. A sequence is the lead byte 0x01, a
// length byte L (the bytes after the lead: itself, the code byte and the
// payload), the code byte and the payload; it takes L + 1 bytes. No byte of a
// sequence is 0, a line feed or a carriage return, so compiled text still
// splits into lines at line feeds and ends at its first 0 byte.
//
// Numbers in a payload are base-64 digits, most significant first, each
// digit plus TEXT_CODE_DIGIT_OFFSET.
#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr char TEXT_CODE_LEAD = 0x01;
inline constexpr int32_t TEXT_CODE_DIGIT_OFFSET = 14;
// Sequences carry 2 to 6 bytes after the lead; older text kept lengths up to
// 15, which readers still step over.
inline constexpr int32_t TEXT_CODE_MIN_LENGTH = 2;
inline constexpr int32_t TEXT_CODE_MAX_LENGTH = 15;

inline constexpr uint8_t TEXT_CODE_BACKSLASH = 1;
inline constexpr uint8_t TEXT_CODE_COLOR = 2;
inline constexpr uint8_t TEXT_CODE_FONT_SIZE = 3;
inline constexpr uint8_t TEXT_CODE_LINE_HEIGHT = 4;
inline constexpr uint8_t TEXT_CODE_EDGE_ON = 5;
inline constexpr uint8_t TEXT_CODE_EDGE_OFF = 6;
inline constexpr uint8_t TEXT_CODE_LETTER_SPACING = 7;
inline constexpr uint8_t TEXT_CODE_RUBY = 9;
inline constexpr uint8_t TEXT_CODE_INSTANT_END = 11;
inline constexpr uint8_t TEXT_CODE_SPEED = 12;
inline constexpr uint8_t TEXT_CODE_WAIT = 14;
inline constexpr uint8_t TEXT_CODE_WAIT_KEY = 15;
inline constexpr uint8_t TEXT_CODE_AUTO_CLOSE = 16;
inline constexpr uint8_t TEXT_CODE_FONT = 17;
inline constexpr uint8_t TEXT_CODE_LINE_SPACING = 18;
inline constexpr uint8_t TEXT_CODE_ALIGN_LEFT = 19;
inline constexpr uint8_t TEXT_CODE_ALIGN_CENTER = 20;
inline constexpr uint8_t TEXT_CODE_ALIGN_RIGHT = 21;
inline constexpr uint8_t TEXT_CODE_ICON = 22;
inline constexpr uint8_t TEXT_CODE_IMAGE = 23;
inline constexpr uint8_t TEXT_CODE_MOVE_X = 24;
inline constexpr uint8_t TEXT_CODE_MOVE_Y = 25;
inline constexpr uint8_t TEXT_CODE_ANTIALIAS_ON = 26;
inline constexpr uint8_t TEXT_CODE_ANTIALIAS_OFF = 27;
inline constexpr uint8_t TEXT_CODE_ABS_X = 29;
inline constexpr uint8_t TEXT_CODE_ABS_Y = 30;
inline constexpr uint8_t TEXT_CODE_ICON_S = 31;
inline constexpr uint8_t TEXT_CODE_INSTANT_BEGIN = 32;
inline constexpr uint8_t TEXT_CODE_EDGE_COLOR = 33;
inline constexpr uint8_t TEXT_CODE_IMAGE_S = 34;
inline constexpr uint8_t TEXT_CODE_EDGE_WIDTH = 35;
inline constexpr uint8_t TEXT_CODE_SHADOW_COLOR = 36;
inline constexpr uint8_t TEXT_CODE_ICON_SCALE = 37;
inline constexpr uint8_t TEXT_CODE_LINE_START_X = 38;
inline constexpr uint8_t TEXT_CODE_FONT_SIZE_ADD = 39;
inline constexpr uint8_t TEXT_CODE_SHADOW_ON = 40;
inline constexpr uint8_t TEXT_CODE_SHADOW_OFF = 41;

// The byte count of the sequence that starts at position (L + 1), or 0 when
// no whole sequence starts there: the byte is no lead, or its length byte is
// out of range or runs past the end. Readers treat a lead without a whole
// sequence as an ordinary byte.
inline size_t TextCodeSequenceSize(std::string_view text, size_t position) {
  if (position + 1 >= text.size() || text[position] != TEXT_CODE_LEAD) return 0;
  const auto length = static_cast<uint8_t>(text[position + 1]);
  if (length < TEXT_CODE_MIN_LENGTH || length > TEXT_CODE_MAX_LENGTH) return 0;
  if (position + length >= text.size()) return 0;
  return static_cast<size_t>(length) + 1;
}

// The code byte of the whole sequence at position (see TextCodeSequenceSize).
inline uint8_t TextCodeAt(std::string_view text, size_t position) { return static_cast<uint8_t>(text[position + 2]); }
