#pragma once
// A small screen (64 x 48 back buffer, the game globals matching it) with the
// draw state at its defaults and the runtime's state fresh, and pixel helpers
// that compare with a tolerance of one for the blend's rounding.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "core/Game_System.h"
#include "core/Globals.h"
#include "platform/PlatformImage.h"
#include "presentation/Game_ScreenMask.h"
#include "tests/support/RestoreDrawState.h"
#include "tests/support/RuntimeReset.h"

namespace screen_test {

inline constexpr int32_t WIDTH = 64;
inline constexpr int32_t HEIGHT = 48;

struct Rgb {
  int32_t red, green, blue;
};

inline Rgb BackRgb(int32_t x, int32_t y) {
  const PlatformPixelView view = PlatformGetBackBufferPixels();
  const uint32_t pixel = view.pixels[static_cast<size_t>(y) * view.stride + x];
  return {static_cast<int32_t>((pixel >> 16) & 255), static_cast<int32_t>((pixel >> 8) & 255),
          static_cast<int32_t>(pixel & 255)};
}

inline ::testing::AssertionResult Near(Rgb actual, Rgb expected) {
  if (std::abs(actual.red - expected.red) <= 1 && std::abs(actual.green - expected.green) <= 1 &&
      std::abs(actual.blue - expected.blue) <= 1) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got (" << actual.red << ", " << actual.green << ", " << actual.blue
                                       << "), expected (" << expected.red << ", " << expected.green << ", "
                                       << expected.blue << ")";
}

class ScreenTest : public ::testing::Test {
  // Made before the test changes anything, gone after the images.
  const RestoreRuntimeState restore_;
  const RestoreDrawState restoreDraw_;

 protected:
  ScreenTest() {
    PlatformResizeBackBuffer(WIDTH, HEIGHT);
    PlatformDeleteAllImages();
    ResetRuntimeState();
    gScreenWidth = WIDTH;
    gScreenHeight = HEIGHT;
    gSystem = Game_System();  // its defaults read the screen size
    ResetDrawState();
  }
  ~ScreenTest() override {
    PlatformDeleteMaskScreen();
    PlatformDeleteAllImages();
  }

  static void Fill(int32_t red, int32_t green, int32_t blue) {
    PlatformSetBlendMode(BLEND_MODE_NONE, 255);
    PlatformDrawBox(0, 0, WIDTH, HEIGHT, PlatformGetColor(red, green, blue), 1);
  }
};

}  // namespace screen_test
