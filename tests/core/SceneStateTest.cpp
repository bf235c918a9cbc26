/*
 * Tests for Game_SceneState. They check its initial values, and that ForgetInterpreter clears only
 * the waiters tied to the forgotten interpreter. They step the transition countdown with
 * UpdateFrame, including at the ends of the int32 range. They cover making, taking and releasing
 * the two screen-size images, and copying by assignment.
 */
#include <gtest/gtest.h>

#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "platform/PlatformImage.h"
#include "presentation/ScreenTransition.h"

namespace {

// -1 marks no waiter and no image, whereas transition.image starts at 0.
TEST(SceneState, FreshStateIsIdleWithNoWaiterAndNoImage) {
  const Game_SceneState state;
  EXPECT_EQ(state.runState, RUN_STATE_RESET);
  EXPECT_EQ(state.waiters.messageWaitKind, -1);
  EXPECT_EQ(state.waiters.choiceWaitSlot, -1);
  EXPECT_EQ(state.waiters.messageWaiter, nullptr);
  EXPECT_EQ(state.waiters.choiceWaiter, nullptr);
  EXPECT_EQ(state.waiters.runningInterpreter, nullptr);
  EXPECT_EQ(state.transition.captureImage, -1);
  EXPECT_EQ(state.transition.frozenImage, -1);
  EXPECT_EQ(state.transition.image, 0);
  EXPECT_EQ(state.transition.runImage, -1);
  EXPECT_EQ(state.rowDrawState[0], SCENE_NOT_COMPUTED);
  EXPECT_EQ(state.rowDrawState[5], SCENE_NOT_COMPUTED);
  EXPECT_EQ(state.choiceCursor, -1);
  EXPECT_EQ(state.mouseClip.lockOn, 1);
  EXPECT_TRUE(state.requests.autoTileCacheInvalid);
}

TEST(SceneState, ForgottenInterpreterIsNoLongerWaitedOn) {
  Game_SceneState state;
  // The pointers serve only as distinct identities for the waiter slots.
  auto* first = reinterpret_cast<SceneInterpreter*>(0x1000);
  auto* second = reinterpret_cast<SceneInterpreter*>(0x2000);
  state.SetMessageWaiter(1, first);
  state.SetChoiceWaiter(3, second);
  state.waiters.runningInterpreter = first;
  // Forgetting first clears its message wait and running slot, but leaves the choice wait held by
  // second.
  state.ForgetInterpreter(first);
  EXPECT_EQ(state.waiters.messageWaitKind, -1);
  EXPECT_EQ(state.waiters.messageWaiter, nullptr);
  EXPECT_EQ(state.waiters.runningInterpreter, nullptr);
  EXPECT_EQ(state.waiters.choiceWaitSlot, 3);
  EXPECT_EQ(state.waiters.choiceWaiter, second);
  state.ForgetInterpreter(second);
  EXPECT_EQ(state.waiters.choiceWaitSlot, -1);
  EXPECT_EQ(state.waiters.choiceWaiter, nullptr);
}

// With one tick a frame and 20 ticks, remaining is 18 after the first update. It then counts 18,
// 17 … 0, so 19 frames are drawn. After 40 updates both counters rest at -10 rather than counting
// further down.
TEST(SceneState, TwentyTickTransitionDrawsNineteenFrames) {
  gFrameTicks = 1;
  Game_SceneState state;
  state.transition.timer = state.transition.remaining = state.transition.total = 20;
  int32_t drawnFrames = 0;
  for (int32_t frame = 0; frame < 40; ++frame) {
    state.UpdateFrame();
    if (state.transition.remaining >= 0) ++drawnFrames;
    if (frame == 0) {
      EXPECT_EQ(state.transition.remaining, 18);
    }
  }
  EXPECT_EQ(drawnFrames, 19);
  EXPECT_EQ(state.transition.timer, -10);
  EXPECT_EQ(state.transition.remaining, -10);
}

TEST(SceneState, TransitionTimersAtTheRangesEndsStepWithoutWrapping) {
  // An event may set any length: a negative one ends at once, the longest
  // one counts down from the top of the range.
  struct {
    int32_t ticks, frameTicks, timer, remaining;
  } cases[] = {
      {INT32_MIN, 1, -10, -10},
      {INT32_MIN, 60, -10, -10},
      {INT32_MAX, 60, INT32_MAX - 60, INT32_MAX - 120},
  };
  // INT32_MIN ends at -10 at once. INT32_MAX at 60 ticks a frame drops timer by 60 and remaining
  // by 120 in the first update, without overflowing.
  for (const auto& c : cases) {
    gFrameTicks = c.frameTicks;
    Game_SceneState state;
    state.transition.timer = state.transition.remaining = state.transition.total = c.ticks;
    state.UpdateFrame();
    EXPECT_EQ(state.transition.timer, c.timer) << c.ticks << " ticks, " << c.frameTicks << " a frame";
    EXPECT_EQ(state.transition.remaining, c.remaining) << c.ticks << " ticks, " << c.frameTicks << " a frame";
  }
  // gFrameTicks is global, so it is put back for later tests.
  gFrameTicks = 1;
}

TEST(SceneState, ReplacedStateLeavesNoImageBehindAndOwnsNone) {
  gScreenWidth = 640;
  gScreenHeight = 480;
  gScreenScale = 1;
  const int32_t before = PlatformGetImageHandleCount();
  Game_SceneState state;
  RemakeScreenGraphics(state);
  // The two screen-size images are made when first used, screen size.
  EXPECT_EQ(PlatformGetImageHandleCount(), before);
  // TakeScreenImage makes the image on first use and returns the handle it stores in the field.
  EXPECT_EQ(TakeScreenImage(state.transition.captureImage), state.transition.captureImage);
  EXPECT_NE(TakeScreenImage(state.transition.frozenImage), -1);
  RemakeScreenGraphics(state);
  TakeScreenImage(state.transition.captureImage);
  TakeScreenImage(state.transition.frozenImage);
  // After the second remake and two takes, exactly two images exist beyond the start, so the
  // remake leaves none of the earlier ones alive.
  EXPECT_EQ(PlatformGetImageHandleCount(), before + 2);
  int32_t width = 0;
  int32_t height = 0;
  PlatformGetImageSize(state.transition.captureImage, &width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  // The images are released first; assigning a fresh state must free nothing itself and must leave
  // both fields at -1.
  ReleaseScreenGraphics(state);
  state = Game_SceneState();
  EXPECT_EQ(PlatformGetImageHandleCount(), before);
  EXPECT_EQ(state.transition.captureImage, -1);
  EXPECT_EQ(state.transition.frozenImage, -1);
}

TEST(SceneState, DownloadValueCopiesWithTheState) {
  Game_SceneState state;
  state.downloadValue = -1;
  Game_SceneState copy;
  copy = state;
  // Copy assignment carries downloadValue along with the rest of the state.
  EXPECT_EQ(copy.downloadValue, -1);
}

}  // namespace
