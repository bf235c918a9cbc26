#pragma once
// Writes a small TrueType font for tests: one family, a missing-glyph box and
// a square for "A". Units per em 1000, Windows ascent 800 and descent 200;
// "A" is the square (100, 0)-(500, 600) with an advance of 600.
#include <string>

namespace tiny_font {

inline constexpr int UNITS_PER_EM = 1000;
inline constexpr int WIN_ASCENT = 800;
inline constexpr int WIN_DESCENT = 200;
inline constexpr int SQUARE_LEFT = 100;
inline constexpr int SQUARE_RIGHT = 500;
inline constexpr int SQUARE_TOP = 600;
inline constexpr int ADVANCE = 600;

// False when the file cannot be written.
bool WriteTinyFont(const std::string& path, const std::string& family);

}  // namespace tiny_font
