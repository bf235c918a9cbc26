// Every TIFF form the decoder takes, in strips (the last one short) and in
// tiles cut at the picture's edges, plain and under a codec, decoded and
// compared with the pixels the file was made from: RGB and RGBA (alpha
// associated and not) of 8 and 16 bits, grey of 1 to 16 bits (0 black or
// white), grey with alpha, palettes, planes and YCbCr subsampled 2 x 2 and
// 2 x 1. 16-bit samples lie off the multiples of 257, so that they show
// rounded to the nearest 8-bit value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ImageFiles.h"
#include "platform/image/ImageDecode.h"

namespace {

using image_test::PutSample;
using image_test::WriteTiff;

constexpr int32_t WIDTH = 20;
constexpr int32_t HEIGHT = 19;
constexpr uint32_t TILE = 16;

enum class Alpha { NONE, ASSOCIATED, UNASSOCIATED };

struct Form {
  const char* name;
  uint16_t photometric;
  uint16_t colours;  // samples of the colour: 3 for RGB and YCbCr, else 1
  uint16_t bits;
  Alpha alpha;
  bool planes;
  uint16_t across, down;  // YCbCr subsampling
  int32_t tolerance;      // of each channel after the round trip
  uint16_t codec;         // the compressed run's
};

// JPEG at quality 100 moves a channel by a few levels.
constexpr int32_t JPEG_TOLERANCE = 4;

// The source picture: each pixel's straight channels, at 8 bits.
struct Channels {
  uint32_t a, r, g, b;
};

// A YCbCr pixel's samples: luma of its own, and the colour of its
// subsampled unit, so that subsampling keeps it exact.
struct YCbCr {
  int32_t y, cb, cr;
};

YCbCr YCbCrAt(const Form& form, int32_t x, int32_t y) {
  const int32_t unitX = x / form.across;
  const int32_t unitY = y / form.down;
  // The colour changes a little from unit to unit: JPEG's smooth upsampling
  // blends a unit's colour with its neighbours'.
  return {40 + (x * 13 + y * 7) % 170, 100 + unitX * 2 + unitY, 150 - unitX - unitY * 2};
}

uint32_t ClampedChannel(double value) { return static_cast<uint32_t>(std::clamp(std::lround(value), 0L, 255L)); }

Channels SourceAt(const Form& form, int32_t x, int32_t y) {
  if (form.photometric == PHOTOMETRIC_YCBCR) {
    // The file's default coefficients (ITU-R BT.601) and reference range.
    const YCbCr c = YCbCrAt(form, x, y);
    return {255, ClampedChannel(c.y + 1.402 * (c.cr - 128)),
            ClampedChannel(c.y - 0.344136 * (c.cb - 128) - 0.714136 * (c.cr - 128)),
            ClampedChannel(c.y + 1.772 * (c.cb - 128))};
  }
  // Alpha 0, or at least half: below it a premultiplied colour keeps too few bits.
  const uint32_t a = form.alpha == Alpha::NONE ? 255
                     : (x + y) % 7 == 0        ? 0
                                               : 128 + static_cast<uint32_t>((x * 40 + y * 9) % 128);
  if (form.photometric == PHOTOMETRIC_PALETTE) {
    const uint32_t index = static_cast<uint32_t>(x + y) % (1u << form.bits);
    return {255, index * 16 % 256, 255 - index * 8 % 256, index * 3 % 256};
  }
  if (form.colours == 1) {
    const uint32_t levels = form.bits >= 8 ? 256 : 1u << form.bits;
    const uint32_t level = static_cast<uint32_t>(x * 3 + y * 5) % levels;
    const uint32_t grey = form.bits >= 8 ? level : level * 255 / (levels - 1);
    return {a, grey, grey, grey};
  }
  return {a, static_cast<uint32_t>(x * 12 % 256), static_cast<uint32_t>(y * 13 % 256),
          static_cast<uint32_t>((x * y) & 255)};
}

uint32_t Premultiplied(uint32_t channel, uint32_t alpha) { return (channel * alpha + 127) / 255; }

// An 8-bit value v as 16 bits: v * 257 moved by up to 128 either way, which
// still rounds to v but no longer has v as its high byte, and differently
// for each sample.
uint32_t Widened(uint32_t v, size_t sample, int32_t x, int32_t y) {
  const int32_t offset = static_cast<int32_t>((static_cast<size_t>(x * 37 + y * 11) + sample * 53) % 257) - 128;
  return static_cast<uint32_t>(std::clamp(static_cast<int32_t>(v * 257) + offset, 0, 65535));
}

// The stored samples of a pixel at the form's depth: colour, then alpha.
std::vector<uint32_t> SamplesAt(const Form& form, int32_t x, int32_t y) {
  const Channels c = SourceAt(form, x, y);
  if (form.photometric == PHOTOMETRIC_PALETTE) return {static_cast<uint32_t>(x + y) % (1u << form.bits)};
  std::vector<uint32_t> values = form.colours == 1 ? std::vector<uint32_t>{c.r} : std::vector<uint32_t>{c.r, c.g, c.b};
  if (form.alpha == Alpha::ASSOCIATED) {
    for (uint32_t& v : values) v = Premultiplied(v, c.a);
  }
  if (form.photometric == PHOTOMETRIC_MINISWHITE) values[0] = 255 - values[0];
  if (form.alpha != Alpha::NONE) values.push_back(c.a);
  for (size_t s = 0; s < values.size(); ++s) {
    if (form.bits == 16) values[s] = Widened(values[s], s, x, y);
    if (form.bits < 8) values[s] = values[s] * ((1u << form.bits) - 1) / 255;
  }
  return values;
}

// One block (strip or tile) of plane, width x rows pixels from (left, top),
// as the file stores it: rows of samples, each row whole bytes; a YCbCr
// block as its subsampled units, each unit's luma then its two colours.
std::vector<uint8_t> BlockBytes(const Form& form, int32_t left, int32_t top, uint32_t width, uint32_t rows,
                                uint16_t plane) {
  const auto clampedX = [](int64_t x) { return static_cast<int32_t>(std::min<int64_t>(x, WIDTH - 1)); };
  const auto clampedY = [](int64_t y) { return static_cast<int32_t>(std::min<int64_t>(y, HEIGHT - 1)); };
  std::vector<uint8_t> bytes;
  if (form.photometric == PHOTOMETRIC_YCBCR) {
    for (uint32_t unitY = 0; unitY < rows; unitY += form.down) {
      for (uint32_t unitX = 0; unitX < width; unitX += form.across) {
        for (uint32_t dy = 0; dy < form.down; ++dy) {
          for (uint32_t dx = 0; dx < form.across; ++dx) {
            bytes.push_back(
                static_cast<uint8_t>(YCbCrAt(form, clampedX(left + unitX + dx), clampedY(top + unitY + dy)).y));
          }
        }
        const YCbCr unit = YCbCrAt(form, clampedX(left + unitX), clampedY(top + unitY));
        bytes.push_back(static_cast<uint8_t>(unit.cb));
        bytes.push_back(static_cast<uint8_t>(unit.cr));
      }
    }
    return bytes;
  }
  const uint16_t samples = static_cast<uint16_t>(form.colours + (form.alpha == Alpha::NONE ? 0 : 1));
  const uint16_t inRow = form.planes ? 1 : samples;
  const size_t rowBytes = (size_t{width} * inRow * form.bits + 7) / 8;
  bytes.assign(rowBytes * rows, 0);
  for (uint32_t y = 0; y < rows; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      if (left + static_cast<int32_t>(x) >= WIDTH || top + static_cast<int32_t>(y) >= HEIGHT) continue;
      const std::vector<uint32_t> values =
          SamplesAt(form, left + static_cast<int32_t>(x), top + static_cast<int32_t>(y));
      for (uint16_t s = 0; s < inRow; ++s) {
        PutSample(&bytes[y * rowBytes], size_t{x} * inRow + s, values[form.planes ? plane : s], form.bits);
      }
    }
  }
  return bytes;
}

std::vector<uint8_t> Encode(const Form& form, bool tiled, uint16_t compression) {
  return WriteTiff([&](TIFF* tiff) {
    const uint16_t samples = static_cast<uint16_t>(form.colours + (form.alpha == Alpha::NONE ? 0 : 1));
    const uint16_t planes = form.planes ? samples : 1;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(WIDTH));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(HEIGHT));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, form.bits);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, form.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, form.planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    if (compression == COMPRESSION_JPEG) TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 100);
    if (form.alpha != Alpha::NONE) {
      const uint16_t type = form.alpha == Alpha::ASSOCIATED ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
      TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &type);
    }
    if (form.photometric == PHOTOMETRIC_YCBCR) TIFFSetField(tiff, TIFFTAG_YCBCRSUBSAMPLING, form.across, form.down);
    if (form.photometric == PHOTOMETRIC_PALETTE) {
      const size_t entries = size_t{1} << form.bits;
      std::vector<uint16_t> red(entries), green(entries), blue(entries);
      for (size_t i = 0; i < entries; ++i) {
        red[i] = static_cast<uint16_t>(i * 16 % 256 * 257);
        green[i] = static_cast<uint16_t>((255 - i * 8 % 256) * 257);
        blue[i] = static_cast<uint16_t>(i * 3 % 256 * 257);
      }
      TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    if (tiled) {
      TIFFSetField(tiff, TIFFTAG_TILEWIDTH, TILE);
      TIFFSetField(tiff, TIFFTAG_TILELENGTH, TILE);
      for (uint16_t plane = 0; plane < planes; ++plane) {
        for (int32_t top = 0; top < HEIGHT; top += TILE) {
          for (int32_t left = 0; left < WIDTH; left += TILE) {
            std::vector<uint8_t> tile = BlockBytes(form, left, top, TILE, TILE, plane);
            const uint32_t index =
                TIFFComputeTile(tiff, static_cast<uint32_t>(left), static_cast<uint32_t>(top), 0, plane);
            TIFFWriteEncodedTile(tiff, index, tile.data(), static_cast<tmsize_t>(tile.size()));
          }
        }
      }
      return;
    }
    // Three rows a strip (four, whole units, for subsampled YCbCr; sixteen,
    // whole JPEG blocks of them, under JPEG): the last strip is short.
    const uint32_t rowsPerStrip = compression == COMPRESSION_JPEG ? 16 : form.photometric == PHOTOMETRIC_YCBCR ? 4 : 3;
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    for (uint16_t plane = 0; plane < planes; ++plane) {
      for (int32_t top = 0; top < HEIGHT; top += static_cast<int32_t>(rowsPerStrip)) {
        const uint32_t rows = std::min<uint32_t>(rowsPerStrip, static_cast<uint32_t>(HEIGHT - top));
        std::vector<uint8_t> strip = BlockBytes(form, 0, top, WIDTH, rows, plane);
        TIFFWriteEncodedStrip(tiff, TIFFComputeStrip(tiff, static_cast<uint32_t>(top), plane), strip.data(),
                              static_cast<tmsize_t>(strip.size()));
      }
    }
  });
}

TEST(TiffForms, EveryFormDecodesToThePixelsItWasMadeFrom) {
  constexpr uint16_t RGB = PHOTOMETRIC_RGB, GREY = PHOTOMETRIC_MINISBLACK, WHITE_ZERO = PHOTOMETRIC_MINISWHITE;
  constexpr uint16_t LZW = COMPRESSION_LZW, DEFLATE = COMPRESSION_ADOBE_DEFLATE, ZSTD = COMPRESSION_ZSTD,
                     PACKBITS = COMPRESSION_PACKBITS, LZMA = COMPRESSION_LZMA, G4 = COMPRESSION_CCITTFAX4,
                     JPEG = COMPRESSION_JPEG;
  const Form forms[] = {
      {"rgb 8", RGB, 3, 8, Alpha::NONE, false, 1, 1, 0, LZW},
      {"rgb 16", RGB, 3, 16, Alpha::NONE, false, 1, 1, 0, ZSTD},
      {"rgba 8 associated", RGB, 3, 8, Alpha::ASSOCIATED, false, 1, 1, 2, DEFLATE},
      {"rgba 8 unassociated", RGB, 3, 8, Alpha::UNASSOCIATED, false, 1, 1, 2, PACKBITS},
      {"rgba 16 associated", RGB, 3, 16, Alpha::ASSOCIATED, false, 1, 1, 2, LZMA},
      {"rgba 16 unassociated", RGB, 3, 16, Alpha::UNASSOCIATED, false, 1, 1, 2, DEFLATE},
      {"rgb 8 in planes", RGB, 3, 8, Alpha::NONE, true, 1, 1, 0, LZW},
      {"rgb 16 in planes", RGB, 3, 16, Alpha::NONE, true, 1, 1, 0, ZSTD},
      {"rgba 8 unassociated in planes", RGB, 3, 8, Alpha::UNASSOCIATED, true, 1, 1, 2, PACKBITS},
      {"grey 1", GREY, 1, 1, Alpha::NONE, false, 1, 1, 0, G4},
      {"grey 2", GREY, 1, 2, Alpha::NONE, false, 1, 1, 0, LZW},
      {"grey 4", GREY, 1, 4, Alpha::NONE, false, 1, 1, 0, PACKBITS},
      {"grey 8", GREY, 1, 8, Alpha::NONE, false, 1, 1, 0, DEFLATE},
      {"grey 16", GREY, 1, 16, Alpha::NONE, false, 1, 1, 0, ZSTD},
      {"grey 8, 0 white", WHITE_ZERO, 1, 8, Alpha::NONE, false, 1, 1, 0, LZW},
      {"grey 16, 0 white", WHITE_ZERO, 1, 16, Alpha::NONE, false, 1, 1, 0, LZMA},
      {"grey 8 with unassociated alpha", GREY, 1, 8, Alpha::UNASSOCIATED, false, 1, 1, 0, DEFLATE},
      {"grey 8 with associated alpha", GREY, 1, 8, Alpha::ASSOCIATED, false, 1, 1, 2, LZW},
      {"grey 16 with unassociated alpha", GREY, 1, 16, Alpha::UNASSOCIATED, false, 1, 1, 0, ZSTD},
      {"grey 16 with associated alpha", GREY, 1, 16, Alpha::ASSOCIATED, false, 1, 1, 2, DEFLATE},
      {"grey 8 with alpha in planes", GREY, 1, 8, Alpha::UNASSOCIATED, true, 1, 1, 0, PACKBITS},
      {"grey 16 with alpha in planes", GREY, 1, 16, Alpha::UNASSOCIATED, true, 1, 1, 0, LZW},
      {"grey 16 with associated alpha in planes", GREY, 1, 16, Alpha::ASSOCIATED, true, 1, 1, 2, ZSTD},
      {"palette 4", PHOTOMETRIC_PALETTE, 1, 4, Alpha::NONE, false, 1, 1, 0, PACKBITS},
      {"palette 8", PHOTOMETRIC_PALETTE, 1, 8, Alpha::NONE, false, 1, 1, 0, LZW},
      {"ycbcr 2 x 2", PHOTOMETRIC_YCBCR, 3, 8, Alpha::NONE, false, 2, 2, 1, JPEG},
      {"ycbcr 2 x 1", PHOTOMETRIC_YCBCR, 3, 8, Alpha::NONE, false, 2, 1, 1, DEFLATE},
  };
  for (const Form& form : forms) {
    for (const uint16_t compression : {uint16_t{COMPRESSION_NONE}, form.codec}) {
      for (const bool tiled : {false, true}) {
        SCOPED_TRACE(std::string(form.name) + (tiled ? ", tiles" : ", strips") + ", compression " +
                     std::to_string(compression));
        const int32_t tolerance = compression == COMPRESSION_JPEG ? JPEG_TOLERANCE : form.tolerance;
        const test_support::PatternDecode decoded = image_test::DecodeUnderBothFills(Encode(form, tiled, compression));
        ASSERT_TRUE(decoded.shown);
        const DecodedImage& image = decoded.image;
        ASSERT_EQ(image.width, WIDTH);
        ASSERT_EQ(image.height, HEIGHT);
        int32_t wrong = 0;
        for (int32_t y = 0; y < HEIGHT; ++y) {
          for (int32_t x = 0; x < WIDTH; ++x) {
            const Channels want = SourceAt(form, x, y);
            const uint32_t got = image.pixels[static_cast<size_t>(y * WIDTH + x)];
            const uint32_t channels[4][2] = {
                {got >> 24, want.a}, {got >> 16 & 255, want.r}, {got >> 8 & 255, want.g}, {got & 255, want.b}};
            // A colour under no alpha is no colour.
            const int32_t checked = want.a == 0 ? 1 : 4;
            for (int32_t c = 0; c < checked; ++c) {
              if (std::abs(static_cast<int32_t>(channels[c][0]) - static_cast<int32_t>(channels[c][1])) > tolerance) {
                if (++wrong <= 3)
                  ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << c << ": " << channels[c][0] << " for "
                                << channels[c][1];
              }
            }
          }
        }
        EXPECT_EQ(wrong, 0);
      }
    }
  }
}

// libtiff's buffers are held by the bytes a pixel the file codes: 16-bit
// RGBA of 8 (in one strip, or in four planes read at once) fits where 4 a
// pixel would refuse a strip of 34 million pixels.
TEST(TiffForms, SixteenBitColourInOneStripLargerThanFourBytesAPixelIsShown) {
  constexpr uint32_t LARGE_WIDTH = 8192, LARGE_HEIGHT = 4200;
  for (const bool planes : {false, true}) {
    SCOPED_TRACE(planes ? "in planes" : "interleaved");
    const test_support::PatternDecode decoded =
        image_test::DecodeUnderBothFills(image_test::EncodeRgba16TiffInOneStrip(LARGE_WIDTH, LARGE_HEIGHT, planes));
    ASSERT_TRUE(decoded.shown);
    const DecodedImage& image = decoded.image;
    ASSERT_EQ(image.width, static_cast<int32_t>(LARGE_WIDTH));
    ASSERT_EQ(image.height, static_cast<int32_t>(LARGE_HEIGHT));
    for (const uint32_t x : {0u, 1000u, LARGE_WIDTH - 1}) {
      for (const uint32_t y : {0u, 2001u, LARGE_HEIGHT - 1}) {
        const auto narrowed = [](uint32_t v) { return ((v & 0xFFFFu) + 128) / 257; };
        EXPECT_EQ(image.pixels[std::size_t{y} * LARGE_WIDTH + x], 0xFF000000u | narrowed((x >> 6) * 500) << 16 |
                                                                      narrowed((y >> 6) * 900) << 8 |
                                                                      narrowed(((x + y) >> 6) * 700))
            << x << ", " << y;
      }
    }
  }
}

}  // namespace
