#pragma once
// A compact form of a picture's pixels for captures that are seldom read.
//
// Vocabulary: the packed form is a list of 32-bit words, row by row. A row is
// either a *row repeat* (the previous row again, count times) or a list of
// *spans* that cover its pixels left to right: a *run* (one pixel, repeated
// count times) or a *literal* (count pixels as they are). Each starts with a
// header word: its kind in the top two bits, its count below.
#include <cstdint>
#include <vector>

#include "platform/image/PixelWords.h"

// Packs width x height pixels (rows stride pixels apart) into words. When the
// packed form would not be clearly smaller, returns false with words holding
// the plain pixels instead. Allocates no more than the plain form would.
bool PackPixels(const uint32_t* pixels, int32_t stride, int32_t width, int32_t height, PixelWords& words);
// Writes the width x height pixels of a packed form to out (stride = width).
void UnpackPixels(const PixelWords& words, int32_t width, int32_t height, uint32_t* out);
