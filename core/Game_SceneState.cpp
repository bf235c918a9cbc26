#include "core/Game_SceneState.h"

#include <algorithm>
#include <iterator>

#include "core/DataVersions.h"
#include "core/GameSettings.h"
#include "core/Globals.h"
#include "platform/PlatformWindow.h"

Game_SceneState::Game_SceneState() { ResetMessageState(); }

Game_SceneState::Game_SceneState(StartTag) { ResetMessageFields(); }

void Game_SceneState::ResetMessageState() {
  ResetMessageFields();
  oldTextLayout = GameDataVersion() <= DATA_VERSION_2_02 ? 1 : 0;
}

void Game_SceneState::ResetMessageFields() {
  messageText.clear();
  messageWaitKind = -1;
  choiceCount = 0;
  choiceCancelIndex = 0;
  choiceOptions = 0;
  choiceWaitSlot = -1;
  windowShowing = false;
  reservedCommonEvent = -1;
  messageWaiter = nullptr;
  choiceWaiter = nullptr;
  choiceCursor = -1;
  choiceForceClose = false;
  messageForceClose = false;
  dateMode = 0;
  dateValue = 0;
  bgmVolumePercent = 0;
  bgsVolumePercent = 0;
  std::fill(std::begin(rowDrawState), std::end(rowDrawState), SCENE_NOT_COMPUTED);
}

void Game_SceneState::SetMessageWaiter(int32_t kind, SceneInterpreter* interpreter) {
  messageWaitKind = kind;
  messageWaiter = interpreter;
}

void Game_SceneState::SetChoiceWaiter(int32_t slot, SceneInterpreter* interpreter) {
  choiceWaitSlot = slot;
  choiceWaiter = interpreter;
}

void Game_SceneState::ReleaseMessageWaiter() {
  if (messageWaitKind == 1 && messageWaiter != nullptr) messageWaiter->EndMessageWait();
}

void Game_SceneState::DeliverChoice(int32_t value) {
  if (choiceWaiter != nullptr) choiceWaiter->TakeChoiceAnswer(choiceWaitSlot, value);
}

void Game_SceneState::ForgetInterpreter(const SceneInterpreter* interpreter) {
  if (interpreter == nullptr) return;
  if (messageWaiter == interpreter) SetMessageWaiter(-1, nullptr);
  if (choiceWaiter == interpreter) SetChoiceWaiter(-1, nullptr);
  if (runningInterpreter == interpreter) runningInterpreter = nullptr;
}

void Game_SceneState::UpdateMouseClip(int32_t setting) {
  if (setting != -1) cursorLockOn = std::clamp(setting, 0, 1);
  if (gGameSettings.WindowModeFlag == 0 || cursorLockOn == 0 || cursorLockEnabled == 0) {
    PlatformConfineCursor(nullptr);
    return;
  }
  const double scale = PlatformGetWindowScale();
  const PlatformRect drawing{0, 0, static_cast<int32_t>(scale * gScreenWidth),
                             static_cast<int32_t>(scale * gScreenHeight)};
  PlatformConfineCursor(&drawing);
}

void Game_SceneState::UpdateFrame() {
  // The remaining count is taken from the timer after the timer's own step, so
  // it runs one step ahead of the timer: a 20-tick transition draws 19 frames.
  transitionTimer = std::max(-10, transitionTimer - gFrameTicks);
  transitionRemaining = std::max(-10, transitionTimer - gFrameTicks);
  if (PlatformIsWindowActive()) UpdateMouseClip(-1);
}
