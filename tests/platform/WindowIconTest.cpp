// The window icon is the first of Game.png and icon.png beside the game that
// holds an icon's size: a larger picture is passed over by its header, at
// the cost of reading its file, not of decoding it.
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/window/WindowState.h"
#include "tests/support/LibtiffReading.h"
#include "tests/support/ResidentGrowth.h"
#include "tools/fixture/PngWriter.h"
#include "tools/fixture/TempFolder.h"

namespace {

constexpr int64_t SMALL_GROWTH = int64_t{8} << 20;
constexpr int BUILT_IN_SIDE = 32;

constexpr uint32_t TIFF_ICON_WIDTH = 7;
constexpr uint32_t TIFF_ICON_HEIGHT = 5;

// A grey TIFF of 8 bits, 7 x 5 pixels, written field by field in either byte
// order, its width and length stored as the integer type named, with the
// values given (a 64-bit one at the end of the file).
struct TiffIconForm {
  uint16_t sizeType;
  int64_t width;
  int64_t height;
  bool bigEndian;
};

std::string EncodeTiffIcon(const TiffIconForm& form) {
  std::string file = form.bigEndian ? std::string("MM\0*", 4) : std::string("II*\0", 4);
  auto put = [&](uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      const int shift = 8 * (form.bigEndian ? bytes - 1 - i : i);
      file.push_back(static_cast<char>(value >> shift & 0xFF));
    }
  };
  constexpr uint32_t PIXELS_AT = 8;
  constexpr uint32_t PIXEL_BYTES = TIFF_ICON_WIDTH * TIFF_ICON_HEIGHT;
  constexpr uint32_t DIRECTORY_AT = PIXELS_AT + PIXEL_BYTES + 1;  // on a word
  constexpr uint16_t ENTRIES = 9;
  constexpr uint32_t WIDE_VALUES_AT = DIRECTORY_AT + 2 + 12 * ENTRIES + 4;
  const bool wide = form.sizeType == TIFF_LONG8 || form.sizeType == TIFF_SLONG8;
  put(DIRECTORY_AT, 4);
  for (uint32_t i = 0; i < PIXEL_BYTES; ++i) file.push_back(static_cast<char>(i * 37 % 256));
  file.push_back(0);
  put(ENTRIES, 2);
  // A field of one value, left in its four bytes.
  auto field = [&](uint16_t tag, uint16_t type, uint64_t value, int bytes) {
    put(tag, 2);
    put(type, 2);
    put(1, 4);
    put(value, bytes);
    for (int i = bytes; i < 4; ++i) file.push_back(0);
  };
  const int sizeBytes = form.sizeType == TIFF_BYTE || form.sizeType == TIFF_SBYTE     ? 1
                        : form.sizeType == TIFF_SHORT || form.sizeType == TIFF_SSHORT ? 2
                                                                                      : 4;
  field(TIFFTAG_IMAGEWIDTH, form.sizeType, wide ? WIDE_VALUES_AT : static_cast<uint64_t>(form.width), sizeBytes);
  field(TIFFTAG_IMAGELENGTH, form.sizeType, wide ? WIDE_VALUES_AT + 8 : static_cast<uint64_t>(form.height), sizeBytes);
  field(TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, 8, 2);
  field(TIFFTAG_COMPRESSION, TIFF_SHORT, COMPRESSION_NONE, 2);
  field(TIFFTAG_PHOTOMETRIC, TIFF_SHORT, PHOTOMETRIC_MINISBLACK, 2);
  field(TIFFTAG_STRIPOFFSETS, TIFF_LONG, PIXELS_AT, 4);
  field(TIFFTAG_SAMPLESPERPIXEL, TIFF_SHORT, 1, 2);
  field(TIFFTAG_ROWSPERSTRIP, TIFF_LONG, TIFF_ICON_HEIGHT, 4);
  field(TIFFTAG_STRIPBYTECOUNTS, TIFF_LONG, PIXEL_BYTES, 4);
  put(0, 4);
  if (wide) {
    put(static_cast<uint64_t>(form.width), 8);
    put(static_cast<uint64_t>(form.height), 8);
  }
  return file;
}

// Runs in a folder of its own, as the game does in its folder.
class WindowIconTest : public testing::Test {
 protected:
  WindowIconTest() : before_(std::filesystem::current_path()) { std::filesystem::current_path(folder_.Path()); }
  ~WindowIconTest() override { std::filesystem::current_path(before_); }

  void WriteBlack(const char* name, int32_t side) const {
    const fixture::Bytes png = fixture::EncodeBlackBilevelPng(side, side);
    folder_.Write(name, std::string(png.begin(), png.end()));
  }

  void Write(const char* name, const std::string& bytes) const { folder_.Write(name, bytes); }

 private:
  fixture::TempFolder folder_{"window_icon"};
  std::filesystem::path before_;
};

TEST_F(WindowIconTest, AnIconLargerThanAnIconIsPassedOverUndecoded) {
  const struct {
    const char* name;
    int32_t gameSide;  // 0: no Game.png
    int32_t iconSide;  // 0: no icon.png
    int expectedSide;
  } cases[] = {
      {"a small Game.png", 48, 16, 48},
      {"a Game.png of 8192 x 8192 and no icon.png", 8192, 0, BUILT_IN_SIDE},
      {"a Game.png of 8192 x 8192 beside a small icon.png", 8192, 16, 16},
      {"a Game.png just over an icon's size", 1025, 0, BUILT_IN_SIDE},
      {"neither", 0, 0, BUILT_IN_SIDE},
  };
  for (const auto& c : cases) {
    std::filesystem::remove("Game.png");
    std::filesystem::remove("icon.png");
    if (c.gameSide > 0) WriteBlack("Game.png", c.gameSide);
    if (c.iconSide > 0) WriteBlack("icon.png", c.iconSide);
    platform_window::IconPixels icon;
    const int64_t growth = test_support::ResidentGrowthDuring([&] { icon = platform_window::LoadWindowIcon(); });
    EXPECT_EQ(icon.width, c.expectedSide) << c.name;
    EXPECT_EQ(icon.height, c.expectedSide) << c.name;
    ASSERT_EQ(icon.argb.size(), static_cast<size_t>(icon.width) * icon.height) << c.name;
    if (c.expectedSide != BUILT_IN_SIDE) {
      EXPECT_EQ(icon.argb.back(), 0xFF000000u) << c.name;
    }
    EXPECT_LT(growth, SMALL_GROWTH) << c.name << ": " << (growth >> 20) << " MiB";
  }
}

// A TIFF icon whose sizes are stored as any integer type libtiff reads (a
// byte, 16, 32 or 64 bits, signed or not), in either byte order, is the
// icon, as libtiff reads it; a negative size, one past 32 bits, or one of
// another type, which libtiff refuses, leaves the built-in icon.
TEST_F(WindowIconTest, ATiffIconOfSizesOfAnyIntegerTypeIsShownAsLibtiffReadsIt) {
  constexpr int64_t W = TIFF_ICON_WIDTH;
  constexpr int64_t H = TIFF_ICON_HEIGHT;
  const struct {
    const char* name;
    uint16_t sizeType;
    int64_t width;
    bool shown;
  } cases[] = {
      {"byte", TIFF_BYTE, W, true},
      {"signed byte", TIFF_SBYTE, W, true},
      {"short", TIFF_SHORT, W, true},
      {"signed short", TIFF_SSHORT, W, true},
      {"long", TIFF_LONG, W, true},
      {"signed long", TIFF_SLONG, W, true},
      {"long8", TIFF_LONG8, W, true},
      {"signed long8", TIFF_SLONG8, W, true},
      {"signed byte, negative", TIFF_SBYTE, -W, false},
      {"signed short, negative", TIFF_SSHORT, -W, false},
      {"signed long, negative", TIFF_SLONG, -W, false},
      {"signed long8, negative", TIFF_SLONG8, -W, false},
      {"long8 past 32 bits", TIFF_LONG8, (int64_t{1} << 32) + W, false},
      {"rational", TIFF_RATIONAL, W, false},
  };
  for (const auto& c : cases) {
    for (const bool bigEndian : {false, true}) {
      const std::string name = std::string(c.name) + (bigEndian ? ", big-endian" : ", little-endian");
      Write("icon.png", EncodeTiffIcon({c.sizeType, c.width, H, bigEndian}));
      TIFF* tiff = TIFFOpen("icon.png", "r");
      const std::vector<uint32_t> libtiff =
          tiff != nullptr ? test_support::ReadRgbaThroughLibtiff(tiff) : std::vector<uint32_t>{};
      if (tiff != nullptr) TIFFClose(tiff);
      const platform_window::IconPixels icon = platform_window::LoadWindowIcon();
      if (!c.shown) {
        EXPECT_TRUE(libtiff.empty()) << name;
        EXPECT_EQ(icon.width, BUILT_IN_SIDE) << name;
        continue;
      }
      ASSERT_EQ(libtiff.size(), static_cast<size_t>(W * H)) << name;
      EXPECT_EQ(icon.width, W) << name;
      EXPECT_EQ(icon.height, H) << name;
      EXPECT_EQ(std::vector<uint32_t>(icon.argb.begin(), icon.argb.end()), libtiff) << name;
    }
  }
}

}  // namespace
