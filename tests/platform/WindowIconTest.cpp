// The window icon is the first of Game.png and icon.png beside the game that
// holds an icon's size: a larger picture is passed over by its header, at
// the cost of reading its file, not of decoding it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/window/WindowState.h"
#include "tests/support/ResidentGrowth.h"
#include "tools/fixture/PngWriter.h"
#include "tools/fixture/TempFolder.h"

namespace {

constexpr int64_t SMALL_GROWTH = int64_t{8} << 20;
constexpr int BUILT_IN_SIDE = 32;

// Runs in a folder of its own, as the game does in its folder.
class WindowIconTest : public testing::Test {
 protected:
  WindowIconTest() : before_(std::filesystem::current_path()) { std::filesystem::current_path(folder_.Path()); }
  ~WindowIconTest() override { std::filesystem::current_path(before_); }

  void WriteBlack(const char* name, int32_t side) const {
    const fixture::Bytes png = fixture::EncodeBlackBilevelPng(side, side);
    folder_.Write(name, std::string(png.begin(), png.end()));
  }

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

}  // namespace
