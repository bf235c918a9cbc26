// Drawing a 40-character Japanese line with an edge from a warm glyph cache,
// as a message window draws it every frame.
#include <benchmark/benchmark.h>

#include "platform/PlatformBackBuffer.h"
#include "platform/PlatformFont.h"
#include "platform/PlatformImage.h"

namespace {

// Forty characters: kanji, kana and punctuation.
constexpr char LINE[] = "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじ";

void DrawLine(benchmark::State& state, int32_t type) {
  PlatformResizeBackBuffer(1280, 720);
  PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  const int32_t size = static_cast<int32_t>(state.range(0));
  const int32_t font = PlatformCreateFont("MS Gothic", size, 5, type, -1, 1);
  if (PlatformGetTextWidth(LINE, font) != 40 * size) state.SkipWithError("the line is not 40 full-width characters");
  PlatformDrawText(0, 100, LINE, 0xFFFFFF, 0, font);  // warms the cache
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlatformDrawText(0, 100, LINE, 0xFFFFFF, 0, font));
  }
  state.SetItemsProcessed(state.iterations() * 40);
  PlatformDeleteAllFonts();
}

void BM_JapaneseLineAntialiasedEdge(benchmark::State& state) { DrawLine(state, FONT_TYPE_ANTIALIASING_EDGE_8X8); }
void BM_JapaneseLineEdge(benchmark::State& state) { DrawLine(state, FONT_TYPE_EDGE); }

}  // namespace

BENCHMARK(BM_JapaneseLineAntialiasedEdge)->Arg(16)->Arg(24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JapaneseLineEdge)->Arg(16)->Arg(24)->Unit(benchmark::kMicrosecond);
