#include "presentation/Game_MessageWindow.h"

#include <algorithm>

#include "core/GameSettings.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/GraphicCache.h"
#include "core/input/InputState.h"
#include "data/Game_Database.h"
#include "platform/PlatformImage.h"

namespace {

constexpr int32_t SKIN_TYPE = 10;  // System DB type of the window graphics
constexpr int32_t SOFT_MODE_CURSOR_ALPHA = 254;
constexpr double DEFAULT_TEXT_Y = 9.5 / 15.0;  // of the screen height
constexpr double DEFAULT_CURSOR_Y = 14.2 / 15.0;
constexpr double LOWEST_CURSOR_Y = 14.5 / 15.0;
constexpr int32_t DEFAULT_TEXT_X_PARTS = 40;  // the screen width divided by this

}  // namespace

Game_MessageWindow::Game_MessageWindow() = default;

Game_MessageWindow::~Game_MessageWindow() {
  if (cursorImage != -1) PlatformDeleteImage(cursorImage);
}

void Game_MessageWindow::LoadSkin() {
  PlatformDeleteImage(cursorImage);
  isOpen = 0;
  cursorShown = 0;
  placed = 0;
  openDelay = 0;
  // A game without window graphics simply has no waiting cursor.
  const bool hasSkin = gSystemDatabase.GetDataCount(SKIN_TYPE) >= 1;
  const std::string name = hasSkin ? gSystemDatabase.GetString(SKIN_TYPE, 0, 0) : std::string();
  cursorFrames = hasSkin ? std::max(gSystemDatabase.GetNumber(SKIN_TYPE, 0, 1), 1) : 1;
  cursorImage = LoadGraphicHandle(1, 1, nullptr, false, name);
  cursorLoaded = cursorImage != -1 ? 1 : 0;
  bodyText.RequestColourReload();
  cursorWidth = 0;
  cursorHeight = 0;
  if (cursorImage != -1) PlatformGetImageSize(cursorImage, &cursorWidth, &cursorHeight);
  // At least one pixel row per picture, and a counter that cannot overflow.
  cursorFrames = std::min(cursorFrames, std::max(cursorHeight, 1));
  cursorCounter = 0;
}

void Game_MessageWindow::Open() {
  // A speed of 0 or less would never finish the text (and its event would wait forever).
  bodyText.typingSpeed = std::max(gSystem.messageTextSpeed, 1);
  if (!gSceneState.messageText.empty()) {
    bodyText.appliedText.clear();
    bodyText.sourceText = gSceneState.messageText;
  }
  openDelay = gSystem.messageTextFlag;
  bodyText.Layout(false, 0.0, 1.0, 1.0);
}

void Game_MessageWindow::PlaceDefault() {
  const int32_t scale = gScreenScale;
  bodyText.originX = gSystem.messageWindowX == -1 ? static_cast<float>(gScreenWidth / DEFAULT_TEXT_X_PARTS)
                                                  : static_cast<float>(int64_t{gSystem.messageWindowX} * scale);
  bodyText.originY = gSystem.messageWindowY == -1
                         ? static_cast<float>(static_cast<int32_t>(gScreenHeight * DEFAULT_TEXT_Y))
                         : static_cast<float>(int64_t{gSystem.messageWindowY} * scale);
  placed = 1;
}

bool Game_MessageWindow::PlayerAnswers() const {
  return gInputState.confirmPressed || gInputState.cancelPressed ||
         (gSystem.windowMouseControl == 1 && gInputState.mouseLeftPressed);
}

void Game_MessageWindow::Close() {
  cursorShown = 0;
  bodyText.sourceText.clear();
  isOpen = 0;
  if (gSceneState.waiters.messageWaitKind != -1) gSceneState.ReleaseMessageWaiter();
  gSceneState.messageForceClose = false;
  gSceneState.messageText.clear();
  gSceneState.SetMessageWaiter(-1, nullptr);
  gSceneState.windowShowing = false;
  gSceneState.choiceWithMessage = false;
  gSceneState.choiceClosedWithMessage = false;
}

void Game_MessageWindow::Update() {
  gSceneState.messageFullyTyped = false;
  gSceneState.messageShown = isOpen ? 1 : 0;
  cursorCounter = (cursorCounter + 1) % (MESSAGE_CURSOR_FRAME_TICKS * cursorFrames);
  if (openDelay > 0) {
    if (--openDelay == 0) PlaceDefault();
    return;
  }
  bodyText.AdvanceTyping();

  if (isOpen) {
    const bool withChoice = gSceneState.choiceWithMessage;
    if (!withChoice && gSceneState.messageForceClose) {
      Close();
      return;
    }
    if (bodyText.waitingForKey) {
      cursorShown = 1;
      if (PlayerAnswers()) bodyText.waitingForKey = 0;
      return;
    }
    if (bodyText.IsFullyTyped()) {
      gSceneState.messageFullyTyped = true;
      cursorShown = 1;
      if (!withChoice) {
        if (PlayerAnswers() || bodyText.autoClose) Close();
      } else {
        cursorShown = 0;
        if (gSceneState.choiceClosedWithMessage) Close();
      }
    }
    return;
  }

  if (!gSceneState.messageText.empty()) {
    isOpen = 1;
    gSceneState.windowShowing = true;
    Open();
    PlaceDefault();
  } else if (placed) {
    placed = 0;
    gSceneState.windowShowing = false;
  }
}

void Game_MessageWindow::Draw() {
  const int32_t scale = gScreenScale;
  if (cursorLoaded && cursorShown && cursorImage != -1) {
    if (gGameSettings.SoftModeFlag != 0) {
      PlatformSetBlendMode(BLEND_MODE_ALPHA, SOFT_MODE_CURSOR_ALPHA);
    } else {
      PlatformSetBlendMode(BLEND_MODE_NONE, 255);
    }
    const int32_t width = cursorWidth;
    const int32_t halfWidth = width / 2;
    const int32_t frameHeight = cursorHeight / cursorFrames;
    const int32_t sourceY = cursorCounter / MESSAGE_CURSOR_FRAME_TICKS * frameHeight;
    const int32_t cursorX = gSystem.messageCursorX;
    int32_t top = 0;
    if (gSystem.messageWindowY == -1) {
      top = static_cast<int32_t>(gScreenHeight * DEFAULT_CURSOR_Y);
    } else {
      // The window's place is the game's, which an event may set to any value.
      const int64_t lowest = static_cast<int32_t>(gScreenHeight * LOWEST_CURSOR_Y);
      top = static_cast<int32_t>(std::clamp<int64_t>(int64_t{gSystem.messageWindowY} + gSystem.messageCursorY, 0,
                                                     std::max<int64_t>(lowest, 0)));
    }
    if (scale <= 1) {
      PlatformDrawImagePart(cursorX - halfWidth, top, 0, sourceY, width, frameHeight, cursorImage, 1);
    } else {
      // The picture is one frame high at any size; the placed cursor's top
      // counts game pixels, the default one screen pixels. The placed
      // cursor's height is the whole image's share per frame at the scale,
      // so an image whose height does not divide by the frame count loses
      // no screen row to the rounding.
      const bool placedByGame = gSystem.messageWindowY != -1;
      const int32_t screenTop = placedByGame ? top * scale : top;
      const int32_t screenHeight = placedByGame ? cursorHeight * scale / cursorFrames : frameHeight * scale;
      const int32_t cell = PlatformDeriveImage(0, sourceY, width, frameHeight, cursorImage);
      PlatformDrawImageStretched((cursorX - halfWidth) * scale, screenTop, (cursorX + width - halfWidth) * scale,
                                 screenTop + screenHeight, cell, 1);
      PlatformDeleteImage(cell);
    }
  }
  if (openDelay <= 0) {
    PlatformSetBlendMode(BLEND_MODE_NONE, 255);
    bodyText.Layout(true, 0.0, 1.0, 1.0);
  }
}
