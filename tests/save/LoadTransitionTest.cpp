// The screen transition of a load by the load command: it starts with the
// loaded game's setting and fades from the screen shown before the load.
#include "SaveTestSupport.h"
#include "core/Game_System.h"
#include "data/Game_SceneStateDatabase.h"
#include "platform/PlatformBackBuffer.h"
#include "platform/PlatformImage.h"
#include "presentation/ScreenTransition.h"

namespace save_test {
namespace {

constexpr uint32_t RED = 0xFFFF0000;
constexpr int32_t SAVED_FRAMES = 30;

uint32_t RedAt(int32_t x, int32_t y) {
  const PlatformPixelView view = PlatformGetBackBufferPixels();
  return (view.pixels[static_cast<size_t>(y) * static_cast<size_t>(view.stride) + static_cast<size_t>(x)] >> 16) & 0xFF;
}

// A red screen before the load, frozen for a transition or not; after the
// load a black frame with the transition drawn over it, one step in.
TEST_F(SaveTest, ALoadFadesFromTheScreenBeforeItWithTheLoadedSetting) {
  for (const bool frozenBefore : {false, true}) {
    FillLiveGame(5);
    gSystem.transitionNumber = -1;
    gSystem.transitionFrames = SAVED_FRAMES;
    ASSERT_TRUE(gSaveManager.WriteSaveFile(1, true, SAVE_DEFAULT_BASE_NAME));
    gSystem.transitionFrames = 20;
    RemakeScreenGraphics(gSceneState);
    SetTransitionImage(gSceneState, -1, 20, false);
    PlatformResizeBackBuffer(gScreenWidth, gScreenHeight);
    PlatformSetDrawScreen(DRAW_SCREEN_BACK);
    PlatformSetBlendMode(BLEND_MODE_NONE, 255);
    PlatformDrawBox(0, 0, gScreenWidth, gScreenHeight, RED, 1);
    if (frozenBefore) {
      ASSERT_TRUE(PrepareTransition(gSceneState));
    }

    ASSERT_TRUE(LoadSlot(1));
    EXPECT_TRUE(gSceneState.transition.active) << frozenBefore;
    EXPECT_FALSE(gSceneState.transition.screenFrozen) << frozenBefore;
    EXPECT_EQ(gSceneState.transition.total, SAVED_FRAMES) << frozenBefore;

    // The next frame's update steps the timer, and the remaining count runs
    // one step ahead of it: the capture shows at (total - 2) / total.
    gSceneState.UpdateFrame();
    PlatformClearDrawScreen();
    DrawTransition(gSceneState);
    EXPECT_NEAR(RedAt(gScreenWidth / 2, gScreenHeight / 2), (SAVED_FRAMES - 2) * 255 / SAVED_FRAMES, 1) << frozenBefore;
    ReleaseScreenGraphics(gSceneState);
    gSceneState = Game_SceneState();
  }
  EXPECT_TRUE(Reports().empty());
}

// A failed load runs no transition.
TEST_F(SaveTest, AFailedLoadRunsNoTransition) {
  EXPECT_FALSE(LoadSlot(7));
  EXPECT_FALSE(gSceneState.transition.active);
  Reports();
}

}  // namespace
}  // namespace save_test
