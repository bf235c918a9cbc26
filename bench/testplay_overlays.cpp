// The test-play overlays on one core. BM_TestPlayOverlays/frame_without: a
// 640 x 480 frame of three tile layers (the map scene's stand-in);
// BM_TestPlayOverlays/frame_with_debug_data: the same frame with the F8
// debug-data overlay over it, listing 100 pictures, 40 cached picture images,
// 40 cached sprite sheets and a chain of six running events. The difference
// of the two is what holding F8 costs a frame. BM_TestPlayOverlays/
// variable_viewer_lines: the F9 viewer's lines for 5,000 named variables.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/testplay/DebugDataOverlay.h"
#include "app/testplay/VariableViewer.h"
#include "bench/BenchScreen.h"
#include "core/Globals.h"
#include "core/GraphicCache.h"
#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/InterpreterFrame.h"
#include "platform/PlatformBackBuffer.h"
#include "platform/PlatformImage.h"
#include "presentation/Game_Pictures.h"
#include "presentation/PictureImageCache.h"
#include "tools/fixture/DatabaseWriter.h"

namespace {

// Frame size for every BM_Frame run. DrawMap tiles it with 32-pixel cells, so there are 640 / 32 =
// 20 columns and 480 / 32 = 15 rows.
constexpr int32_t WIDTH = 640;
constexpr int32_t HEIGHT = 480;

// Sets the back buffer and the screen globals together, so the map and the overlay both draw to
// the same 640 x 480 surface at scale 1. BM_Frame calls this before any drawing.
void ResetScreen() {
  ResetBackBuffer(WIDTH, HEIGHT);
  gScreenWidth = WIDTH;
  gScreenHeight = HEIGHT;
  gScreenScale = 1;
  gChipSize = 32;
}

// The map scene's stand-in: three layers of 32-pixel tiles of flat colours.
std::vector<int32_t> MakeTiles() {
  std::vector<int32_t> tiles;
  // The 256 x 128 sheet holds 8 x 4 = 32 cells of 32 pixels, and each cell gets its own colour.
  // For example, i = 9 lands at column 1, row 1, which is pixel (32, 32).
  const int32_t sheet = PlatformMakeScreenImage(256, 128, 1);
  PlatformSetDrawScreen(sheet);
  for (int32_t i = 0; i < 32; ++i) {
    PlatformDrawBox((i % 8) * 32, (i / 8) * 32, (i % 8) * 32 + 32, (i / 8) * 32 + 32,
                    PlatformGetColor(i * 8, 255 - i * 8, (i * 37) % 256), 1);
  }
  // Drawing goes back to the back buffer before the tiles are cut, so the later DrawMap calls land
  // on the frame and not on the sheet.
  PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  for (int32_t i = 0; i < 32; ++i) tiles.push_back(PlatformDeriveImage((i % 8) * 32, (i / 8) * 32, 32, 32, sheet));
  return tiles;
}

void DrawMap(const std::vector<int32_t>& tiles, int32_t width, int32_t height, int32_t tick) {
  PlatformSetDrawMode(DRAW_MODE_NEAREST);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  for (int32_t layer = 0; layer < 3; ++layer) {
    // The bounds use <= rather than <, so each layer draws 16 rows of 21 tiles. The extra column
    // covers the strip that the leftward shift by tick % 32 would otherwise leave empty at the
    // right edge.
    for (int32_t y = 0; y <= height / 32; ++y) {
      for (int32_t x = 0; x <= width / 32; ++x) {
        // The tile index mixes x, y and layer modulo 32 so that neighbouring cells differ. For
        // example, x = 2, y = 1, layer = 1 gives (14 + 13 + 5) % 32 = 0.
        PlatformDrawImage(x * 32 - tick % 32, y * 32, tiles[static_cast<size_t>((x * 7 + y * 13 + layer * 5) % 32)],
                          layer == 0 ? 0 : 1);
      }
    }
  }
}

// What the overlay lists: pictures, cached names and a running chain.
void FillGameState(Game_CommandList& list) {
  // The overlay's 100 pictures get the numbers 0, 3, 6 and so on up to 297.
  gPictures.Reset(false);
  for (int32_t i = 0; i < 100; ++i) {
    Game_Picture picture;
    picture.saved.number = i * 3;
    gPictures.pictures.push_back(picture);
  }
  gPictureImageCache.entries.clear();
  for (int32_t i = 0; i < 40; ++i) {
    PictureCacheEntry entry;
    entry.name = "Picture/image" + std::to_string(i) + ".png";
    gPictureImageCache.entries.push_back(entry);
    // Each of the 40 sprite-sheet names maps to index i in GraphicCache's name index, next to the
    // 40 picture-cache entries.
    GraphicCache::indexByName["CharaChip/sheet" + std::to_string(i) + ".png"] = i;
  }
  // The chain starts at the main interpreter, which is reset and then started on the list with 4
  // and -1. The loop then adds five children with common 10 to 14, each a child of the one before,
  // so the chain is six deep.
  Game_Interpreter* level = &GetMainInterpreter();
  level->Setup(false);
  level->Start(list, 4, -1);
  for (int32_t common = 10; common < 15; ++common) {
    level->children.push_back(std::make_unique<Game_Interpreter>());
    Game_Interpreter& child = *level->children.back();
    child.parent = level;
    child.Start(list, -1, common);
    level = &child;
  }
}

// Undoes FillGameState so that later benchmarks start with no pictures, no cache entries and no
// running chain.
void ClearGameState() {
  GetMainInterpreter().Setup(false);
  gPictures.pictures.clear();
  gPictureImageCache.entries.clear();
  GraphicCache::indexByName.clear();
}

// Everything before the loop is setup and is not timed. Only DrawMap, and DrawDebugDataOverlay
// when withOverlay is true, is measured in each iteration.
void BM_Frame(benchmark::State& state, bool withOverlay) {
  ResetScreen();
  // The list lives until after ClearGameState, which resets the interpreters that were started on
  // it.
  Game_CommandList list(5);
  FillGameState(list);
  const std::vector<int32_t> tiles = MakeTiles();
  int32_t tick = 0;
  for (auto _ : state) {
    // tick grows once per iteration, so the map shifts one pixel left per frame and repeats every
    // 32 frames.
    DrawMap(tiles, WIDTH, HEIGHT, tick++);
    if (withOverlay) DrawDebugDataOverlay();
  }
  ClearGameState();
}

void BM_VariableViewerLines(benchmark::State& state) {
  constexpr int32_t NAMES_TYPE = 14;
  gSystemDatabase = Game_Database();
  // SetTypeCount(24) makes type 14 exist before its 5,000 string cells are made. dataNames then
  // gives each cell the same name for BuildVariableViewerSections to list.
  gSystemDatabase.SetTypeCount(24);
  for (int32_t data = 0; data < 5000; ++data) {
    fixture::MakeDatabaseCell(gSystemDatabase, NAMES_TYPE, data, 0, DB_ITEM_KIND_STRING);
  }
  gSystemDatabase.typeDefs[NAMES_TYPE].dataNames.assign(5000, "Variable name");
  gVariables.Reset();
  size_t lines = 0;
  for (auto _ : state) {
    const std::vector<VariableViewerSection> sections = BuildVariableViewerSections();
    // Only the first section's entry count is kept. DoNotOptimize stops the whole build from being
    // optimised away.
    lines = sections[0].entries.size();
    benchmark::DoNotOptimize(lines);
  }
  // The counter reports the line count from the last iteration; every iteration builds from the
  // same data.
  state.counters["lines"] = static_cast<double>(lines);
  // Puts back an empty database and reset variables, so the 5,000 names do not carry into other
  // benchmarks.
  gSystemDatabase = Game_Database();
  gVariables.Reset();
}

// BENCHMARK_CAPTURE passes false or true as withOverlay, and Name files both runs under one group
// so they can be compared side by side.
BENCHMARK_CAPTURE(BM_Frame, frame_without, false)
    ->Name("BM_TestPlayOverlays/frame_without")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, frame_with_debug_data, true)
    ->Name("BM_TestPlayOverlays/frame_with_debug_data")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VariableViewerLines)->Name("BM_TestPlayOverlays/variable_viewer_lines")->Unit(benchmark::kMillisecond);

}  // namespace
