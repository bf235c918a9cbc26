/*
 * Supplies the shared steps of the modal test-play screens: each wait-loop pass starts with
 * PollModalScreen and ends with EndModalPoll, and each view starts with BeginTestPlayView.
 */
#include "app/testplay/ModalScreen.h"

#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "core/input/InputState.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformTest.h"
#include "platform/PlatformWindow.h"
#include "presentation/OverlayFont.h"

namespace {

constexpr int32_t MODAL_POLL_MS = 16;

}  // namespace

bool PollModalScreen() {
  if (PlatformProcessMessages() != 0) {
    // The quit request is recorded in the run state so that the callers' loops, which return on
    // false, hand it on to the main loop.
    gSceneState.runState = RUN_STATE_QUIT;
    return false;
  }
  gInputState.Poll();
  return true;
}

void EndModalPoll() {
  PlatformCountModalFrame();
  PlatformWait(MODAL_POLL_MS);
}

void BeginTestPlayView() {
  PlatformSetDrawBright(255, 255, 255);
  SetOverlayFont();
}

// Integer division drops a partial game pixel: width 643 at scale 2 gives 321 * 2 = 642.
int32_t WholeScreenWidth() { return gScreenWidth / gScreenScale * gScreenScale; }

int32_t WholeScreenHeight() { return gScreenHeight / gScreenScale * gScreenScale; }
