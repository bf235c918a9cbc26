#pragma once
// Damaged pictures kept in the source tree, shared by the image tests and the
// image fuzz target's seeds.

namespace image_test {

// A TIFF of 194 bytes declaring 8192 x 8192 pixels in one strip of 30 bytes
// under compression 262, which no codec decodes; with its compression field
// set to LZW, deflate or PackBits, a strip of a few bytes for that codec.
// Found by the image fuzz target. The path is from the top of the source tree.
inline constexpr const char* BLANK_STRIPS_TIFF = "tests/support/images/blank_strips.tif";

}  // namespace image_test
