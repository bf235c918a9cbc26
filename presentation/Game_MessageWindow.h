#pragma once
// The message window: shows the shared message text (gSceneState.messageText)
// typed out at a fixed place, with an animated waiting cursor when the player
// is to answer. It closes on the answer, an auto-close code, a close request
// or the close of an attached choice, and on closing lets the waiting
// interpreter go on. It has no frame or background: it draws only the
// cursor and the text.
//
// The game scene owns one: Update once a frame (after the choice window's),
// Draw once a frame (after pictures 0 to 99999). The player answers in a
// frame with confirm or cancel pressed, or a left click while the game lets
// the mouse control windows. The scene loads the cursor (LoadSkin) at every
// reset point, once the databases and the graphics are fresh.
#include <cstdint>

#include "presentation/TextObject.h"

inline constexpr int32_t MESSAGE_CURSOR_FRAME_TICKS = 5;  // frames each cursor picture shows

class Game_MessageWindow {
 public:
  // Closed, without a cursor until LoadSkin.
  Game_MessageWindow();
  ~Game_MessageWindow();
  Game_MessageWindow(const Game_MessageWindow&) = delete;
  Game_MessageWindow& operator=(const Game_MessageWindow&) = delete;

  // (Re)loads the waiting cursor (System DB type 10, data 0: image name and
  // frame count) and resets the window to closed.
  void LoadSkin();
  void Open();
  // The text's default place, or the one the game set.
  void PlaceDefault();
  // Ends the message and releases the waiting interpreter.
  void Close();
  void Update();
  void Draw();

  TextObject bodyText;
  uint8_t isOpen = 0;
  uint8_t cursorShown = 0;
  int32_t cursorImage = -1;
  int32_t placed = 0;
  int32_t openDelay = 0;
  int32_t cursorCounter = 0;
  int32_t cursorFrames = 1;
  int32_t cursorWidth = 0;
  int32_t cursorHeight = 0;
  uint8_t cursorLoaded = 0;

 private:
  bool PlayerAnswers() const;
};
