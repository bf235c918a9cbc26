#include "core/Game_SceneState.h"

#include <algorithm>
#include <iterator>

#include "core/GameSettings.h"
#include "core/Globals.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformWindow.h"

namespace {

constexpr int32_t TRANSITION_BORDER_RANGE = 64;
constexpr int32_t OLD_TEXT_LAYOUT_MAX_VERSION = 202;

ReleaseMessageWaitHook gReleaseMessageWait = nullptr;
DeliverChoiceHook gDeliverChoice = nullptr;

}  // namespace

void InstallInterpreterWaitHooks(ReleaseMessageWaitHook release, DeliverChoiceHook deliver) {
  gReleaseMessageWait = release;
  gDeliverChoice = deliver;
}

Game_SceneState::Game_SceneState() { ResetMessageState(); }

Game_SceneState::Game_SceneState(StartTag) { ResetMessageFields(); }

void Game_SceneState::ResetMessageState() {
  ResetMessageFields();
  oldTextLayout = GameDataVersion() <= OLD_TEXT_LAYOUT_MAX_VERSION ? 1 : 0;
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

void Game_SceneState::SetMessageWaiter(int32_t kind, Game_Interpreter* interpreter) {
  messageWaitKind = kind;
  messageWaiter = interpreter;
}

void Game_SceneState::SetChoiceWaiter(int32_t slot, Game_Interpreter* interpreter) {
  choiceWaitSlot = slot;
  choiceWaiter = interpreter;
}

void Game_SceneState::ReleaseMessageWaiter() {
  if (messageWaitKind == 1 && messageWaiter != nullptr && gReleaseMessageWait != nullptr) {
    gReleaseMessageWait(messageWaiter);
  }
}

void Game_SceneState::DeliverChoice(int32_t value) {
  if (choiceWaiter != nullptr && gDeliverChoice != nullptr) gDeliverChoice(choiceWaiter, choiceWaitSlot, value);
}

void Game_SceneState::ForgetInterpreter(const Game_Interpreter* interpreter) {
  if (interpreter == nullptr) return;
  if (messageWaiter == interpreter) SetMessageWaiter(-1, nullptr);
  if (choiceWaiter == interpreter) SetChoiceWaiter(-1, nullptr);
  if (runningInterpreter == interpreter) runningInterpreter = nullptr;
}

void Game_SceneState::RemakeScreenGraphics() {
  PlatformDeleteImage(captureImage);
  PlatformDeleteImage(frozenImage);
  reservedCommonEvent = -1;
  const int32_t width = gScreenScale * (gScreenWidth / gScreenScale);
  const int32_t height = gScreenScale * (gScreenHeight / gScreenScale);
  captureImage = PlatformMakeImage(width, height, 0);
  frozenImage = PlatformMakeImage(width, height, 0);
}

void Game_SceneState::ReleaseScreenGraphics() {
  PlatformDeleteImage(captureImage);
  PlatformDeleteImage(frozenImage);
  if (transitionRunImage >= 1 && transitionRunImage != transitionImage) PlatformDeleteImage(transitionRunImage);
  if (transitionImage >= 1) PlatformDeleteImage(transitionImage);
  captureImage = -1;
  frozenImage = -1;
  transitionImage = 0;
  transitionRunImage = -1;
}

bool Game_SceneState::PrepareTransition() {
  if (windowShowing || transitionActive) return false;
  screenFrozen = true;
  PlatformCaptureScreenToImage(0, 0, gScreenWidth, gScreenHeight, captureImage, 1);
  return true;
}

bool Game_SceneState::StartTransition() {
  // A refused preparation (a window shows) starts from the capture already held.
  if (!screenFrozen) PrepareTransition();
  if (transitionActive) return false;
  BeginTransition();
  return true;
}

void Game_SceneState::BeginTransition() {
  screenFrozen = false;
  transitionActive = true;
  transitionTimer = transitionFrames;
  if (transitionRunImage != transitionImage) PlatformDeleteImage(transitionRunImage);
  transitionRunFadeOnly = transitionFadeOnly ? 1 : 0;
  transitionRunImage = transitionImage;
  transitionRemaining = transitionFrames;
  transitionTotal = transitionFrames;
}

void Game_SceneState::DrawTransition() {
  if (!transitionActive) return;
  PlatformSetDrawBright(255, 255, 255);
  if (transitionRemaining >= 0 && transitionTotal > 0) {
    const int32_t shown = transitionRemaining * 255 / transitionTotal;
    if (transitionRunFadeOnly == 1) {
      PlatformSetBlendMode(BLEND_MODE_ALPHA, shown);
      PlatformDrawImage(0, 0, captureImage, 0);
    } else {
      PlatformSetBlendMode(BLEND_MODE_ALPHA, 255);
      PlatformDrawImageBlended(0, 0, captureImage, 0, transitionRunImage, 255 - shown, TRANSITION_BORDER_RANGE);
    }
    return;
  }
  if (captureRequested) {
    // The second phase fades the cleared screen into the newly drawn scene.
    PlatformCaptureScreenToImage(0, 0, gScreenWidth, gScreenHeight, captureImage);
    captureRequested = false;
    screenFrozen = false;
    transitionTimer = transitionTotal;
    transitionRemaining = transitionTotal;
    return;
  }
  transitionActive = false;
  transitionRunFadeOnly = -1;
  if (transitionRunImage != transitionImage) {
    PlatformDeleteImage(transitionRunImage);
    transitionRunImage = -1;
  }
}

void Game_SceneState::DrawCapturedScreen() {
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformDrawImage(0, 0, frozenImage, 0);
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
