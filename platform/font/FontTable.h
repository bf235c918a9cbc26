#pragma once
// The font handles and the default font.
#include <cstdint>

#include "platform/font/Font.h"

namespace platform_font {

// The font of a live handle, or null.
Font* FindFont(int32_t handle);
// The default font, made again when its settings changed; null when no face
// can be found.
Font* DefaultFont();
// Glyphs kept per font made from now on.
size_t GlyphCacheCapacity();

}  // namespace platform_font
