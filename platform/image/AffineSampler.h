#pragma once
// Sampling of a texel source along one row of target pixels through an affine
// map, for turned and sheared drawing (pixman's generic path is slow there;
// axis-aligned scaling stays with pixman's fast paths).
//
// Points are 16.16 fixed-point source coordinates of the target pixel's
// centre (pixel i covers [i, i + 1)). Nearest takes the pixel the point lies
// in; bilinear weighs the four nearest pixel centres with 8-bit weights,
// rounding after the vertical and again after the horizontal step. Outside
// the source the edge pixels extend, or the source repeats.
#include <cstdint>

#include "platform/image/Compositor.h"

void SampleRow(const TexelSource& source, bool bilinear, bool repeat, int64_t u, int64_t v, int64_t du, int64_t dv,
               int32_t count, uint32_t* out);

// Samples straight into alpha blending at a parameter (no brightness, no
// mask): the blend kernel's arithmetic, two channels at a time.
void SampleRowOver(const TexelSource& source, bool bilinear, bool repeat, int64_t u, int64_t v, int64_t du,
                   int64_t dv, int32_t count, uint32_t* target, uint32_t param);
