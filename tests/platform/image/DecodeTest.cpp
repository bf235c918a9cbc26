// Decoding by content: PNG, JPEG, BMP in its forms, TIFF; alpha where the
// file has it; damaged, truncated and oversized files give -1, never a crash.
#include <cstring>

#include "ImageFiles.h"
#include "ImageTestSupport.h"
#include "JpegBlockTiffs.h"
#include "LargestAllocation.h"
#include "platform/image/ImageDecode.h"
#include "tests/support/DamagedImages.h"
#include "tools/fixture/GameRunner.h"

namespace image_test {
namespace {

// The stored (premultiplied) pixels of an image.
std::vector<uint32_t> Stored(int32_t image) {
  int32_t w = 0, h = 0;
  EXPECT_EQ(PlatformGetImageSize(image, &w, &h), 0);
  const int32_t screen = PlatformMakeScreenImage(w, h, 1);
  PlatformSetDrawScreen(screen);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformDrawImage(0, 0, image, 0);
  std::vector<uint32_t> pixels = TargetPixels(w, h);
  PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  PlatformDeleteImage(screen);
  return pixels;
}

// The image of the file, which must decode alike under both fill patterns.
int32_t FromBytes(const std::vector<uint8_t>& bytes) {
  DecodeUnderBothFills(bytes);
  return PlatformCreateImageFromMemory(bytes.data(), bytes.size());
}

Picture Sample(bool withAlpha) {
  Picture picture{5, 3, {}};
  for (int32_t i = 0; i < 15; ++i) {
    const uint32_t a = withAlpha ? static_cast<uint32_t>(i * 17) : 255;
    picture.pixels.push_back((a << 24) | static_cast<uint32_t>(i * 0x110A05 % 0xFFFFFF));
  }
  return picture;
}

// A file kept in the source tree, by its path from the top.
std::vector<uint8_t> SourceFile(const char* path) {
  const std::optional<std::string> file = fixture::ReadGameFile(GAME_SOURCE_DIR, path);
  EXPECT_TRUE(file.has_value()) << path;
  return file ? std::vector<uint8_t>(file->begin(), file->end()) : std::vector<uint8_t>{};
}

std::vector<uint8_t> BlankStripsTiff() { return SourceFile(BLANK_STRIPS_TIFF); }

// 40 x 35 pixels of smooth colour, kept by JPEG within a few levels.
Picture EdgePicture() {
  Picture picture{40, 35, {}};
  for (uint32_t y = 0; y < 35; ++y) {
    for (uint32_t x = 0; x < 40; ++x) {
      picture.pixels.push_back(0xFF000000u | (x * 6) << 16 | (y * 7) << 8 | (x + y) * 3);
    }
  }
  return picture;
}

std::vector<uint32_t> PremultipliedAll(const Picture& picture) {
  std::vector<uint32_t> out;
  for (uint32_t p : picture.pixels) out.push_back(Premultiplied(p));
  return out;
}

class DecodeTest : public ImageTest {};

TEST_F(DecodeTest, PngWithAndWithoutAlpha) {
  const Picture alpha = Sample(true);
  EXPECT_EQ(Stored(FromBytes(EncodePng(alpha, true))), PremultipliedAll(alpha));
  const Picture opaque = Sample(false);
  EXPECT_EQ(Stored(FromBytes(EncodePng(opaque, false))), opaque.pixels);
}

// PNG samples come out as made: 16-bit ones of a file that names no gamma
// narrowed as sRGB data, rounded as libpng narrows (not taken as linear light
// and brightened), with or without alpha; an interlaced file whole.
TEST_F(DecodeTest, PngSamplesOfEveryDepthAndLayoutAsMade) {
  constexpr uint16_t DARK = 37 * 257;   // 37 at 8 bits
  constexpr uint16_t BETWEEN = 0x10F0;  // 16.87 at 8 bits
  constexpr uint16_t HALF = 0x8080;     // 128 at 8 bits
  struct Case {
    const char* name;
    int colourType;
    std::vector<uint16_t> pixel;
    uint32_t expected;
  } cases[] = {
      {"grey", 0, {DARK}, 0xFF252525u},
      {"grey between levels", 0, {BETWEEN}, 0xFF111111u},
      {"rgb", 2, {DARK, BETWEEN, 0xFFFF}, 0xFF2511FFu},
      {"grey and alpha", 4, {DARK, HALF}, 0x80252525u},
      {"rgba", 6, {DARK, BETWEEN, 0, HALF}, 0x80251100u},
  };
  for (const Case& c : cases) {
    PngSamples form{3, 2, 16, c.colourType, false, {}};
    for (int i = 0; i < 6; ++i) form.samples.insert(form.samples.end(), c.pixel.begin(), c.pixel.end());
    const test_support::PatternDecode decoded = DecodeUnderBothFills(EncodePngSamples(form));
    ASSERT_TRUE(decoded.shown) << c.name;
    const PixelWords& pixels = decoded.image.pixels;
    EXPECT_EQ(std::vector<uint32_t>(pixels.begin(), pixels.end()), std::vector<uint32_t>(6, c.expected)) << c.name;
  }
  // Nine by nine pixels, every one of the seven passes holding some.
  PngSamples form{9, 9, 8, 2, true, {}};
  std::vector<uint32_t> expected;
  for (uint16_t i = 0; i < 81; ++i) {
    const uint16_t red = i * 3, green = 255 - i, blue = i * 7 % 256;
    form.samples.insert(form.samples.end(), {red, green, blue});
    expected.push_back(0xFF000000u | uint32_t{red} << 16 | uint32_t{green} << 8 | blue);
  }
  const test_support::PatternDecode decoded = DecodeUnderBothFills(EncodePngSamples(form));
  ASSERT_TRUE(decoded.shown);
  EXPECT_EQ(std::vector<uint32_t>(decoded.image.pixels.begin(), decoded.image.pixels.end()), expected);
}

TEST_F(DecodeTest, BmpInEveryForm) {
  // Few colours so the paletted forms can hold them; 565 keeps its own bits.
  Picture picture{7, 3, {}};
  const uint32_t colours[4] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFFFFFFFF};
  for (int32_t i = 0; i < 21; ++i) picture.pixels.push_back(colours[(i / 2) % 4]);
  struct Case {
    BmpForm form;
    const char* name;
  } cases[] = {{BmpForm::Rgb24, "24-bit"},      {BmpForm::Rgb24TopDown, "24-bit top-down"},
               {BmpForm::Rgb565, "16-bit 565"}, {BmpForm::Palette8, "8-bit"},
               {BmpForm::Rle8, "8-bit RLE"},    {BmpForm::Rle4, "4-bit RLE"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Stored(FromBytes(EncodeBmp(picture, c.form))), picture.pixels) << c.name;
  }
  Picture mono{9, 2, {}};
  for (int32_t i = 0; i < 18; ++i) mono.pixels.push_back(i % 3 == 0 ? 0xFFFFFFFF : 0xFF000000);
  EXPECT_EQ(Stored(FromBytes(EncodeBmp(mono, BmpForm::Palette1))), mono.pixels) << "1-bit";
  const Picture alpha = Sample(true);
  EXPECT_EQ(Stored(FromBytes(EncodeBmp(alpha, BmpForm::Bitfields32Alpha))), PremultipliedAll(alpha)) << "32-bit";
}

TEST_F(DecodeTest, JpegColourGreyAndCmyk) {
  const Picture flat = SolidPicture(16, 16, 0xFF3C78B4);
  for (uint32_t p : Stored(FromBytes(EncodeJpeg(flat, 100, false)))) {
    for (int32_t shift : {16, 8, 0}) {
      EXPECT_NEAR(static_cast<int32_t>((p >> shift) & 255), static_cast<int32_t>((0x3C78B4 >> shift) & 255), 3);
    }
    EXPECT_EQ(p >> 24, 255u);
  }
  const Picture grey = SolidPicture(8, 8, 0xFF606060);
  EXPECT_EQ(Stored(FromBytes(EncodeJpeg(grey, 100, true)))[0], 0xFF606060u);
  const uint8_t noInk[4] = {255, 255, 255, 255};
  EXPECT_EQ(Stored(FromBytes(EncodeCmykJpeg(8, 8, noInk)))[0], 0xFFFFFFFFu);
  const uint8_t fullBlack[4] = {255, 255, 255, 0};
  EXPECT_EQ(Stored(FromBytes(EncodeCmykJpeg(8, 8, fullBlack)))[0], 0xFF000000u);
}

TEST_F(DecodeTest, TiffWithAndWithoutAlpha) {
  const Picture opaque = Sample(false);
  EXPECT_EQ(Stored(FromBytes(EncodeTiff(opaque, false))), opaque.pixels);
  const Picture alpha = Sample(true);
  const std::vector<uint32_t> got = Stored(FromBytes(EncodeTiff(alpha, true)));
  const std::vector<uint32_t> expected = PremultipliedAll(alpha);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    for (int32_t shift : {24, 16, 8, 0}) {
      EXPECT_NEAR(static_cast<int32_t>((got[i] >> shift) & 255), static_cast<int32_t>((expected[i] >> shift) & 255), 1)
          << "pixel " << i;
    }
  }
}

// Each codec's file decodes; the same file with its one strip cut to two
// bytes stops at that strip, and one under a codec libtiff lacks stops before
// it: both are refused, never shown blank.
TEST_F(DecodeTest, CompressedTiffsDecodeAndOnesWhoseStripFailsAreRefused) {
  Picture picture = Sample(false);
  picture.height = 2;  // one strip
  picture.pixels.resize(10);
  const struct {
    const char* name;
    uint16_t compression;
  } cases[] = {
      {"lzw", COMPRESSION_LZW},
      {"deflate", COMPRESSION_ADOBE_DEFLATE},
      {"deflate (old tag)", COMPRESSION_DEFLATE},
      {"packbits", COMPRESSION_PACKBITS},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> file = EncodeTiff(picture, false, c.compression);
    const int32_t image = FromBytes(file);
    ASSERT_NE(image, -1) << c.name;
    EXPECT_EQ(Stored(image), picture.pixels) << c.name;
    EXPECT_EQ(FromBytes(WithTiffField(file, TIFFTAG_STRIPBYTECOUNTS, 2)), -1) << c.name;
  }
  EXPECT_EQ(FromBytes(WithTiffField(EncodeTiff(picture, false), TIFFTAG_COMPRESSION, 262)), -1);
}

// A picture of black, white and two greys: the fax codecs and JBIG hold its
// black and white, NeXT and ThunderScan all of it.
Picture FewGreys() {
  Picture picture{11, 4, {}};
  const uint32_t greys[4] = {0xFF000000u, 0xFFFFFFFFu, 0xFF555555u, 0xFFAAAAAAu};
  for (int32_t i = 0; i < 44; ++i) picture.pixels.push_back(greys[(i * 7 / 3) % (i % 5 == 0 ? 2 : 4)]);
  return picture;
}

Picture BlackAndWhite(Picture picture) {
  for (uint32_t& p : picture.pixels) p = (p & 0xFFFFFFu) == 0xFFFFFFu ? p : 0xFF000000u;
  return picture;
}

// Every codec libtiff reads gives the picture written (the JPEGs and
// SGILog24 within their loss), and is refused when its one strip is cut to
// two bytes instead of making up the rest. But CCITT RLE/W, whose rows after
// the first libtiff's decoder reads back wrong from libtiff's encoder.
TEST_F(DecodeTest, TiffsOfEveryCodecDecodeAndOnesWhoseStripIsCutAreRefused) {
  Picture colours = Sample(false);
  colours.height = 2;  // one strip
  colours.pixels.resize(10);
  const Picture greys = FewGreys();
  const Picture bilevel = BlackAndWhite(greys);
  // Colour of whole 8 x 8 blocks keeps halved colour exact but at the edges.
  Picture quarters{16, 16, {}};
  for (int32_t i = 0; i < 256; ++i) quarters.pixels.push_back((i % 16 < 8) == (i < 128) ? 0xFF3C78B4u : 0xFFE0C020u);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    Picture expected;
    int32_t tolerance;
  } cases[] = {
      {"jpeg", EncodeTiff(colours, false, COMPRESSION_JPEG), colours, 8},
      {"zstd", EncodeTiff(colours, false, COMPRESSION_ZSTD), colours, 0},
      {"lzma", EncodeTiff(colours, false, COMPRESSION_LZMA), colours, 0},
      {"webp", EncodeTiff(colours, false, COMPRESSION_WEBP), colours, 0},
      {"lerc", EncodeTiff(colours, false, COMPRESSION_LERC), colours, 0},
      {"pixarlog", EncodeTiff(colours, false, COMPRESSION_PIXARLOG), colours, 0},
      {"old-style jpeg", EncodeOldJpegTiff(quarters), quarters, 8},
      {"ccitt rle", EncodeBilevelTiff(bilevel, COMPRESSION_CCITTRLE), bilevel, 0},
      {"ccitt g3", EncodeBilevelTiff(bilevel, COMPRESSION_CCITTFAX3), bilevel, 0},
      {"ccitt g4", EncodeBilevelTiff(bilevel, COMPRESSION_CCITTFAX4), bilevel, 0},
      {"jbig", EncodeBilevelTiff(bilevel, COMPRESSION_JBIG), bilevel, 0},
      {"sgilog", EncodeLogLuvTiff(greys, COMPRESSION_SGILOG), greys, 0},
      {"sgilog24", EncodeLogLuvTiff(greys, COMPRESSION_SGILOG24), greys, 3},
      {"next", EncodeReadOnlyCodecTiff(greys, COMPRESSION_NEXT), greys, 0},
      {"thunderscan", EncodeReadOnlyCodecTiff(greys, COMPRESSION_THUNDERSCAN), greys, 0},
  };
  for (const auto& c : cases) {
    const int32_t image = FromBytes(c.bytes);
    ASSERT_NE(image, -1) << c.name;
    const std::vector<uint32_t> got = Stored(image);
    ASSERT_EQ(got.size(), c.expected.pixels.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      for (int32_t shift : {24, 16, 8, 0}) {
        EXPECT_NEAR(static_cast<int32_t>((got[i] >> shift) & 255),
                    static_cast<int32_t>((c.expected.pixels[i] >> shift) & 255), c.tolerance)
            << c.name << " pixel " << i;
      }
    }
    EXPECT_EQ(FromBytes(WithTiffField(c.bytes, TIFFTAG_STRIPBYTECOUNTS, 2)), -1) << c.name;
  }
  // A fax strip cut short decodes its first rows; the rest is refused, not
  // left white. libtiff writes the strip between the header and the
  // directory.
  Picture speckled{64, 64, {}};
  for (int32_t i = 0; i < 64 * 64; ++i) speckled.pixels.push_back((i * 7919 >> 3) % 3 == 0 ? 0xFF000000u : 0xFFFFFFFFu);
  for (uint16_t compression : {COMPRESSION_CCITTRLE, COMPRESSION_CCITTFAX3, COMPRESSION_CCITTFAX4}) {
    const std::vector<uint8_t> page = EncodeBilevelTiff(speckled, compression);
    ASSERT_NE(FromBytes(page), -1) << compression;
    uint32_t directory = 0;
    std::memcpy(&directory, &page[4], 4);
    const uint32_t stripBytes = directory - 8;
    for (uint32_t cut = stripBytes / 8; cut < stripBytes; cut += stripBytes / 8) {
      EXPECT_EQ(FromBytes(WithTiffField(page, TIFFTAG_STRIPBYTECOUNTS, cut)), -1) << compression << " cut to " << cut;
    }
  }
}

// A TIFF whose codec gives fewer bytes than its strip holds, which libtiff
// hands back as the whole strip with a warning, is refused rather than shown
// with whatever memory the rest of its rows held; so is one whose JPEG
// stream codes less than the part of its tile or strip inside the picture
// (40 x 35 pixels in blocks of 16: the right column of tiles 8 wide inside
// it, the bottom row of tiles or the last strip 3 tall).
TEST_F(DecodeTest, TiffsWhoseCodecGivesLessThanTheirStripAreRefused) {
  const Picture picture = EdgePicture();
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"grey, jbig of 3750 of 30000 bytes", EncodeGreyTiffOfJbigStrip(200, 150)},
      {"grey, jpeg of 40 of 150 rows", EncodeJpegTiffOfRows(true, 200, 150, 40)},
      {"rgb, jpeg of 40 of 150 rows", EncodeJpegTiffOfRows(false, 200, 150, 40)},
      {"rgb tiles, the right ones coded 4 wide", EncodeJpegBlockTiff(picture, {false, true, 4, 3})},
      {"grey tiles, the bottom ones coded 2 tall", EncodeJpegBlockTiff(picture, {true, true, 8, 2})},
      {"rgb tiles, the right ones coded 4 wide of 16", EncodeJpegBlockTiff(picture, {false, true, 4, 16})},
      {"rgb strips, the last coded 2 tall", EncodeJpegBlockTiff(picture, {false, false, 40, 2})},
      {"grey strips, each coded 32 wide", EncodeJpegBlockTiff(picture, {true, false, 32, 3})},
  };
  for (const auto& c : cases) EXPECT_EQ(FromBytes(c.bytes), -1) << c.name;
  // The JPEG strips whole are shown, and so is a last strip coded taller
  // than the rows it holds, which libtiff reads in part.
  for (const bool grey : {true, false}) {
    const std::vector<uint8_t> whole = EncodeJpegTiffOfRows(grey, 200, 40, 40);
    EXPECT_NE(FromBytes(whole), -1) << grey;
    EXPECT_NE(FromBytes(WithDeclaredSize(whole, 200, 30)), -1) << grey;
  }
}

// A writer may code the JPEG tiles at the picture's right and bottom edges
// at the part of each inside the picture, as a last strip is coded at its
// own rows: every pixel shown is coded, and the picture shows as libtiff's
// own RGBA reading does, RGB and grey, the same as the tiles coded whole.
TEST_F(DecodeTest, JpegTilesCodedToThePicturesEdgeShowAsLibtiffReadsThem) {
  const Picture picture = EdgePicture();
  const struct {
    const char* name;
    JpegBlockTiff form;
  } cases[] = {
      {"rgb tiles coded to the edge", {false, true, 8, 3}},
      {"grey tiles coded to the edge", {true, true, 8, 3}},
      {"rgb tiles coded whole", {false, true, 16, 16}},
      {"grey tiles coded whole", {true, true, 16, 16}},
      {"rgb tiles, the right ones whole and the bottom ones to the edge", {false, true, 16, 3}},
      {"rgb strips, the last coded to the edge", {false, false, 40, 3}},
      {"grey strips, the last coded to the edge", {true, false, 40, 3}},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> file = EncodeJpegBlockTiff(picture, c.form);
    const test_support::PatternDecode decoded = DecodeUnderBothFills(file);
    ASSERT_TRUE(decoded.shown) << c.name;
    const std::vector<uint32_t> libtiff = ReadThroughLibtiff(file);
    ASSERT_EQ(libtiff.size(), std::size_t{40 * 35}) << c.name;
    EXPECT_EQ(std::vector<uint32_t>(decoded.image.pixels.begin(), decoded.image.pixels.end()), libtiff) << c.name;
  }
}

// Uncompressed tiles of 16 x 16 pixels in every layout give the picture
// written, the tiles past the right and bottom edges cut to the picture.
TEST_F(DecodeTest, TiledTiffsDecodeExactly) {
  Picture colours{24, 20, {}};
  Picture greys{24, 20, {}};
  for (int32_t y = 0; y < 20; ++y) {
    for (int32_t x = 0; x < 24; ++x) {
      colours.pixels.push_back(0xFF000000u | static_cast<uint32_t>(x * 10) << 16 | static_cast<uint32_t>(y * 12) << 8 |
                               static_cast<uint32_t>(x * y & 255));
      greys.pixels.push_back(0xFF000000u | static_cast<uint32_t>((x * 11 + y * 7) & 255) * 0x010101u);
    }
  }
  const struct {
    const char* name;
    TiledForm form;
    Picture picture;
  } cases[] = {
      {"rgb 8", TiledForm::Rgb8, colours},
      {"rgb 16", TiledForm::Rgb16, colours},
      {"grey 8", TiledForm::Grey8, greys},
      {"grey 16", TiledForm::Grey16, greys},
      {"1 bit", TiledForm::Bilevel, BlackAndWhite(greys)},
      {"rgb 8 in planes", TiledForm::Rgb8Planes, colours},
  };
  for (const auto& c : cases) {
    const int32_t image = FromBytes(EncodeTiledTiff(c.picture, c.form));
    ASSERT_NE(image, -1) << c.name;
    EXPECT_EQ(Stored(image), c.picture.pixels) << c.name;
  }
}

// Junk strips long enough for a third of the samples of the 8192 x 8192 RGB
// picture they declare, under the codecs that code a picture by its sample
// bytes, are refused before its pixels are made: every sample of a pixel
// counts, in one plane or in three.
TEST_F(DecodeTest, JunkTiffsTooShortForTheirSamplesAreRefusedBeforeTheirPixelsAreMade) {
  constexpr int64_t SMALL_BYTES = 4 << 20;
  for (const JunkRgbTiff& junk : JUNK_RGB_TIFFS) {
    const std::vector<uint8_t> bytes = EncodeJunkRgbTiff(junk.compression, junk.planes, junk.junkBytes);
    int32_t image = 0;
    const int64_t largest = LargestAllocationDuring([&] { image = FromBytes(bytes); });
    EXPECT_EQ(image, -1) << junk.name;
    if (largest >= 0) {
      EXPECT_LT(largest, SMALL_BYTES) << junk.name;
    }
  }
}

// TIFFs whose strips are cut, junk or far too short for their pictures are
// refused, the large ones before their pixels are made; a genuine blank
// 8192 x 8192 fax page of 1162 bytes still decodes.
TEST_F(DecodeTest, DamagedTiffsOfEveryCodecAreRefusedAndAGenuineBlankPageDecodes) {
  constexpr int64_t SMALL_BYTES = 4 << 20;
  for (const char* path : DAMAGED_CODEC_TIFFS) {
    const std::vector<uint8_t> bytes = SourceFile(path);
    int32_t image = 0;
    const int64_t largest = LargestAllocationDuring([&] { image = FromBytes(bytes); });
    EXPECT_EQ(image, -1) << path;
    if (largest >= 0) {
      EXPECT_LT(largest, SMALL_BYTES) << path;
    }
  }
  const int32_t page = FromBytes(SourceFile(BLANK_PAGE_FAX4_TIFF));
  ASSERT_NE(page, -1);
  int32_t w = 0, h = 0;
  ASSERT_EQ(PlatformGetImageSize(page, &w, &h), 0);
  EXPECT_EQ(w, 8192);
  EXPECT_EQ(h, 8192);
  const std::vector<uint32_t> corner = Stored(PlatformDeriveImage(8100, 8100, 64, 64, page));
  EXPECT_EQ(corner, std::vector<uint32_t>(64 * 64, 0xFFFFFFFFu));
}

TEST_F(DecodeTest, UnknownAndOversizedFilesFail) {
  const std::vector<uint8_t> text{'h', 'e', 'l', 'l', 'o', '!', '!', '!'};
  EXPECT_EQ(FromBytes(text), -1);
  EXPECT_EQ(PlatformCreateImageFromMemory(nullptr, 0), -1);
  // A bitmap header claiming 100000 x 100000 pixels is refused before any
  // allocation.
  std::vector<uint8_t> huge = EncodeBmp(SolidPicture(2, 2, 0xFF000000), BmpForm::Rgb24);
  const uint32_t side = 100000;
  std::memcpy(&huge[18], &side, 4);
  std::memcpy(&huge[22], &side, 4);
  EXPECT_EQ(FromBytes(huge), -1);
  std::vector<uint8_t> png = EncodePng(SolidPicture(2, 2, 0xFF000000), false);
  EXPECT_EQ(FromBytes(png) == -1, false);
}

// A header declaring 8192 x 8192 pixels over a file of a few hundred bytes
// is refused before the picture's 256 MB are made (where the build lets the
// allocations be watched), whatever its codec.
TEST_F(DecodeTest, FilesTooShortForTheirDeclaredSizeAreRefusedBeforeTheirPixelsAreMade) {
  const Picture picture = SolidPicture(4, 3, 0xFF336699);
  const std::vector<uint8_t> blankStrips = BlankStripsTiff();
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"bmp 24", EncodeBmp(picture, BmpForm::Rgb24)},
      {"bmp 1", EncodeBmp(picture, BmpForm::Palette1)},
      {"bmp 32", EncodeBmp(picture, BmpForm::Bitfields32Alpha)},
      {"png", EncodePng(picture, false)},
      {"jpeg", EncodeJpeg(picture, 90, false)},
      {"tiff", EncodeTiff(picture, false)},
      {"tiff lzw", EncodeTiff(picture, false, COMPRESSION_LZW)},
      {"tiff deflate", EncodeTiff(picture, false, COMPRESSION_ADOBE_DEFLATE)},
      {"tiff packbits", EncodeTiff(picture, false, COMPRESSION_PACKBITS)},
      {"tiff jpeg", EncodeTiff(picture, false, COMPRESSION_JPEG)},
      {"tiff zstd", EncodeTiff(picture, false, COMPRESSION_ZSTD)},
      {"tiff lzma", EncodeTiff(picture, false, COMPRESSION_LZMA)},
      {"tiff webp", EncodeTiff(picture, false, COMPRESSION_WEBP)},
      {"tiff lerc", EncodeTiff(picture, false, COMPRESSION_LERC)},
      {"tiff pixarlog", EncodeTiff(picture, false, COMPRESSION_PIXARLOG)},
      {"tiff old-style jpeg", EncodeOldJpegTiff(SolidPicture(16, 16, 0xFF336699))},
      {"tiff ccitt rle", EncodeBilevelTiff(picture, COMPRESSION_CCITTRLE)},
      {"tiff ccitt rle/w", EncodeBilevelTiff(picture, COMPRESSION_CCITTRLEW)},
      {"tiff ccitt g3", EncodeBilevelTiff(picture, COMPRESSION_CCITTFAX3)},
      {"tiff ccitt g4", EncodeBilevelTiff(picture, COMPRESSION_CCITTFAX4)},
      {"tiff jbig", EncodeBilevelTiff(picture, COMPRESSION_JBIG)},
      {"tiff sgilog", EncodeLogLuvTiff(picture, COMPRESSION_SGILOG)},
      {"tiff sgilog24", EncodeLogLuvTiff(picture, COMPRESSION_SGILOG24)},
      {"tiff next", EncodeReadOnlyCodecTiff(picture, COMPRESSION_NEXT)},
      {"tiff thunderscan", EncodeReadOnlyCodecTiff(picture, COMPRESSION_THUNDERSCAN)},
      // Already 8192 x 8192, in one strip of 30 bytes under compression 262.
      {"blank strips", blankStrips},
      {"blank strips, lzw", WithTiffField(blankStrips, TIFFTAG_COMPRESSION, COMPRESSION_LZW)},
      {"blank strips, deflate", WithTiffField(blankStrips, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE)},
      {"blank strips, packbits", WithTiffField(blankStrips, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS)},
  };
  constexpr int64_t SMALL_BYTES = 4 << 20;
  for (const Case& c : cases) {
    const std::vector<uint8_t> declaredLarge = WithDeclaredSize(c.bytes, 8192, 8192);
    int32_t image = 0;
    const int64_t largest = LargestAllocationDuring([&] { image = FromBytes(declaredLarge); });
    EXPECT_EQ(image, -1) << c.name;
    if (largest >= 0) {
      EXPECT_LT(largest, SMALL_BYTES) << c.name;
    }
  }
}

// Files long enough for their decoder's bound whose data stops short of the
// 8192 x 8192 picture they declare at once (junk, or no data at all) are
// refused before the picture's 256 MB are made: the first rows or codes are
// decoded first, and libtiff's buffers are held to the largest picture's.
TEST_F(DecodeTest, FilesOverTheirBoundWhoseDataStopsShortAreRefusedBeforeTheirPixelsAreMade) {
  const JunkTiff tiffs[] = {
      {"tiff zstd, a strip of 30 junk bytes padded with zeros", COMPRESSION_ZSTD, 8, 0, 16, 16, 16, 30, 6378},
      {"tiff zstd, one-row strips of 30 junk bytes", COMPRESSION_ZSTD, 8, 0, 8192, 8192, 1, 30, 0},
      {"tiff zstd, rgb and 12 extra samples of 16 bits", COMPRESSION_ZSTD, 16, 12, 16, 16, 16, 62000, 0},
      {"tiff zstd, rgb and 40 extra samples of 16 bits", COMPRESSION_ZSTD, 16, 40, 16, 16, 16, 177000, 0},
      {"tiff deflate, a strip of junk", COMPRESSION_ADOBE_DEFLATE, 8, 0, 16, 16, 16, 196000, 0},
      {"tiff lzw, a strip of junk", COMPRESSION_LZW, 8, 0, 16, 16, 16, 56000, 0},
      // A row of 256 MiB: no picture's, refused before the scratch of a row.
      {"tiff zstd, one row of 32768 pixels of 4096 samples of 16 bits", COMPRESSION_ZSTD, 16, 4093, 32768, 1, 1, 8300,
       0},
  };
  struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  for (const JunkTiff& tiff : tiffs) cases.push_back({tiff.name, EncodeJunkTiff(tiff)});
  cases.push_back({"jpeg, arithmetic coded, no scan data", EncodeJpegOfNoScanData(true, 0, 8192)});
  cases.push_back({"jpeg, huffman coded, junk scan data", EncodeJpegOfNoScanData(false, 200000, 8192)});
  cases.push_back({"png, one bit, a zlib header and junk", EncodeJunkBilevelPng(8192, 8200)});
  // A JBIG plane of a bit a pixel can never fill a strip of 8-bit grey.
  std::vector<uint8_t> greyJbig = WithDeclaredSize(EncodeGreyTiffOfJbigStrip(200, 150), 8192, 8192);
  greyJbig.resize(8192, 0);
  cases.push_back({"tiff jbig, 8192 x 8192 grey in one strip over a plane of 200 x 150", greyJbig});
  // A large picture from a small file has its blocks probed whole, but a
  // JPEG stream's frame short of its strip refuses it first.
  std::vector<uint8_t> greyJpeg = WithDeclaredSize(EncodeJpegTiffOfRows(true, 200, 150, 40), 4096, 4096);
  greyJpeg.resize(40000, 0);
  cases.push_back({"tiff jpeg, 4096 x 4096 grey in one strip of a stream of 200 x 40", greyJpeg});
  // A run-length body of two bytes without the end-of-bitmap code.
  std::vector<uint8_t> bmp = WithDeclaredSize(EncodeBmp(SolidPicture(2, 2, 0xFF000000), BmpForm::Rle8), 8192, 8192);
  const uint32_t dataOffset = bmp[10] | bmp[11] << 8 | bmp[12] << 16 | static_cast<uint32_t>(bmp[13]) << 24;
  bmp.resize(dataOffset);
  bmp.insert(bmp.end(), {0x00, 0x00});
  cases.push_back({"bmp rle8, no end code", bmp});
  constexpr int64_t SMALL_BYTES = 4 << 20;
  for (const Case& c : cases) {
    int32_t image = 0;
    const int64_t largest = LargestAllocationDuring([&] { image = FromBytes(c.bytes); });
    EXPECT_EQ(image, -1) << c.name;
    if (largest >= 0) {
      EXPECT_LT(largest, SMALL_BYTES) << c.name;
    }
  }
}

// Every truncation of a small file fails; bit flips anywhere never crash
// (the sanitizers watch) and give either an image or -1.
TEST_F(DecodeTest, DamagedFilesFailWithoutCrashing) {
  Picture picture{12, 9, {}};
  for (int32_t i = 0; i < 108; ++i) picture.pixels.push_back(0xFF000000u | static_cast<uint32_t>(i * 0x030507));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"png", EncodePng(Sample(true), true)},
      {"jpeg", EncodeJpeg(picture, 90, false)},
      {"bmp 24", EncodeBmp(picture, BmpForm::Rgb24)},
      {"bmp rle8", EncodeBmp(picture, BmpForm::Rle8)},
      {"bmp rle4", EncodeBmp(SolidPicture(12, 9, 0xFFFF0000), BmpForm::Rle4)},
      {"bmp 32", EncodeBmp(Sample(true), BmpForm::Bitfields32Alpha)},
      {"tiff", EncodeTiff(Sample(true), true)},
  };
  for (const Case& c : cases) {
    ASSERT_NE(FromBytes(c.bytes), -1) << c.name;
    for (size_t length = 0; length < c.bytes.size(); ++length) {
      const std::vector<uint8_t> cut(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(length));
      EXPECT_EQ(FromBytes(cut), -1) << c.name << " cut to " << length << " of " << c.bytes.size();
    }
    for (size_t at = 0; at < c.bytes.size(); ++at) {
      for (uint8_t flip : {0x01, 0x10, 0x80, 0xFF}) {
        std::vector<uint8_t> damaged = c.bytes;
        damaged[at] ^= flip;
        const int32_t image = FromBytes(damaged);
        if (image != -1) PlatformDeleteImage(image);
      }
    }
  }
}

}  // namespace
}  // namespace image_test
