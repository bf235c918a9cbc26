#pragma once
// Shared by the text-on-screen tests: a 640 x 480 game at one frame tick with
// the fixed-pitch IPA Gothic in every face slot (half-width characters half
// an em wide, full-width ones an em), text colours in the System DB, and a
// black back buffer to draw on.
#include <gtest/gtest.h>

#include <string>

#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "data/Game_BasicData.h"
#include "data/databases/DatabaseTestSupport.h"
#include "platform/font/FontTestSupport.h"
#include "presentation/CompiledText.h"
#include "presentation/FontCache.h"
#include "presentation/TextObject.h"

inline constexpr char TEST_FACE[] = "IPAGothic";
inline constexpr int32_t LINE_SPACING = 6;          // basic-data option byte 11
inline constexpr int32_t CHOICE_LINE_SPACING = 10;  // option byte 12
inline constexpr uint32_t TEXT_WHITE = 0xFFFFFF;
inline constexpr uint32_t TEXT_RED = 0xFF0000;
inline constexpr uint32_t TEXT_GREEN = 0x00FF00;
inline constexpr uint32_t TEXT_BLUE = 0x0000FF;

// Compiled for no event, display escapes turned into code sequences.
inline std::string CompileShown(const std::string& text) { return CompileTextCodes({}, text); }

class TextTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    gBasicData.options.assign(BASIC_OPTION_COUNT, 0);
    gBasicData.options[BASIC_OPTION_CHIP_SIZE] = 32;
    gBasicData.options[11] = LINE_SPACING;
    gBasicData.options[12] = CHOICE_LINE_SPACING;
    gBasicData.settings.assign(BASIC_SETTING_COUNT, 0);
    gBasicData.settings[BASIC_SETTING_DATA_VERSION] = 310;
    gBasicData.texts.assign(BASIC_TEXT_COUNT, "");
    for (int slot = 3; slot <= 6; ++slot) gBasicData.texts[static_cast<size_t>(slot)] = TEST_FACE;
    // Their defaults read the data version above.
    gSystem = Game_System();
    gSceneState = Game_SceneState();
    // Types 0..12; type 10 names the message window's cursor (item 0, frames
    // in item 1), type 12 holds the text colours.
    for (int type = 0; type < 12; ++type) {
      AddType(gSystemDatabase, "S" + std::to_string(type), {DB_ITEM_CODE_STRING, DB_ITEM_CODE_NUMBER}, 3);
    }
    AddType(gSystemDatabase, "colours", {DB_ITEM_CODE_NUMBER, DB_ITEM_CODE_NUMBER + 1, DB_ITEM_CODE_NUMBER + 2}, 4);
    const int32_t colours[4][3] = {{255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int i = 0; i < 4; ++i) {
      gSystemDatabase.types[12].data[static_cast<size_t>(i)].numbers = {colours[i][0], colours[i][1], colours[i][2]};
    }
    SelectDefaultFonts();
    font_test::FreshCanvas(640, 480);
  }

  void TearDown() override {
    gFontCache.iconHandles.clear();
    gFontCache.Clear();
    DatabaseTest::TearDown();
  }

  // A text object holding the compiled text, restarted.
  static TextObject Text(const std::string& escaped) {
    TextObject text;
    text.sourceText = CompileShown(escaped);
    return text;
  }
};
