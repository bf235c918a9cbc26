// The window and the present geometry, on SDL's dummy video driver.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/PlatformBackBuffer.h"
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
  PlatformFlipScreen();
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
