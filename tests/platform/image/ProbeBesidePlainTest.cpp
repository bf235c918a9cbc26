// The probes that refuse a file before its picture is made, held beside the
// plain decode over random files: a valid file is shown as libpng alone
// shows it, and a damaged one is shown only as libpng alone shows it; the
// picture size a header declares is the size its decoder makes.
#include <png.h>

#include <optional>
#include <random>

#include "ImageFiles.h"
#include "platform/image/ImageDecode.h"

namespace image_test {
namespace {

// libpng's simplified reader alone, as the decoder calls it: nullopt where
// it fails.
std::optional<std::vector<uint32_t>> PlainPng(const std::vector<uint8_t>& bytes) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return std::nullopt;
  png.format = PNG_FORMAT_BGRA;
  png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  std::vector<uint32_t> pixels(std::size_t{png.width} * png.height);
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  return pixels;
}

// A PNG of random size, layout and samples: runs of one value (which code
// small) or noise. Large holds more than a megapixel, whose data the probe
// reads whole.
PngSamples RandomPng(std::mt19937& random, bool large) {
  const int colourTypes[] = {0, 2, 4, 6};
  PngSamples form;
  form.width = large ? 1024 + random() % 64 : 1 + random() % 40;
  form.height = large ? 1024 + random() % 64 : 1 + random() % 40;
  form.bitDepth = random() % 2 == 0 ? 8 : 16;
  form.colourType = colourTypes[random() % 4];
  form.interlaced = random() % 2 == 0;
  const std::size_t perPixel = form.colourType == 2 ? 3 : form.colourType == 4 ? 2 : form.colourType == 6 ? 4 : 1;
  const uint32_t most = form.bitDepth == 16 ? 0xFFFF : 0xFF;
  const bool noise = random() % 2 == 0;
  uint16_t value = 0;
  form.samples.resize(std::size_t{form.width} * form.height * perPixel);
  for (uint16_t& sample : form.samples) {
    if (noise || random() % 64 == 0) value = static_cast<uint16_t>(random() & most);
    sample = value;
  }
  return form;
}

// The file with one of: a byte flipped, its image data cut and the end chunk
// put back after it, or a run of bytes zeroed.
std::vector<uint8_t> Damaged(std::vector<uint8_t> bytes, std::mt19937& random) {
  const std::size_t at = 33 + random() % (bytes.size() - 33);  // past the header chunk
  switch (random() % 3) {
    case 0: bytes[at] ^= static_cast<uint8_t>(1 + random() % 255); break;
    case 1:
      bytes.resize(at);
      bytes.insert(bytes.end(), {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
      break;
    default:
      std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + 1 + random() % 64)), 0);
  }
  return bytes;
}

TEST(ProbeBesidePlainTest, APngIsShownAsLibpngAloneShowsIt) {
  std::mt19937 random(20261216);
  int damagedShown = 0;
  int damagedRefused = 0;
  for (int i = 0; i < 200; ++i) {
    const bool large = i % 40 == 0;
    const std::vector<uint8_t> valid = EncodePngSamples(RandomPng(random, large));
    const auto plain = PlainPng(valid);
    ASSERT_TRUE(plain.has_value()) << i;
    DecodedImage image;
    ASSERT_TRUE(DecodeImage(valid.data(), valid.size(), &image)) << i;
    ASSERT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), plain->begin(), plain->end())) << i;
    for (int d = 0; d < (large ? 3 : 10); ++d) {
      const std::vector<uint8_t> damaged = Damaged(valid, random);
      DecodedImage probed;
      if (!DecodeImage(damaged.data(), damaged.size(), &probed)) {
        ++damagedRefused;
        continue;
      }
      ++damagedShown;
      const auto alone = PlainPng(damaged);
      ASSERT_TRUE(alone.has_value()) << i << " damaged " << d;
      ASSERT_TRUE(std::equal(probed.pixels.begin(), probed.pixels.end(), alone->begin(), alone->end()))
          << i << " damaged " << d;
    }
  }
  EXPECT_GT(damagedShown, 0);
  EXPECT_GT(damagedRefused, 0);
}

// Pictures of random sizes in every format and form the writers make: the
// size each header declares is the size its decoder makes, and a header cut
// short declares none.
TEST(ProbeBesidePlainTest, TheSizeAHeaderDeclaresIsTheSizeItsDecoderMakes) {
  std::mt19937 random(1216);
  const BmpForm bmpForms[] = {BmpForm::Rgb24,  BmpForm::Rgb24TopDown, BmpForm::Bitfields32Alpha,
                              BmpForm::Rgb565, BmpForm::Palette8,     BmpForm::Palette1,
                              BmpForm::Rle8,   BmpForm::Rle4};
  for (int i = 0; i < 20; ++i) {
    const int32_t width = 1 + static_cast<int32_t>(random() % 70);
    const int32_t height = 1 + static_cast<int32_t>(random() % 70);
    const Picture black = SolidPicture(width, height, 0xFF000000u);
    const uint8_t cmyk[4] = {1, 2, 3, 4};
    const std::vector<std::vector<uint8_t>> files = {
        EncodePng(black, i % 2 == 0),
        EncodeJpeg(black, 80, i % 2 == 0),
        EncodeCmykJpeg(width, height, cmyk),
        EncodeBmp(black, bmpForms[i % 8]),
        EncodeTiff(black, i % 2 == 0, i % 3 == 0 ? COMPRESSION_LZW : COMPRESSION_NONE),
        EncodeTiledTiff(black, TiledForm::Grey16),
    };
    for (std::size_t f = 0; f < files.size(); ++f) {
      const std::vector<uint8_t>& file = files[f];
      ImageSize declared;
      ASSERT_TRUE(ReadImageSize(file.data(), file.size(), &declared)) << i << " file " << f;
      DecodedImage image;
      ASSERT_TRUE(DecodeImage(file.data(), file.size(), &image)) << i << " file " << f;
      EXPECT_EQ(declared.width, image.width) << i << " file " << f;
      EXPECT_EQ(declared.height, image.height) << i << " file " << f;
      const std::size_t headerCut = f == 1 || f == 2 ? 20 : 12;  // within the frame or file header
      EXPECT_FALSE(ReadImageSize(file.data(), headerCut, &declared)) << i << " file " << f;
    }
  }
  const std::vector<uint8_t> multiScan = EncodeMultiScanJpeg(true, true, true, 16);
  ImageSize declared;
  ASSERT_TRUE(ReadImageSize(multiScan.data(), multiScan.size(), &declared));
  EXPECT_EQ(declared.width, 16);
  EXPECT_EQ(declared.height, 16);
  const std::vector<uint8_t> large = WithDeclaredSize(EncodePng(SolidPicture(2, 2, 0xFF000000u), false), 8192, 4096);
  ASSERT_TRUE(ReadImageSize(large.data(), large.size(), &declared));
  EXPECT_EQ(declared.width, 8192);
  EXPECT_EQ(declared.height, 4096);
}

}  // namespace
}  // namespace image_test
