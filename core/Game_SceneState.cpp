/*
 * Implements the scene state's methods: restoring the message state, handing window results to the
 * interpreters recorded as waiters, confining the cursor, and the per-frame transition tick.
 * Set*Waiter records an interpreter, ReleaseMessageWaiter and DeliverChoice call it, and
 * ForgetInterpreter clears every pointer to it, so it must run before that interpreter is
 * destroyed.
 */
#include "core/Game_SceneState.h"

#include <algorithm>
#include <iterator>

#include "core/GameSettings.h"
#include "core/Globals.h"
#include "platform/PlatformWindow.h"
#include "platform/Saturating.h"

// The constructor runs the same reset, so rowDrawState starts as SCENE_NOT_COMPUTED rather than
// its zero initializer.
Game_SceneState::Game_SceneState() { ResetMessageState(); }

void Game_SceneState::ShellRequests::SetTransferTargetInTiles(int32_t mapId, int32_t tileX, int32_t tileY) {
  transferMapId = mapId;
  // Tile 5 gives 10 half tiles; tile 1,500,000,000 would pass 32 bits and is held at INT32_MAX.
  transferX = SaturatingMultiply32(2, tileX);
  transferY = SaturatingMultiply32(2, tileY);
}

void Game_SceneState::ResetMessageState() {
  messageText.clear();
  waiters.messageWaitKind = -1;
  choiceCount = 0;
  choiceCancelIndex = 0;
  choiceOptions = 0;
  waiters.choiceWaitSlot = -1;
  windowShowing = false;
  reservedCommonEvent = -1;
  waiters.messageWaiter = nullptr;
  waiters.choiceWaiter = nullptr;
  choiceCursor = -1;
  choiceForceClose = false;
  messageForceClose = false;
  dateMode = 0;
  dateValue = 0;
  bgmDatabaseVolume = 0;
  bgsDatabaseVolume = 0;
  // Every row is marked as not yet computed.
  std::fill(std::begin(rowDrawState), std::end(rowDrawState), SCENE_NOT_COMPUTED);
}

void Game_SceneState::SetMessageWaiter(int32_t kind, SceneInterpreter* interpreter) {
  waiters.messageWaitKind = kind;
  waiters.messageWaiter = interpreter;
}

void Game_SceneState::SetChoiceWaiter(int32_t slot, SceneInterpreter* interpreter) {
  waiters.choiceWaitSlot = slot;
  waiters.choiceWaiter = interpreter;
}

void Game_SceneState::ReleaseMessageWaiter() {
  // Only kind 1 releases its waiter; the waiter stays recorded until it is set again or forgotten.
  if (waiters.messageWaitKind == 1 && waiters.messageWaiter != nullptr) waiters.messageWaiter->EndMessageWait();
}

void Game_SceneState::DeliverChoice(int32_t value) {
  if (waiters.choiceWaiter != nullptr) waiters.choiceWaiter->TakeChoiceAnswer(waiters.choiceWaitSlot, value);
}

void Game_SceneState::ForgetInterpreter(const SceneInterpreter* interpreter) {
  if (interpreter == nullptr) return;
  // Each pointer is checked on its own, since one interpreter can wait on both windows and also be
  // the running one.
  if (waiters.messageWaiter == interpreter) SetMessageWaiter(-1, nullptr);
  if (waiters.choiceWaiter == interpreter) SetChoiceWaiter(-1, nullptr);
  if (waiters.runningInterpreter == interpreter) waiters.runningInterpreter = nullptr;
}

void Game_SceneState::UpdateMouseClip(int32_t setting) {
  // A setting of 5 locks the cursor (1); -3 unlocks it (0).
  if (setting != -1) mouseClip.lockOn = std::clamp(setting, 0, 1);
  // Full screen (0), the lock off, or no permission each free the cursor.
  if (gGameSettings.WindowModeFlag == 0 || mouseClip.lockOn == 0 || mouseClip.lockEnabled == 0) {
    PlatformConfineCursor(nullptr);
    return;
  }
  const double scale = PlatformGetWindowScale();
  // The rectangle is in window pixels: a 640x480 screen at scale 1.5 gives 960x720, truncated
  // toward zero.
  const PlatformRect drawing{0, 0, static_cast<int32_t>(scale * gScreenWidth),
                             static_cast<int32_t>(scale * gScreenHeight)};
  PlatformConfineCursor(&drawing);
}

void Game_SceneState::UpdateFrame() {
  // The remaining count is taken from the timer after the timer's own step, so
  // it runs one step ahead of the timer: a 20-tick transition draws 19 frames.
  transition.timer = std::max(-10, SaturatingSubtract32(transition.timer, gFrameTicks));
  // With timer 20 and one tick per frame, the timer becomes 19 and remaining 18. Subtraction
  // saturates, and both values stop at -10.
  transition.remaining = std::max(-10, SaturatingSubtract32(transition.timer, gFrameTicks));
  // Only the active window re-applies the clip, so an inactive one keeps whatever confinement was
  // set last.
  if (PlatformIsWindowActive()) UpdateMouseClip(-1);
}
