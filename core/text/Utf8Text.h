#pragma once

#include <cstdint>

// True when every character of the text is a complete UTF-8 sequence by its
// lead byte (overlong forms and surrogates are not looked for). No text at
// all gives false, the empty text true.
bool IsValidUtf8(const char* text);

// Width of the text in half-width cells: ASCII and the half-width katakana
// and Hangul forms (U+FF66 to U+FFDF) count 1, other characters 2, control
// bytes and stray bytes nothing; a character cut off by the end counts 2.
int32_t GetTextDisplayWidth(const char* text);
