// Every TIFF form the decoder takes, in strips (the last one short) and in
// tiles cut at the picture's edges, decoded and compared with the pixels the
// file was made from: RGB and RGBA (alpha associated and not) of 8 and 16
// bits, grey of 1 to 16 bits, grey with alpha, palettes, planes and YCbCr
// subsampled 2 x 2 and 2 x 1.
#include <gtest/gtest.h>

#include <algorithm>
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
};

// The source picture: each pixel's straight channels, at 8 bits.
struct Channels {
  uint32_t a, r, g, b;
};

Channels SourceAt(const Form& form, int32_t x, int32_t y) {
  if (form.photometric == PHOTOMETRIC_YCBCR) {
    // Grey, so that the colour's subsampling keeps it exact.
    const uint32_t grey = static_cast<uint32_t>((x * 13 + y * 7) & 255);
    return {255, grey, grey, grey};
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

// The stored samples of a pixel at the form's depth: colour, then alpha.
std::vector<uint32_t> SamplesAt(const Form& form, int32_t x, int32_t y) {
  const Channels c = SourceAt(form, x, y);
  if (form.photometric == PHOTOMETRIC_PALETTE) return {static_cast<uint32_t>(x + y) % (1u << form.bits)};
  std::vector<uint32_t> values = form.colours == 1 ? std::vector<uint32_t>{c.r} : std::vector<uint32_t>{c.r, c.g, c.b};
  if (form.alpha == Alpha::ASSOCIATED) {
    for (uint32_t& v : values) v = Premultiplied(v, c.a);
  }
  if (form.alpha != Alpha::NONE) values.push_back(c.a);
  for (uint32_t& v : values) {
    if (form.bits == 16) v *= 257;
    if (form.bits < 8) v = v * ((1u << form.bits) - 1) / 255;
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
                static_cast<uint8_t>(SourceAt(form, clampedX(left + unitX + dx), clampedY(top + unitY + dy)).r));
          }
        }
        bytes.push_back(128);
        bytes.push_back(128);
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

std::vector<uint8_t> Encode(const Form& form, bool tiled) {
  return WriteTiff([&](TIFF* tiff) {
    const uint16_t samples = static_cast<uint16_t>(form.colours + (form.alpha == Alpha::NONE ? 0 : 1));
    const uint16_t planes = form.planes ? samples : 1;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(WIDTH));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(HEIGHT));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, form.bits);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, form.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, form.planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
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
    // Three rows a strip (four, a whole unit, for subsampled YCbCr): the last strip is short.
    const uint32_t rowsPerStrip = form.photometric == PHOTOMETRIC_YCBCR ? 4 : 3;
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
  constexpr uint16_t RGB = PHOTOMETRIC_RGB, GREY = PHOTOMETRIC_MINISBLACK;
  const Form forms[] = {
      {"rgb 8", RGB, 3, 8, Alpha::NONE, false, 1, 1, 0},
      {"rgb 16", RGB, 3, 16, Alpha::NONE, false, 1, 1, 0},
      {"rgba 8 associated", RGB, 3, 8, Alpha::ASSOCIATED, false, 1, 1, 2},
      {"rgba 8 unassociated", RGB, 3, 8, Alpha::UNASSOCIATED, false, 1, 1, 2},
      {"rgb 8 in planes", RGB, 3, 8, Alpha::NONE, true, 1, 1, 0},
      {"rgba 8 unassociated in planes", RGB, 3, 8, Alpha::UNASSOCIATED, true, 1, 1, 2},
      {"grey 1", GREY, 1, 1, Alpha::NONE, false, 1, 1, 0},
      {"grey 2", GREY, 1, 2, Alpha::NONE, false, 1, 1, 0},
      {"grey 4", GREY, 1, 4, Alpha::NONE, false, 1, 1, 0},
      {"grey 8", GREY, 1, 8, Alpha::NONE, false, 1, 1, 0},
      {"grey 16", GREY, 1, 16, Alpha::NONE, false, 1, 1, 0},
      {"grey 8 with unassociated alpha", GREY, 1, 8, Alpha::UNASSOCIATED, false, 1, 1, 0},
      {"grey 8 with associated alpha", GREY, 1, 8, Alpha::ASSOCIATED, false, 1, 1, 2},
      {"grey 16 with unassociated alpha", GREY, 1, 16, Alpha::UNASSOCIATED, false, 1, 1, 0},
      {"grey 8 with alpha in planes", GREY, 1, 8, Alpha::UNASSOCIATED, true, 1, 1, 0},
      {"palette 4", PHOTOMETRIC_PALETTE, 1, 4, Alpha::NONE, false, 1, 1, 0},
      {"palette 8", PHOTOMETRIC_PALETTE, 1, 8, Alpha::NONE, false, 1, 1, 0},
      {"ycbcr 2 x 2", PHOTOMETRIC_YCBCR, 3, 8, Alpha::NONE, false, 2, 2, 1},
      {"ycbcr 2 x 1", PHOTOMETRIC_YCBCR, 3, 8, Alpha::NONE, false, 2, 1, 1},
  };
  for (const Form& form : forms) {
    for (const bool tiled : {false, true}) {
      SCOPED_TRACE(std::string(form.name) + (tiled ? ", tiles" : ", strips"));
      const std::vector<uint8_t> file = Encode(form, tiled);
      DecodedImage image;
      ASSERT_TRUE(DecodeImage(file.data(), file.size(), &image));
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
            if (std::abs(static_cast<int32_t>(channels[c][0]) - static_cast<int32_t>(channels[c][1])) >
                form.tolerance) {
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

}  // namespace
