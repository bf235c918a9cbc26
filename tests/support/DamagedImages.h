#pragma once
// Damaged pictures kept in the source tree, shared by the image tests and the
// image fuzz target's seeds.

namespace image_test {

// A TIFF of 194 bytes declaring 8192 x 8192 pixels in one strip of 30 bytes
// under compression 262, which no codec decodes; with its compression field
// set to LZW, deflate or PackBits, a strip of a few bytes for that codec.
// Found by the image fuzz target. The path is from the top of the source tree.
inline constexpr const char* BLANK_STRIPS_TIFF = "tests/support/images/blank_strips.tif";

// TIFFs of a few hundred bytes or less whose codecs used to make up what
// their data lacks, or to fail only after making the picture: the file is
// named for its codec and damage. 8192 x 8192 each but cut_jpeg.tif, 64 x 48.
inline constexpr const char* DAMAGED_CODEC_TIFFS[] = {
    "tests/support/images/hugecut60_jpeg.tif",  // JPEG strip cut to 60 bytes
    "tests/support/images/cut_jpeg.tif",        // JPEG strip cut short
    "tests/support/images/huge_fax4_junk.tif",  // CCITT G4 strip of 30 junk bytes
    "tests/support/images/huge_zstd.tif",        "tests/support/images/huge_lzma.tif",
    "tests/support/images/jbig_header_huge.tif",  // 5 x 3 JBIG whose strip header declares a huge plane
};

// A genuine blank 8192 x 8192 page under CCITT G4 in 1162 bytes: a fax codec
// codes a blank row in a bit.
inline constexpr const char* BLANK_PAGE_FAX4_TIFF = "tests/support/images/real8192_fax4.tif";

}  // namespace image_test
