// The window and the present geometry, on SDL's dummy video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/PlatformBackBuffer.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformSystem.h"
#include "platform/PlatformWindow.h"

namespace {

class DummyWindow : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    PlatformEnd();
    ChangeWindowMode(1);
    PlatformSetWindowScale(1.0, -1.0);
    PlatformSetScreenScalingFilter(0, 1);
  }

  // The colour (0xRRGGBB) the window shows at (x, y) after the last flip.
  static uint32_t WindowPixel(int32_t x, int32_t y) {
    SDL_Surface* surface = SDL_GetWindowSurface(PlatformGetMainWindow());
    if (surface == nullptr || x >= surface->w || y >= surface->h) return 0xDEADBEEF;
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
    uint32_t value = 0;
    std::memcpy(&value, row + static_cast<ptrdiff_t>(x) * surface->format->BytesPerPixel, sizeof(value));
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return uint32_t{r} << 16 | uint32_t{g} << 8 | b;
  }

  // Left half red, right half blue.
  static void DrawHalves(int32_t width, int32_t height) {
    PlatformSetDrawScreen(DRAW_SCREEN_BACK);
    PlatformSetBlendMode(BLEND_MODE_NONE, 255);
    PlatformDrawBox(0, 0, width / 2, height, 0xFF0000, 1);
    PlatformDrawBox(width / 2, 0, width, height, 0x0000FF, 1);
  }
};

}  // namespace

TEST_F(DummyWindow, ScaledWindowStretchesTheFrameOverItsClientArea) {
  PlatformSetScreenMode(320, 240, 32, 60);
  PlatformSetWindowScale(2.0, -1.0);
  ASSERT_EQ(PlatformInit(), 0);
  EXPECT_NE(PlatformGetMainWindow(), nullptr);
  EXPECT_DOUBLE_EQ(PlatformGetWindowScale(), 2.0);
  const PlatformRect frame = PlatformGetPresentRect();
  EXPECT_EQ(frame.x, 0);
  EXPECT_EQ(frame.y, 0);
  EXPECT_EQ(frame.width, 640);
  EXPECT_EQ(frame.height, 480);

  struct Case {
    PlatformPoint window;
    PlatformPoint drawing;
  } cases[] = {{{0, 0}, {0, 0}},         {{1, 1}, {0, 0}},         {{2, 3}, {1, 1}},
               {{639, 479}, {319, 239}}, {{640, 480}, {320, 240}}, {{-1, -2}, {-1, -1}}};
  for (const Case& c : cases) {
    const PlatformPoint drawing = PlatformWindowToDrawing(c.window);
    EXPECT_EQ(drawing.x, c.drawing.x) << c.window.x << "," << c.window.y;
    EXPECT_EQ(drawing.y, c.drawing.y) << c.window.x << "," << c.window.y;
  }
  for (const PlatformPoint drawing : {PlatformPoint{0, 0}, PlatformPoint{17, 200}, PlatformPoint{319, 239}}) {
    const PlatformPoint back = PlatformWindowToDrawing(PlatformDrawingToWindow(drawing));
    EXPECT_EQ(back.x, drawing.x);
    EXPECT_EQ(back.y, drawing.y);
  }
  PlatformFlipScreen();
  EXPECT_EQ(PlatformProcessMessages(), 0);
}

TEST_F(DummyWindow, FullScreenLetterboxesTheFrameKeepingItsShape) {
  // A wide frame on the desktop: bars above and below.
  PlatformSetScreenMode(640, 200, 32, 60);
  ChangeWindowMode(0);
  ASSERT_EQ(PlatformInit(), 0);
  const PlatformRect desktop = PlatformGetPrimaryScreenSize();
  ASSERT_LT(desktop.width * 200, desktop.height * 640) << "the desktop must be narrower than the frame";
  const PlatformRect frame = PlatformGetPresentRect();
  EXPECT_DOUBLE_EQ(PlatformGetWindowScale(), 1.0);
  EXPECT_EQ(frame.x, 0);
  EXPECT_EQ(frame.width, desktop.width);
  EXPECT_EQ(frame.height, desktop.width * 200 / 640);
  EXPECT_EQ(frame.y, (desktop.height - frame.height) / 2);
  EXPECT_LT(PlatformWindowToDrawing(PlatformPoint{0, frame.y - 1}).y, 0) << "the bar is outside the drawing";
  EXPECT_EQ(PlatformWindowToDrawing(PlatformPoint{0, frame.y}).y, 0);
  DrawHalves(640, 200);
  PlatformFlipScreen();
  EXPECT_EQ(WindowPixel(0, frame.y - 1), 0x000000u) << "bar above";
  EXPECT_EQ(WindowPixel(desktop.width - 1, frame.y + frame.height), 0x000000u) << "bar below";
  EXPECT_EQ(WindowPixel(2, frame.y + 2), 0xFF0000u);
  EXPECT_EQ(WindowPixel(desktop.width - 3, frame.y + frame.height - 3), 0x0000FFu);
}

TEST_F(DummyWindow, TheWindowShowsTheFrameStretchedWithEitherFilter) {
  PlatformSetScreenMode(320, 240, 32, 60);
  PlatformSetWindowScale(2.0, -1.0);
  ASSERT_EQ(PlatformInit(), 0);
  for (const int32_t filter : {0, 1}) {
    PlatformSetScreenScalingFilter(filter, 1);
    DrawHalves(320, 240);
    PlatformFlipScreen();
    EXPECT_EQ(WindowPixel(0, 0), 0xFF0000u) << filter;
    EXPECT_EQ(WindowPixel(300, 470), 0xFF0000u) << filter;
    EXPECT_EQ(WindowPixel(340, 10), 0x0000FFu) << filter;
    EXPECT_EQ(WindowPixel(639, 479), 0x0000FFu) << filter;
  }
  // A frame of the window's own size is shown as it is, after a new mode.
  PlatformSetWindowScale(1.0, -1.0);
  PlatformSetScreenMode(640, 480, 32, 60);
  DrawHalves(640, 480);
  PlatformSetScreenScalingFilter(0, 1);
  PlatformFlipScreen();
  EXPECT_EQ(WindowPixel(319, 0), 0xFF0000u);
  EXPECT_EQ(WindowPixel(320, 0), 0x0000FFu);
}

TEST_F(DummyWindow, AFrameOfTheWindowsSizeIsDrawnInItsFramebufferAndOutlivesEachChange) {
  PlatformSetScreenMode(320, 240, 32, 60);
  ASSERT_EQ(PlatformInit(), 0);
  const auto inWindow = [] {
    return PlatformGetBackBufferPixels().pixels == SDL_GetWindowSurface(PlatformGetMainWindow())->pixels;
  };
  // The halves drawn once, never again: each change below must carry them.
  const auto holdsHalves = [](const char* when) {
    const PlatformPixelView view = PlatformGetBackBufferPixels();
    ASSERT_EQ(view.width, 320) << when;
    EXPECT_EQ(view.pixels[0] & 0xFFFFFFu, 0xFF0000u) << when;
    EXPECT_EQ(view.pixels[240 * 320 - 1] & 0xFFFFFFu, 0x0000FFu) << when;
  };
  EXPECT_TRUE(inWindow());
  DrawHalves(320, 240);
  PlatformFlipScreen();
  EXPECT_EQ(WindowPixel(0, 0), 0xFF0000u);
  EXPECT_EQ(WindowPixel(319, 239), 0x0000FFu);

  struct Step {
    const char* name;
    void (*change)();
    bool inWindow;
    PlatformPoint blue;  // a window pixel the right half covers
  } steps[] = {
      {"scaled", [] { PlatformSetWindowScale(2.0, -1.0); }, false, {639, 479}},
      {"one to one again", [] { PlatformSetWindowScale(1.0, -1.0); }, true, {319, 239}},
      // As by the user: the old framebuffer is freed when the surface is
      // next asked for, which the frame must have left by then.
      {"resized from outside",
       [] {
         SDL_SetWindowSize(PlatformGetMainWindow(), 640, 480);
         SDL_GetWindowSurface(PlatformGetMainWindow());
       },
       false,
       {639, 479}},
      {"full screen", [] { ChangeWindowMode(0); }, false, {-1, -1}},
      {"windowed again",
       [] {
         ChangeWindowMode(1);
         PlatformSetWindowScale(1.0, -1.0);
       },
       true,
       {319, 239}},
  };
  for (const Step& step : steps) {
    step.change();
    holdsHalves(step.name);
    PlatformFlipScreen();
    EXPECT_EQ(inWindow(), step.inWindow) << step.name;
    if (step.blue.x >= 0) {
      EXPECT_EQ(WindowPixel(step.blue.x, step.blue.y), 0x0000FFu) << step.name;
    }
  }
  // The frame goes with the window, never left pointing into its memory.
  PlatformEnd();
  EXPECT_EQ(PlatformGetBackBufferPixels().width, 0);
  EXPECT_EQ(PlatformGetBackBufferPixels().height, 0);
}

// A screen mode set before the window only sizes the frame, which is made
// with the window: in its framebuffer when that shows it one to one, else in
// memory of its own; black either way, with the alpha bytes of a block
// without alpha.
TEST_F(DummyWindow, TheFrameIsMadeWithTheWindow) {
  for (const double scale : {1.0, 2.0}) {
    PlatformSetScreenMode(320, 240, 32, 60);
    PlatformSetWindowScale(scale, -1.0);
    EXPECT_EQ(PlatformGetBackBufferPixels().width, 0) << scale;
    ASSERT_EQ(PlatformInit(), 0);
    const PlatformPixelView view = PlatformGetBackBufferPixels();
    ASSERT_EQ(view.width, 320) << scale;
    ASSERT_EQ(view.height, 240) << scale;
    EXPECT_EQ(view.pixels == SDL_GetWindowSurface(PlatformGetMainWindow())->pixels, scale == 1.0) << scale;
    int32_t notBlack = 0;
    for (int32_t i = 0; i < 320 * 240; ++i) notBlack += view.pixels[i] != 0xFF000000u ? 1 : 0;
    EXPECT_EQ(notBlack, 0) << scale;
    PlatformEnd();
  }
}

TEST_F(DummyWindow, SettingsBeforeInitAreKeptAndDesktopDepthIs32) {
  PlatformSetWindowTitle("タイトル");
  PlatformShowMouseCursor(0);
  PlatformUseHardwareRendering(0);
  ASSERT_EQ(PlatformInit(), 0);
  EXPECT_FALSE(PlatformIsMouseCursorShown());
  EXPECT_FALSE(PlatformIsHardwareRendering());
  EXPECT_TRUE(PlatformIsWindowActive());
  EXPECT_EQ(PlatformGetDesktopDepth(), 32) << "a 24-bit visual must not count as a 24-bit desktop";
  EXPECT_GE(PlatformGetDisplayCount(), 1);
  PlatformShowMouseCursor(1);
  PlatformUseHardwareRendering(1);
}
