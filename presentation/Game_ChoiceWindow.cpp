/*
 * Runs the choice window. Each frame, Update advances the cursor's pulse and animation and holds
 * back while the message state does not match or the open delay runs. When the scene state holds
 * choice text, it opens the window: Open lays the text out and sizes the box, then Place positions
 * it. Once the text is fully typed, keys and the mouse move or end the choice, and the cursor goes
 * back through gSceneState.choiceCursor. Close delivers cursor + 2 to any waiter and clears the
 * choice's scene state. Draw paints the nine-cell frame, the pulsing cursor picture and the text.
 * LoadCursor cuts the window images into cells at construction.
 */
#include "presentation/Game_ChoiceWindow.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "catalogue/MessageCatalogue.h"
#include "core/DataVersions.h"
#include "core/ErrorReport.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/GraphicCache.h"
#include "core/input/InputState.h"
#include "data/Game_BasicData.h"
#include "data/Game_Database.h"
#include "platform/PlatformImage.h"
#include "platform/Saturating.h"
#include "presentation/SoundManager.h"

using MessageCatalogue::Translate;

namespace {

constexpr int32_t SKIN_TYPE = 10;  // System DB type of the window graphics
constexpr int32_t SKIN_DATA = 1;
constexpr int32_t CURSOR_DATA = 2;
constexpr int32_t OLD_BOX_MARGIN = 26;
constexpr int32_t PULSE_PERIOD = 140;
constexpr int32_t PULSE_STEP = 3;
constexpr int32_t PULSE_LOW = 185;
constexpr int32_t FADE_IN_STEP = 64;
constexpr int32_t FADE_OUT_STEP = 60;
constexpr int32_t DEFAULT_CENTRE_CHIPS = 10;
constexpr int32_t DEFAULT_MIDDLE_Y = 170;
constexpr int32_t CELLS_PER_PICTURE = 9;
// The window's place, size and spacing are held to this many pixels either
// way: far beyond any screen, and the sums of a few of them that place the
// frame, the cursor and the text stay within the int32 range.
constexpr int32_t CHOICE_WINDOW_REACH = 1 << 28;
// A cursor of more pictures than this would overflow its animation counter.
constexpr int32_t CHOICE_CURSOR_FRAMES_MAX = INT32_MAX / CHOICE_CURSOR_FRAME_TICKS;

// Clamps to ±2^28 so that sums of a few held values cannot overflow int32.
int32_t HeldToReach(int64_t pixels) {
  return static_cast<int32_t>(std::clamp<int64_t>(pixels, -CHOICE_WINDOW_REACH, CHOICE_WINDOW_REACH));
}

int32_t SpacingA() { return HeldToReach(gSystem.choiceSpacingA); }
int32_t SpacingB() { return HeldToReach(gSystem.choiceSpacingB); }

// Data from version 2.30 on uses the spacing-based layout; older data uses chip-size margins.
bool NewGeometry() { return gBasicData.DataVersion() >= DATA_VERSION_2_30; }

// Older data places the window by the chip size's class: 3 for 48-pixel
// chips, 2 for 40, 1 for 32, 0 otherwise.
int32_t ChipClass() {
  switch (gChipSize) {
    case 48: return 3;
    case 40: return 2;
    case 32: return 1;
    default: return 0;
  }
}

std::string SkinString(int32_t data) {
  // A data number beyond the type's count gives an empty name or 0 instead of reading the
  // database.
  if (gSystemDatabase.GetDataCount(SKIN_TYPE) <= data) return {};
  return gSystemDatabase.GetString(SKIN_TYPE, data, 0);
}

int32_t SkinNumber(int32_t data, int32_t item) {
  if (gSystemDatabase.GetDataCount(SKIN_TYPE) <= data) return 0;
  return gSystemDatabase.GetNumber(SKIN_TYPE, data, item);
}

void PlaySe(int32_t number) { gSoundManager.PlayByDatabaseNumber(number); }

// Nine cells stretched over the rectangle (logical pixels, drawn times the
// screen scale): corners at their size, edges and middle stretched.
void DrawNineCells(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cellWidth, int32_t cellHeight,
                   const std::vector<int32_t>& cells, size_t first) {
  // A picture needs nine cells from first on: the skin list of whole image plus nine cells has 10
  // entries, which is enough for first = 1. Shorter lists draw nothing.
  if (cells.size() < first + CELLS_PER_PICTURE) return;
  const int32_t s = gScreenScale;
  // Cells are numbered 1..9 row by row from the top left, stored at first + cell - 1. Coordinates
  // are scaled with a saturating multiply so that far positions clip instead of wrapping.
  auto draw = [&](size_t cell, int32_t l, int32_t t, int32_t r, int32_t b) {
    PlatformDrawImageStretched(SaturatingMultiply32(l, s), SaturatingMultiply32(t, s), SaturatingMultiply32(r, s),
                               SaturatingMultiply32(b, s), cells[first + cell - 1], 1);
  };
  const int32_t cw = cellWidth;
  const int32_t ch = cellHeight;
  // Example: left 0, right 100, cell width 8 puts the corners at 0..8 and 92..100 and stretches
  // the top edge over 8..92.
  draw(1, left, top, left + cw, top + ch);
  draw(3, right - cw, top, right, top + ch);
  draw(2, left + cw, top, right - cw, top + ch);
  draw(4, left, top + ch, left + cw, bottom - ch);
  draw(6, right - cw, top + ch, right, bottom - ch);
  draw(5, left + cw, top + ch, right - cw, bottom - ch);
  draw(7, left, bottom - ch, left + cw, bottom);
  draw(9, right - cw, bottom - ch, right, bottom);
  draw(8, left + cw, bottom - ch, right - cw, bottom);
}

}  // namespace

Game_ChoiceWindow::Game_ChoiceWindow() {
  bodyText.choiceMode = 1;
  LoadCursor();
}

Game_ChoiceWindow::~Game_ChoiceWindow() { FreeCursor(); }

void Game_ChoiceWindow::FreeCursor() {
  // Entry 0 of each list is the whole image (the cursor's is cursorImage).
  for (const int32_t handle : skinCells) PlatformDeleteImage(handle);
  for (const int32_t handle : cursorCells) PlatformDeleteImage(handle);
  // When cursorImage is entry 0 of the cell list, the loop above has already deleted it, so it is
  // deleted here only otherwise.
  if (cursorLoaded && (cursorCells.empty() || cursorCells[0] != cursorImage)) PlatformDeleteImage(cursorImage);
  skinCells.clear();
  cursorCells.clear();
  cursorImage = -1;
  cursorLoaded = 0;
  skinLoaded = 0;
}

void Game_ChoiceWindow::LoadCursor() {
  FreeCursor();
  const std::string skinName = SkinString(SKIN_DATA);
  const std::string cursorName = SkinString(CURSOR_DATA);
  // Item 1 of data 2 gives the picture count, held to at least 1 and to the most the animation
  // counter can hold.
  cursorFrames = std::clamp(SkinNumber(CURSOR_DATA, 1), 1, CHOICE_CURSOR_FRAMES_MAX);

  skinCellWidth = skinCellHeight = 0;
  const int32_t skin = LoadGraphicHandle(3, 3, &skinCells, false, skinName);
  int32_t width = 0;
  int32_t height = 0;
  if (skin != -1 && PlatformGetImageSize(skin, &width, &height) == 0) {
    skinLoaded = 1;
    // Each cell is a third of the image each way: 96x96 gives 32x32 cells.
    skinCellWidth = width / 3;
    skinCellHeight = height / 3;
  }
  // A failed skin leaves nothing behind (the list would hold -1 handles).
  if (!skinLoaded) {
    for (const int32_t handle : skinCells) PlatformDeleteImage(handle);
    skinCells.clear();
  }

  cursorCellWidth = cursorCellHeight = 0;
  cursorImage = LoadGraphicHandle(1, 1, nullptr, false, cursorName);
  // On failure, cursorLoaded stays 0, so Draw never draws the cursor.
  if (cursorImage == -1 || PlatformGetImageSize(cursorImage, &width, &height) != 0) {
    PlatformDeleteImage(cursorImage);
    cursorImage = -1;
    return;
  }
  cursorLoaded = 1;
  // A picture count beyond the image's height would cut millions of empty
  // cells and overflow the animation counter: at most one row per picture.
  cursorFrames = std::min(cursorFrames, std::max(height, 1));
  cursorCellWidth = width / 3;
  // Each picture takes three cell rows: a height of 96 with 2 pictures gives 96 / 6 = 16-pixel
  // cells.
  cursorCellHeight = height / (3 * cursorFrames);
  cursorCells.push_back(cursorImage);
  // With zero-height cells only the whole image is in the list, which is too short for
  // DrawNineCells, so no cursor is drawn.
  if (cursorCellHeight == 0) {
    ReportErrorAt(Translate(u"システムデータベース タイプ10「ウィンドウ画像」、データ2の"),
                  Translate(u"選択肢カーソル指定の「縦分割数」が[画像サイズ/3]を超えています！"),
                  Translate(u"「縦分割数」を減らしてください。一部環境でゲームが強制終了する可能性があります。"));
    return;
  }
  // Cells are pushed row by row, so picture p fills entries 9p + 1 to 9p + 9, as DrawCursor
  // expects.
  for (int32_t row = 0; row < 3 * cursorFrames; ++row) {
    for (int32_t column = 0; column < 3; ++column) {
      cursorCells.push_back(PlatformDeriveImage(column * cursorCellWidth, row * cursorCellHeight, cursorCellWidth,
                                                cursorCellHeight, cursorImage));
    }
  }
}

bool Game_ChoiceWindow::HasLine(int32_t line) const {
  // Both layout vectors must hold the line, so lines the layout did not record read as height 0.
  return line >= 0 && static_cast<size_t>(line) < bodyText.lineTops.size() &&
         static_cast<size_t>(line) < bodyText.lineHeights.size();
}

int32_t Game_ChoiceWindow::LineTop(int32_t line) const {
  return HasLine(line) ? bodyText.lineTops[static_cast<size_t>(line)] : 0;
}

int32_t Game_ChoiceWindow::LineHeight(int32_t line) const {
  return HasLine(line) ? bodyText.lineHeights[static_cast<size_t>(line)] : 0;
}

void Game_ChoiceWindow::SkipEmptyLines(int32_t step) {
  const int32_t count = gSceneState.choiceCount;
  // Without a count the cursor has nowhere to wrap to: it stays.
  if (count < 1) return;
  // At most count steps are taken, stopping on the first line with a height; if every line is
  // empty, the cursor ends where it started. Adding count keeps a backward step non-negative: (0 -
  // 1 + 3) % 3 = 2.
  for (int32_t i = 0; i < count && LineHeight(cursor) == 0; ++i) cursor = (cursor + step + count) % count;
}

void Game_ChoiceWindow::MoveCursor(int32_t step) {
  const int32_t count = gSceneState.choiceCount;
  if (count >= 1) {
    cursor = (cursor + step + count) % count;
    SkipEmptyLines(step);
  }
  // The sound plays even when the cursor cannot move.
  PlaySe(gSystem.choiceCursorSe);
}

bool Game_ChoiceWindow::Open() {
  const int32_t count = gSceneState.choiceCount;
  // The preset cursor is used once and reset.
  cursor = gSystem.nextChoiceCursor;
  gSystem.nextChoiceCursor = 0;
  // The cursor is held to 0..count-1. With no choices it becomes -1 and then 0.
  if (cursor >= count) cursor = count - 1;
  if (cursor < 0) cursor = 0;
  // An attached choice waits as many frames as the message text flag says; this replaces the
  // default delay that Update sets.
  if (gSceneState.choiceWithMessage) openDelay = gSystem.messageTextFlag;
  // Empty choice text keeps the previous source text.
  if (!gSceneState.choiceText.empty()) {
    bodyText.appliedText.clear();
    bodyText.sourceText = gSceneState.choiceText;
  }
  // The lines appear whole: the layout's restart shows everything.
  const uint8_t showAll = bodyText.showAll;
  bodyText.showAll = 1;
  bodyText.Layout(false, 0.0, 1.0, 1.0);
  bodyText.showAll = showAll;

  // With no lines, the choice ends at once with the cancel index delivered. Returning false keeps
  // Update from placing the window.
  if (bodyText.lineTops.empty()) {
    cursor = gSceneState.choiceCancelIndex;
    Close();
    gSceneState.choiceCursor = cursor;
    return false;
  }
  SkipEmptyLines(1);

  int32_t widest = 0;
  for (const int32_t width : bodyText.lineWidths) widest = std::max(widest, width);
  // The height is the bottom of the last line: top 40 plus height 20 gives 60.
  const int32_t last = static_cast<int32_t>(bodyText.lineTops.size()) - 1;
  windowWidth = HeldToReach(widest);
  windowHeight = HeldToReach(int64_t{LineTop(last)} + LineHeight(last));
  if (!NewGeometry()) {
    windowWidth += OLD_BOX_MARGIN;
    windowHeight += OLD_BOX_MARGIN;
  }
  return true;
}

void Game_ChoiceWindow::Place() {
  const int32_t s = gScreenScale;
  // Option 0 shows the frame without fading from opacity 0, option 1 fades it in, and other values
  // keep the previous setting.
  if (gSystem.choiceWindowOption == 0) {
    fadeIn = 0;
    opacity = 0;
  } else if (gSystem.choiceWindowOption == 1) {
    fadeIn = 1;
  }
  // The given X is the box's centre, the given Y its top.
  const int64_t centreX = gSystem.choiceWindowX == -1 ? DEFAULT_CENTRE_CHIPS * gChipSize : gSystem.choiceWindowX;
  windowX = HeldToReach(centreX - windowWidth / 2);
  // The default top is 170 / scale minus half the height: at scale 1 with height 60, it is 140.
  windowY = HeldToReach(gSystem.choiceWindowY == -1 ? DEFAULT_MIDDLE_Y / s - windowHeight / 2 : gSystem.choiceWindowY);
  if (NewGeometry()) {
    // The text origin is in screen pixels, so the window position is multiplied by the scale. The
    // new layout moves the text down by spacing B.
    bodyText.originX = static_cast<float>(int64_t{windowX} * s);
    bodyText.originY = static_cast<float>(int64_t{SpacingB() + windowY} * s);
  } else {
    // Old layouts indent the text 40% of a chip plus 2: 32-pixel chips give 12 + 2 = 14.
    const int32_t d = gChipSize * 4 / 10;
    bodyText.originX = static_cast<float>(int64_t{d + 2 + windowX} * s);
    bodyText.originY = static_cast<float>(int64_t{d + 2 + windowY} * s);
  }
  placed = 1;
}

void Game_ChoiceWindow::Close() {
  bodyText.sourceText.clear();
  isOpen = 0;
  placed = 0;
  // A choice is delivered only while a waiter is registered, and it must be before
  // SetChoiceWaiter(-1) removes it.
  if (gSceneState.waiters.choiceWaitSlot != -1) gSceneState.DeliverChoice(cursor + 2);
  gSceneState.choiceText.clear();
  gSceneState.SetChoiceWaiter(-1, nullptr);
  gSceneState.windowShowing = false;
  gSceneState.choiceForceClose = false;
  gSceneState.messageForceClose = false;
  opacity = 0;
  gSceneState.choiceClosedWithMessage = gSceneState.choiceWithMessage;
}

// Several endings can come in one frame: each plays its sound, only the
// first delivers (the waiter is gone afterwards).
void Game_ChoiceWindow::TakeKeys() {
  const int32_t options = gSceneState.choiceOptions;
  const bool cancellable = gSceneState.choiceCancelIndex != -1;
  // 8 moves the cursor one line back and 2 one line forward, each with the cursor sound.
  if (gInputState.dir4Repeat == 8) MoveCursor(-1);
  if (gInputState.dir4Repeat == 2) MoveCursor(1);
  if (gInputState.confirmPressed) {
    Close();
    PlaySe(gSystem.choiceDecideSe);
  }
  if (cancellable && gInputState.cancelPressed) {
    cursor = gSceneState.choiceCancelIndex;
    Close();
    PlaySe(gSystem.choiceCancelSe);
  }
  // Option bits 1 and 2 let the left and right keys end the choice with their own cursor values.
  if ((options & 1) != 0 && gInputState.leftPressed) {
    cursor = CHOICE_CURSOR_LEFT_KEY;
    Close();
    PlaySe(gSystem.choiceCancelSe);
  }
  if ((options & 2) != 0 && gInputState.rightPressed) {
    cursor = CHOICE_CURSOR_RIGHT_KEY;
    Close();
    PlaySe(gSystem.choiceCancelSe);
  }
}

void Game_ChoiceWindow::TakeMouse() {
  if (gSystem.windowMouseControl != 1) return;
  // The hit box uses the old layout offsets: 12 for 32-pixel chips, and a right-edge term of -9
  // for 16-pixel chips or 14 otherwise.
  const int32_t d = gChipSize * 4 / 10;
  const int32_t g = gChipSize == 16 ? -9 : 14;
  const int32_t x = gInputState.mouseX;
  const int32_t y = gInputState.mouseY;
  for (int32_t line = 0; line < gSceneState.choiceCount; ++line) {
    // A line the layout did not record cannot be hit.
    if (!HasLine(line)) continue;
    const int32_t top = windowY + 1 + d + LineTop(line);
    // The comparisons are strict, so a pointer exactly on a line's edge hits nothing.
    if (windowX - 3 + d < x && x < windowX + windowWidth + g - d && top < y && y < top + LineHeight(line)) {
      cursor = line;
      break;
    }
  }
  // A left click closes with the current cursor, whether or not the pointer is over a line.
  if (gInputState.mouseLeftPressed) {
    Close();
    PlaySe(gSystem.choiceDecideSe);
  }
  if (gSceneState.choiceCancelIndex != -1 && gInputState.mouseRightPressed) {
    cursor = gSceneState.choiceCancelIndex;
    Close();
    PlaySe(gSystem.choiceCancelSe);
  }
}

void Game_ChoiceWindow::Update() {
  // The phase steps by 3 modulo 140, so the pulse swings between 255 at phase 0 and 186 near phase
  // 69, back and forth.
  pulsePhase = (pulsePhase + PULSE_STEP) % PULSE_PERIOD;
  pulse = std::abs(pulsePhase - PULSE_PERIOD / 2) + PULSE_LOW;
  // The counter wraps at the ticks of all pictures; DrawCursor divides by the ticks per picture to
  // choose one.
  cursorCounter = (cursorCounter + 1) % (CHOICE_CURSOR_FRAME_TICKS * cursorFrames);

  // An attached choice waits for its message to be fully typed; a lone one
  // waits while a fully typed message stands on screen.
  if (gSceneState.choiceWithMessage != gSceneState.messageFullyTyped) {
    // -1 tells the scene state that no choice is active this frame.
    gSceneState.choiceCursor = -1;
    return;
  }
  if (openDelay > 0) {
    --openDelay;
    return;
  }
  bodyText.AdvanceTyping();
  // Fading in at 64 per frame reaches 255 in four frames (64, 128, 192, then clamped); fading out
  // at 60 takes five.
  if (placed && fadeIn) {
    opacity = std::min(opacity + FADE_IN_STEP, 255);
  } else {
    opacity = std::max(opacity - FADE_OUT_STEP, 0);
  }

  if (isOpen) {
    if (!bodyText.IsFullyTyped()) return;
    if (gSceneState.choiceForceClose) {
      // Option bit 4 turns a forced close into the close-request cursor value; otherwise the
      // current cursor is delivered.
      if ((gSceneState.choiceOptions & 4) != 0) cursor = CHOICE_CURSOR_CLOSE_REQUEST;
      Close();
      return;
    }
    TakeKeys();
    TakeMouse();
    gSceneState.choiceCursor = cursor;
    return;
  }

  if (!gSceneState.choiceText.empty()) {
    // The flags are set before Open, because a failed Open calls Close, which clears isOpen and
    // placed again; Place runs only on success.
    isOpen = 1;
    gSceneState.windowShowing = true;
    placed = 1;
    openDelay = CHOICE_OPEN_DELAY;
    if (Open()) Place();
    return;
  }
  // On the first frame without text after a choice, the window is hidden and the scene state told.
  if (placed) {
    placed = 0;
    gSceneState.windowShowing = false;
  }
  gSceneState.choiceCursor = -1;
}

void Game_ChoiceWindow::DrawFrame() const {
  PlatformSetBlendMode(opacity != 255 ? BLEND_MODE_ALPHA : BLEND_MODE_NONE, opacity);
  int32_t left = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  const int32_t top = windowY;
  if (NewGeometry()) {
    left = windowX - SpacingA();
    right = windowX + windowWidth + SpacingA();
    bottom = windowY + windowHeight + 2 * SpacingB();
  } else {
    // Old margins go by chip class: 32-pixel chips (class 1) widen the frame 3 pixels right and 2
    // down.
    static constexpr int32_t RIGHT_MARGIN[4] = {-8, 3, 13, 16};
    static constexpr int32_t BOTTOM_MARGIN[4] = {-10, 2, 8, 12};
    const int32_t k = ChipClass();
    left = k == 0 ? windowX - 1 : windowX;
    right = windowX + windowWidth + RIGHT_MARGIN[k];
    int32_t bottomMargin = BOTTOM_MARGIN[k];
    // Class 2 data older than 2.28 keeps a bottom margin of 2.
    if (k == 2 && gBasicData.DataVersion() < DATA_VERSION_2_28) bottomMargin = 2;
    bottom = windowY + windowHeight + bottomMargin;
  }
  DrawNineCells(left, top, right, bottom, skinCellWidth, skinCellHeight, skinCells, 1);
}

void Game_ChoiceWindow::DrawCursor() const {
  // The pulse value is passed as the blend parameter, so the cursor brightens and dims with it.
  PlatformSetBlendMode(gSystem.choiceCursorBlend + 1, pulse);
  const int32_t s = gScreenScale;
  const int32_t c = cursor;
  int32_t left = 0;
  int32_t right = 0;
  int32_t top = 0;
  int32_t bottom = 0;
  if (NewGeometry()) {
    // The margins shrink with the scale: spacing 6 at scale 2 gives m = 2, and t = 3 / scale is 0
    // from scale 4 up.
    const int32_t m = std::min(SpacingA(), 4) / s;
    const int32_t t = 3 / s;
    left = windowX - m;
    right = windowX + windowWidth + m;
    top = windowY - t + LineTop(c) + SpacingB();
    bottom = windowY + t + LineTop(c) + SpacingB() + LineHeight(c);
  } else {
    static constexpr int32_t LEFT_MARGIN[4] = {-3, -8, -8, -13};
    static constexpr int32_t RIGHT_MARGIN[4] = {-9, 3, 13, 21};
    const int32_t k = ChipClass();
    const int32_t d = gChipSize * 4 / 10;
    const int32_t e = gChipSize * 2 / 10;
    left = windowX + e + d + LEFT_MARGIN[k];
    right = windowX + windowWidth - d + RIGHT_MARGIN[k];
    top = windowY + d + LineTop(c) + (k == 0 ? 1 : 0);
    bottom = windowY + d + LineTop(c) + LineHeight(c) + 3;
  }
  // Picture p starts at cell 9p + 1, after the whole image in entry 0.
  const size_t picture = static_cast<size_t>(cursorCounter / CHOICE_CURSOR_FRAME_TICKS);
  DrawNineCells(left, top, right, bottom, cursorCellWidth, cursorCellHeight, cursorCells,
                picture * CELLS_PER_PICTURE + 1);
}

void Game_ChoiceWindow::Draw() {
  if (!placed) return;
  // The frame is drawn only while visible and only when the skin loaded.
  if (opacity != 0 && skinLoaded) DrawFrame();
  // The cursor shows once the frame has faded in, and only on a laid-out line.
  if ((fadeIn == 0 || opacity == 255) && cursor >= 0 && cursorLoaded && HasLine(cursor)) DrawCursor();
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  // The text is drawn only once the open delay has run out.
  if (openDelay <= 0) bodyText.Layout(true, 0.0, 1.0, 1.0);
}
