// The message window's per-frame work: the draw layout of a full four-line
// message of 160 mixed-script characters with edges (fonts and glyphs warm),
// and the update of one typing frame.
#include <benchmark/benchmark.h>

#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "data/Game_BasicData.h"
#include "data/Game_Database.h"
#include "platform/PlatformBackBuffer.h"
#include "platform/PlatformImage.h"
#include "presentation/CompiledText.h"
#include "presentation/FontCache.h"
#include "presentation/Game_MessageWindow.h"
#include "tests/support/RuntimeReset.h"

namespace {

// Four lines of 40 characters: Latin, kana, kanji and punctuation mixed.
constexpr char MESSAGE[] =
    "\\E\\c[1]Hello, traveller! ようこそ、この町へ。Welcome!!\n"
    "\\c[0]今日は良い天気ですね。The sun is warm today...\n"
    "宿屋は北に、武器屋は南にあります。Go and see. OK\n"
    "Press Enter to continue. 次へ進んでください。Bye!";

void SetUpGame() {
  ResetRuntimeState();
  gBasicData.options.assign(BASIC_OPTION_COUNT, 0);
  gBasicData.options[BASIC_OPTION_CHIP_SIZE] = 32;
  gBasicData.options[11] = 6;
  gBasicData.settings.assign(BASIC_SETTING_COUNT, 0);
  gBasicData.settings[BASIC_SETTING_DATA_VERSION] = 310;
  gBasicData.texts.assign(BASIC_TEXT_COUNT, "");
  for (int slot = 3; slot <= 6; ++slot) gBasicData.texts[static_cast<size_t>(slot)] = "IPAGothic";
  // Their defaults read the data version above.
  gSystem = Game_System();
  gSceneState = Game_SceneState();
  // Text colours: System DB type 12, white and yellow.
  gSystemDatabase.types.resize(13);
  gSystemDatabase.typeDefs.resize(13);
  Game_DatabaseType& colours = gSystemDatabase.types[12];
  colours.itemCodes = {DB_ITEM_CODE_NUMBER, DB_ITEM_CODE_NUMBER + 1, DB_ITEM_CODE_NUMBER + 2};
  colours.data = {Game_DatabaseData{{255, 255, 255}, {}}, Game_DatabaseData{{255, 220, 80}, {}}};
  SelectDefaultFonts();
  PlatformResizeBackBuffer(640, 480);
  PlatformSetDrawScreen(DRAW_SCREEN_BACK);
}

std::string CompiledMessage() { return CompileTextCodes({}, MESSAGE); }

void BM_MessageDraw(benchmark::State& state) {
  SetUpGame();
  TextObject text;
  text.sourceText = CompiledMessage();
  text.showAll = 1;
  text.originX = 16;
  text.originY = 304;
  text.Layout(false, 0.0, 1.0, 1.0);
  text.Layout(true, 0.0, 1.0, 1.0);  // fonts made, glyphs cached
  for (auto _ : state) {
    text.Layout(true, 0.0, 1.0, 1.0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 160);
  if (!text.IsFullyTyped()) state.SkipWithError("the message was not drawn whole");
}

void BM_MessageTyping(benchmark::State& state) {
  SetUpGame();
  const std::string message = CompiledMessage();
  Game_MessageWindow window;
  gSceneState.messageText = message;
  window.Update();  // opens
  window.Update();  // placed
  for (auto _ : state) {
    window.Update();
    if (gSceneState.messageFullyTyped) {
      state.PauseTiming();
      window.Close();
      gSceneState.messageText = message;
      window.Update();
      window.Update();
      state.ResumeTiming();
    }
  }
}

}  // namespace

BENCHMARK(BM_MessageDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MessageTyping)->Unit(benchmark::kMicrosecond);
