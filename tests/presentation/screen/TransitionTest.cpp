// Screen transitions: preparing freezes and captures the screen, executing
// starts the fade (preparing first when needed), both wait when they must,
// a fade half done shows the captured screen at half opacity, and the place
// move starts the set transition over the screen on show.
#include "core/Game_SceneState.h"
#include "data/Game_SceneStateDatabase.h"
#include "interpreter/InterpreterTestSupport.h"
#include "presentation/ScreenTransition.h"
#include "presentation/screen/ScreenTestSupport.h"

namespace {

using namespace screen_test;

class TransitionTest : public ScreenTest {
 protected:
  TransitionTest() { RemakeScreenGraphics(gSceneState); }
  ~TransitionTest() override { ReleaseScreenGraphics(gSceneState); }
};

TEST_F(TransitionTest, PrepareAndExecuteWaitWhenTheyMust) {
  InterpreterWorld world({{Line(160, {-1, 30, 20}), Line(162, {})}, {Line(161, {})}});
  RemakeScreenGraphics(gSceneState);
  // Executing without a preparation captures first, then runs.
  ASSERT_EQ(world.Run(0), 1);
  EXPECT_EQ(gSystem.transitionNumber, -1);
  EXPECT_EQ(gSystem.transitionFrames, 20);
  EXPECT_TRUE(gSceneState.transition.fadeOnly);
  EXPECT_TRUE(gSceneState.transition.active);
  EXPECT_FALSE(gSceneState.transition.screenFrozen);
  EXPECT_EQ(gSceneState.transition.remaining, 20);
  EXPECT_EQ(gSceneState.transition.total, 20);

  // A second execute waits on its line while the first runs; so does a
  // preparation.
  world.interpreter.Setup(false);
  world.interpreter.Start(gCommonEvents[0].commands, -1, 0);
  EXPECT_EQ(world.RunStarted(3), -1);
  EXPECT_EQ(world.Run(1, 3), -1);

  // A preparation also waits while a window shows.
  gSceneState.transition.active = false;
  gSceneState.windowShowing = true;
  EXPECT_EQ(world.Run(1, 3), -1);
  EXPECT_FALSE(gSceneState.transition.screenFrozen);
  gSceneState.windowShowing = false;
  EXPECT_EQ(world.Run(1, 3), 1);
  EXPECT_TRUE(gSceneState.transition.screenFrozen);
}

TEST_F(TransitionTest, AFadeHalfDoneShowsTheCaptureAtHalfOpacity) {
  // The frame on screen (red) is captured; then the new scene is black.
  Fill(240, 0, 0);
  SetTransitionImage(gSceneState, -1, 20, false);
  ASSERT_TRUE(PrepareTransition(gSceneState));
  ASSERT_TRUE(StartTransition(gSceneState));
  // The remaining count runs one step ahead of the timer: after 10 frames
  // the timer is 10 and the drawing sees 9.
  for (int i = 0; i < 10; ++i) gSceneState.UpdateFrame();
  EXPECT_EQ(gSceneState.transition.remaining, 9);
  Fill(0, 0, 0);
  DrawTransition(gSceneState);
  const int32_t opacity = 9 * 255 / 20;
  EXPECT_TRUE(Near(BackRgb(30, 20), {240 * opacity / 255, 0, 0}));

  // Past its end the transition stops and draws nothing more.
  for (int i = 0; i < 10; ++i) gSceneState.UpdateFrame();
  ResetDrawState();
  Fill(0, 0, 0);
  DrawTransition(gSceneState);
  EXPECT_FALSE(gSceneState.transition.active);
  EXPECT_TRUE(Near(BackRgb(30, 20), {0, 0, 0}));
}

TEST_F(TransitionTest, AnEventLongTransitionStartsFromTheWholeCapture) {
  // A length an event variable sets, far past what 255 times the count holds in 32 bits.
  Fill(240, 0, 0);
  SetTransitionImage(gSceneState, -1, 100000000, false);
  ASSERT_TRUE(StartTransition(gSceneState));
  gSceneState.UpdateFrame();
  Fill(0, 0, 0);
  DrawTransition(gSceneState);
  // 99999998 of 100000000 ticks remain: opacity 254.
  EXPECT_TRUE(Near(BackRgb(30, 20), {240 * 254 / 255, 0, 0}));
}

TEST_F(TransitionTest, NothingCapturedYetShowsBlack) {
  // The frozen still and a transition started from no capture show the
  // blank screen-size image, made when first drawn.
  Fill(240, 0, 0);
  DrawCapturedScreen(gSceneState);
  EXPECT_TRUE(Near(BackRgb(30, 20), {0, 0, 0}));
  Fill(240, 0, 0);
  SetTransitionImage(gSceneState, -1, 20, false);
  BeginTransition(gSceneState);
  DrawTransition(gSceneState);
  EXPECT_TRUE(Near(BackRgb(30, 20), {0, 0, 0}));
}

TEST_F(TransitionTest, APlaceMoveStartsTheSetTransitionOverTheScreenOnShow) {
  // A transfer with a transition (mode 1), and one whose events wait for it (mode 2).
  InterpreterWorld world({{Line(130, {-2, 1, 1, -1, 0x10})}, {Line(130, {-2, 1, 1, -1, 0x20})}});
  RemakeScreenGraphics(gSceneState);
  SetTransitionImage(gSceneState, -1, 20, false);
  // An earlier preparation holds an older screen; the move captures the one on show.
  Fill(0, 0, 240);
  ASSERT_TRUE(PrepareTransition(gSceneState));
  Fill(240, 0, 0);
  ASSERT_GE(world.Run(0), 1);
  EXPECT_TRUE(gSceneState.transition.active);
  EXPECT_FALSE(gSceneState.transition.screenFrozen);
  EXPECT_FALSE(gSceneState.transition.waits);
  EXPECT_EQ(gSceneState.transition.runFadeOnly, 1);
  EXPECT_EQ(gSceneState.transition.remaining, 20);
  EXPECT_EQ(gSceneState.transition.total, 20);
  for (int i = 0; i < 10; ++i) gSceneState.UpdateFrame();
  Fill(0, 0, 0);
  DrawTransition(gSceneState);
  const int32_t opacity = 9 * 255 / 20;
  EXPECT_TRUE(Near(BackRgb(30, 20), {240 * opacity / 255, 0, 0}));

  // While a window shows nothing is captured and nothing starts; the wait is still asked for.
  ResetDrawState();
  gSceneState.transition.active = false;
  gSceneState.requests.transferPending = false;
  gSceneState.windowShowing = true;
  ASSERT_GE(world.Run(1), 1);
  EXPECT_FALSE(gSceneState.transition.active);
  EXPECT_FALSE(gSceneState.transition.screenFrozen);
  EXPECT_TRUE(gSceneState.transition.waits);
}

}  // namespace
