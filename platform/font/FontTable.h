#pragma once
// The font handles and the default font.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/font/Font.h"

namespace platform_font {

// The face of the default font until the game names one.
inline constexpr char DEFAULT_FACE[] = "MS Gothic";

// The font of a live handle, or null.
Font* FindFont(int32_t handle);
// Glyphs kept per font made from now on.
size_t GlyphCacheCapacity();

// The default font's settings, and the font made from them (null until it
// is used, and again after a change). While chooseFace is set, the face in
// spec is stale: DefaultFontSpec asks it for the face first.
struct DefaultFontState {
  FontSpec spec{DEFAULT_FACE, 16, 6, 0, 1, false};
  std::function<std::string()> chooseFace;
  std::unique_ptr<Font> font;
};
DefaultFontState& DefaultFontSettings();
// The default settings with their face chosen.
const FontSpec& DefaultFontSpec();
// The default font, made again when its settings changed; null when no face
// can be found.
Font* DefaultFont();

}  // namespace platform_font
