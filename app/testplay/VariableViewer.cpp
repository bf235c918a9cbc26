/*
 * Draws the variables named in the system database on a shaded screen in 320-pixel columns,
 * pausing for confirm at each filled page. It runs the whole listing again, moved left, while the
 * last column lies far beyond the current offset. BuildVariableViewerSections makes the headings
 * and entry texts, and CountVariableViewerEntries counts the same entries for the page bar.
 * RunViewerPass lays the entries out and calls EndPage, which draws the bar, flips the screen and
 * waits. gViewerOffset outlives the screen unless ShowVariableViewer is asked to reset it. One
 * heldPolls counter runs through all pages, so a held button keeps turning them.
 */
#include "app/testplay/VariableViewer.h"

#include <algorithm>

#include "app/testplay/ModalScreen.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/input/InputState.h"
#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "data/Game_VariablesReport.h"
#include "data/VariableIds.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/InterpreterFrame.h"
#include "platform/PlatformFont.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformWindow.h"

namespace {

// System DB types that name what the viewer lists.
constexpr int32_t VIEWER_FIRST_SET_NAMES_TYPE = 14;
constexpr int32_t VIEWER_STRING_NAMES_TYPE = 4;
constexpr int32_t VIEWER_SYSTEM_STRING_NAMES_TYPE = 5;
constexpr int32_t VIEWER_SYSTEM_VALUE_NAMES_TYPE = 6;

// The width of one column, and also the unit that ViewerPageWidth rounds the page width to.
constexpr int32_t VIEWER_COLUMN_WIDTH = 320;
constexpr int32_t VIEWER_LINE_HEIGHT = 10;
constexpr int32_t VIEWER_SHADE_OPACITY = 190;
// A text is shown cut to this many bytes, wherever the cut falls.
constexpr size_t VIEWER_TEXT_BYTES = 32;
// A held button turns the page once held for more polls than this.
constexpr int32_t VIEWER_HELD_POLLS = 30;
// Re-runs move the listing left by this many chips at most.
constexpr int32_t VIEWER_OFFSET_CHIPS = 6;

// The horizontal shift subtracted from every x drawn in the listing; it is kept between openings.
int32_t gViewerOffset = 0;

int32_t SetCount() { return static_cast<int32_t>(gVariables.variableSets.size()); }

std::string DataName(int32_t type, int32_t data) { return gSystemDatabase.GetDataName(type, data); }

std::string Cut(std::string text) {
  if (text.size() > VIEWER_TEXT_BYTES) text.resize(VIEWER_TEXT_BYTES);
  return text;
}

void ShadeScreen() {
  PlatformSetBlendMode(BLEND_MODE_ALPHA, VIEWER_SHADE_OPACITY);
  PlatformDrawBox(0, 0, gScreenWidth, gScreenHeight, PlatformGetColor(0, 0, 0), 1);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
}

// A fresh press of confirm or the left button ends the wait; so does either
// held for more than 30 polls in a row, counted across pages. False when the
// program must quit.
bool WaitForNextPage(int32_t& heldPolls) {
  for (;;) {
    if (!PollModalScreen()) return false;
    const InputState& input = gInputState;
    if (input.confirmPressed || input.mouseLeftPressed) return true;
    if (input.confirmHeld || input.mouseLeftDown) {
      if (++heldPolls > VIEWER_HELD_POLLS) return true;
    } else {
      heldPolls = 0;
    }
    EndModalPoll();
  }
}

// x and y are the next drawing position, with y starting one line down, below the interpreter
// line. shownBeforePage and shown are the entry counts at the page's start and so far, and total
// is their whole count, for the page bar.
struct ViewerPass {
  int32_t x = 0;
  int32_t y = VIEWER_LINE_HEIGHT;
  int32_t shownBeforePage = 0;
  int32_t shown = 0;
  int32_t total = 0;
};

bool EndPage(const ViewerPass& pass, int32_t& heldPolls) {
  // The bar is drawn translucent. The blend is then set to full alpha, which the next pass's draws
  // rely on.
  PlatformSetBlendMode(BLEND_MODE_ALPHA, VIEWER_SHADE_OPACITY);
  DrawPageBar(pass.shownBeforePage, pass.shown, pass.total);
  PlatformSetBlendMode(BLEND_MODE_ALPHA, 255);
  PlatformFlipScreen();
  return WaitForNextPage(heldPolls);
}

int32_t ViewerPageWidth() {
  // This is the number of whole columns that fit, allowing up to 20 pixels of overhang, and never
  // less than one. Widths 620 and 640 give 640, while width 600 gives (620) / 320 = 1 column, so
  // 320.
  return std::max(VIEWER_COLUMN_WIDTH, VIEWER_COLUMN_WIDTH * ((WholeScreenWidth() + 20) / VIEWER_COLUMN_WIDTH));
}

// One listing from the first column; false when the program must quit.
bool RunViewerPass(int32_t& finalX, int32_t& heldPolls) {
  const int32_t pageWidth = ViewerPageWidth();
  const uint32_t white = PlatformGetColor(255, 255, 255);
  const uint32_t headingColour = PlatformGetColor(255, 255, 111);
  ShadeScreen();
  const Game_Interpreter& main = GetMainInterpreter();
  PlatformDrawText(-gViewerOffset, 0,
                   FormatTranslated(u"Ev%d CommonEv%d %d行", main.eventId, main.commonEventId, main.programCounter),
                   white);
  ViewerPass pass;
  pass.total = CountVariableViewerEntries();
  // A screen too low for even one line under the interpreter line starts in the second column, at
  // the top.
  if (gScreenHeight - 8 <= VIEWER_LINE_HEIGHT) {
    pass.x = VIEWER_COLUMN_WIDTH;
    pass.y = 0;
  }
  for (const VariableViewerSection& section : BuildVariableViewerSections()) {
    // A heading starts a new column only at 8 pixels from the bottom. Entries wrap 28 pixels from
    // the bottom, which keeps them clear of the 10-pixel page bar.
    if (pass.y >= gScreenHeight - 8) {
      pass.x += VIEWER_COLUMN_WIDTH;
      pass.y = 0;
    }
    PlatformDrawText(pass.x - gViewerOffset, pass.y, section.heading, headingColour);
    pass.y += VIEWER_LINE_HEIGHT;
    for (const std::string& entry : section.entries) {
      if (pass.y >= gScreenHeight - 28) {
        pass.x += VIEWER_COLUMN_WIDTH;
        pass.y = 0;
      }
      // Once a column would start past the page, the page is shown and waited on, and the screen
      // is shaded again over the old drawing. x then returns to 0 while y keeps its value.
      if (pass.x >= pageWidth) {
        if (!EndPage(pass, heldPolls)) return false;
        pass.shownBeforePage = pass.shown;
        ShadeScreen();
        pass.x = 0;
      }
      PlatformDrawText(pass.x - gViewerOffset, pass.y, entry, white);
      pass.y += VIEWER_LINE_HEIGHT;
      ++pass.shown;
    }
  }
  // The last page is shown even when it is only partly filled. finalX is the x of the last column
  // used, and ShowVariableViewer compares it with the offset.
  if (!EndPage(pass, heldPolls)) return false;
  finalX = pass.x;
  return true;
}

}  // namespace

std::vector<VariableViewerSection> BuildVariableViewerSections() {
  // The four sections come in a fixed order: the numeric variable sets, the string variables, the
  // system values and then the system strings.
  std::vector<VariableViewerSection> sections(4);
  sections[0].heading = Translated(u"■通常変数-----");
  for (int32_t set = 0; set < SetCount(); ++set) {
    // Each set's names come from its own database type, 14 + set. The database's data count for
    // that type, not the set's size, decides how many variables are listed.
    const int32_t type = VIEWER_FIRST_SET_NAMES_TYPE + set;
    for (int32_t data = 0; data < gSystemDatabase.GetDataCount(type); ++data) {
      // Set 1, entry 3 reads id VAR_ID_VARIABLE_BASE + VAR_ID_VARIABLE_SET_SIZE + 3.
      const int32_t id = VAR_ID_VARIABLE_BASE + VAR_ID_VARIABLE_SET_SIZE * set + data;
      sections[0].entries.push_back(
          FormatTranslated(u"■V%d-%.2i:%5d(%s)", set, data, gVariables.GetNumber(id), DataName(type, data).c_str()));
    }
  }
  sections[1].heading = Translated(u"■文字列変数---");
  for (int32_t data = 0; data < gSystemDatabase.GetDataCount(VIEWER_STRING_NAMES_TYPE); ++data) {
    // Strings are cut to VIEWER_TEXT_BYTES before formatting, which keeps one entry to about one
    // column.
    const std::string text = Cut(gVariables.GetString(VAR_ID_STRING_BASE + data));
    sections[1].entries.push_back(
        FormatTranslated(u"●S%.2i:%s(%s)", data, text.c_str(), DataName(VIEWER_STRING_NAMES_TYPE, data).c_str()));
  }
  sections[2].heading = Translated(u"■ｼｽﾃﾑ変数-----");
  for (int32_t data = 0; data < gSystemDatabase.GetDataCount(VIEWER_SYSTEM_VALUE_NAMES_TYPE); ++data) {
    const int32_t value = gVariables.GetNumber(VAR_ID_SYSTEM_VALUE_BASE + data);
    sections[2].entries.push_back(
        FormatTranslated(u"★Sys%.2i:%5d(%s)", data, value, DataName(VIEWER_SYSTEM_VALUE_NAMES_TYPE, data).c_str()));
  }
  sections[3].heading = Translated(u"■ｼｽﾃﾑ文字列(読み取り専用)---");
  for (int32_t data = 0; data < gSystemDatabase.GetDataCount(VIEWER_SYSTEM_STRING_NAMES_TYPE); ++data) {
    const std::string text = Cut(gVariables.GetString(VAR_ID_SYSTEM_STRING_BASE + data));
    sections[3].entries.push_back(FormatTranslated(u"※SysS%.2i:%s(%s)", data, text.c_str(),
                                                   DataName(VIEWER_SYSTEM_STRING_NAMES_TYPE, data).c_str()));
  }
  return sections;
}

// This counts exactly the entries that BuildVariableViewerSections makes, headings excluded, so
// the page bar's share matches what has been drawn.
int32_t CountVariableViewerEntries() {
  int32_t total = 0;
  for (int32_t set = 0; set < SetCount(); ++set) {
    total += gSystemDatabase.GetDataCount(VIEWER_FIRST_SET_NAMES_TYPE + set);
  }
  for (const int32_t type :
       {VIEWER_STRING_NAMES_TYPE, VIEWER_SYSTEM_VALUE_NAMES_TYPE, VIEWER_SYSTEM_STRING_NAMES_TYPE}) {
    total += gSystemDatabase.GetDataCount(type);
  }
  return total;
}

PageBarSpan ComputePageBarSpan(int32_t first, int32_t last, int32_t total) {
  PageBarSpan span;
  span.left = span.right = 5;
  // With nothing counted there is no share to show.
  if (total <= 0) return span;
  // The int64 width keeps first * width from overflowing. With first 30, last 60, total 120 and
  // width 630, the span runs from 162 to 320.
  const int64_t width = gScreenWidth - 10;
  span.left = static_cast<int32_t>(first * width / total + 5);
  span.right = static_cast<int32_t>(last * width / total + 5);
  return span;
}

void DrawPageBar(int32_t first, int32_t last, int32_t total) {
  PlatformDrawBox(5, gScreenHeight - 10, gScreenWidth - 5, gScreenHeight, PlatformGetColor(225, 225, 255), 0);
  const PageBarSpan span = ComputePageBarSpan(first, last, total);
  // An empty share, as with total 0 when both edges stay at 5, draws only the outline.
  if (span.right > span.left) {
    PlatformDrawBox(span.left, gScreenHeight - 10, span.right, gScreenHeight, PlatformGetColor(125, 125, 255), 1);
  }
}

void ShowVariableViewer(bool resetOffset) {
  if (!gTestPlay) return;
  // A reset starts the listing at x 0; otherwise the viewer reopens at the offset it last used.
  if (resetOffset) gViewerOffset = 0;
  BeginTestPlayView();
  int32_t heldPolls = 0;
  // The viewer runs again, moved left, while its last column lies beyond
  // the offset by more than the screen height.
  for (;;) {
    int32_t finalX = 0;
    if (!RunViewerPass(finalX, heldPolls)) return;
    // With height 480 and finalX 960, an offset of 0 runs again. At chip size 16, scale 1 and page
    // width 640, the new offset is min(960 + 96, 640 + 0) = 640, and since 640 > 480 the next pass
    // ends the loop.
    if (gViewerOffset > finalX - gScreenHeight) break;
    gViewerOffset =
        std::min(finalX + VIEWER_OFFSET_CHIPS * gChipSize * gScreenScale, ViewerPageWidth() + gViewerOffset);
  }
  // Only a normal finish restores the default font size; a quit during a pass returns earlier.
  PlatformSetDefaultFontSize(gSystem.defaultFontSize);
}
