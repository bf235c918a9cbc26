#pragma once
// The font handles and the default font.
#include <cstdint>
#include <memory>

#include "platform/font/Font.h"

namespace platform_font {

// The face of the default font until the game names one.
inline constexpr char DEFAULT_FACE[] = "MS Gothic";

// The font of a live handle, or null.
Font* FindFont(int32_t handle);
// Glyphs kept per font made from now on.
size_t GlyphCacheCapacity();

// The default font's settings, and the font made from them (null until it
// is used, and again after a change).
struct DefaultFontState {
  FontSpec spec{DEFAULT_FACE, 16, 6, 0, 1, false};
  std::unique_ptr<Font> font;
};
DefaultFontState& DefaultFontSettings();
// The default font, made again when its settings changed; null when no face
// can be found.
Font* DefaultFont();

}  // namespace platform_font
