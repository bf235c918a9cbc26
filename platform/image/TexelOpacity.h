#pragma once
// What the texels of a rectangle hold, as far as blending cares: every one
// opaque, each either opaque or wholly clear (a colour-keyed image), or any
// alpha. Drawing with transparency copies the first kind and picks from the
// second instead of blending.
#include <cstdint>

inline constexpr uint8_t TEXELS_MIXED = 0;
inline constexpr uint8_t TEXELS_KEYED = 1;   // alpha 255, or the whole texel 0
inline constexpr uint8_t TEXELS_OPAQUE = 2;  // alpha 255 throughout

// The kind of width x height texels, rows stride texels apart.
uint8_t FindTexelOpacity(const uint32_t* texels, int32_t stride, int32_t width, int32_t height);
