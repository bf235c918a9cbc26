#pragma once
// The choice window: shows the shared choice lines (gSceneState.choiceText,
// one line per choice), lets the player pick one with the direction keys,
// confirm, cancel, the left and right keys or the mouse, and on closing hands
// the chosen value to the waiting interpreter (the line index + 2, or one of
// the special values below). It draws an optional nine-cell frame that fades
// in, a pulsing nine-cell cursor over the current line, and the lines, laid
// out whole at once by a choice-mode text object.
//
// A choice attached to the message before it opens only once that message is
// fully typed, and its close closes the message in the same frame.
//
// The game scene owns one: Update once a frame before the message window's,
// Draw after the message window's. Units: window fields are logical (game)
// pixels; drawing multiplies them by gScreenScale.
#include <cstdint>
#include <vector>

#include "presentation/TextObject.h"

// Special cursor values of the endings that are not a line; each is
// delivered + 2 like a line.
inline constexpr int32_t CHOICE_CURSOR_LEFT_KEY = 98;
inline constexpr int32_t CHOICE_CURSOR_RIGHT_KEY = 99;
inline constexpr int32_t CHOICE_CURSOR_CLOSE_REQUEST = 100;
inline constexpr int32_t CHOICE_OPEN_DELAY = 4;          // frames before a lone choice shows its lines
inline constexpr int32_t CHOICE_CURSOR_FRAME_TICKS = 5;  // frames each cursor picture shows

class Game_ChoiceWindow {
 public:
  // Closed; loads the skin and the cursor.
  Game_ChoiceWindow();
  ~Game_ChoiceWindow();
  Game_ChoiceWindow(const Game_ChoiceWindow&) = delete;
  Game_ChoiceWindow& operator=(const Game_ChoiceWindow&) = delete;

  // (Re)loads the skin (System DB type 10, data 1) and the cursor (data 2,
  // with its picture count in item 1).
  void LoadCursor();
  void FreeCursor();
  // Takes the choice lines and lays them out; false when no line could be
  // laid out (the choice has then ended with its cancel value).
  bool Open();
  void Place();
  // Ends the choice and delivers cursor + 2 to the waiting interpreter.
  void Close();
  void Update();
  void Draw();

  TextObject bodyText;
  uint8_t isOpen = 0;
  int32_t fadeIn = 0;
  std::vector<int32_t> skinCells;    // whole image, then the 3 x 3 cells
  std::vector<int32_t> cursorCells;  // per picture a: entries a * 9 + 1 .. a * 9 + 9
  int32_t skinCellWidth = 0;
  int32_t skinCellHeight = 0;
  int32_t cursorCellWidth = 0;
  int32_t cursorCellHeight = 0;
  int32_t cursorFrames = 1;
  int32_t cursorCounter = 0;
  int32_t cursorImage = -1;
  int32_t opacity = 0;
  int32_t pulsePhase = 0;
  int32_t pulse = 0;
  int32_t cursor = 0;
  int32_t placed = 0;
  int32_t windowX = 0;
  int32_t windowY = 0;
  int32_t windowWidth = 0;
  int32_t windowHeight = 0;
  int32_t openDelay = 0;
  uint8_t skinLoaded = 0;
  uint8_t cursorLoaded = 0;

 private:
  // Recorded metrics of a line; a line the layout did not record has none.
  bool HasLine(int32_t line) const;
  int32_t LineTop(int32_t line) const;
  int32_t LineHeight(int32_t line) const;
  // From the cursor, steps of step lines (wrapping) while the line is 0 high.
  void SkipEmptyLines(int32_t step);
  void MoveCursor(int32_t step);
  void TakeKeys();
  void TakeMouse();
  void DrawFrame() const;
  void DrawCursor() const;
};
