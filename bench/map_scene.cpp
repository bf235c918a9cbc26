// One frame of the map scene on one core: three tile layers (auto-tiles
// below, base tiles and row-priority tiles above them), 100 characters with
// shadows, a distant view and an additive fog, drawn by the game scene in its
// order. Rows: 640 x 480 with 16-pixel chips, 1280 x 720 with 32-pixel chips.
#include <benchmark/benchmark.h>

#include <string>

#include "app/Game_Scene.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/GraphicCache.h"
#include "data/Game_Database.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "platform/PlatformBackBuffer.h"
#include "platform/PlatformImage.h"
#include "tests/support/RuntimeReset.h"
#include "tools/fixture/FixtureFolder.h"
#include "tools/fixture/PngWriter.h"
#include "tools/fixture/TempFolder.h"

namespace {

constexpr int32_t CHARACTERS = 100;
constexpr int32_t SHADOW_TYPE = 9;

// Writes a width x height RGBA PNG, filled cell by cell at cellW x cellH, under root's "Data/"
// folder, so the path is given relative to Data, as the game looks it up.
void WriteImage(const std::string& root, const std::string& path, int32_t width, int32_t height, int32_t cellW,
                int32_t cellH) {
  fixture::RgbaImage image = fixture::MakeRgbaImage(width, height);
  fixture::FillCells(image, cellW, cellH);
  fixture::WriteFixtureFile(root, "Data/" + path, fixture::EncodePng(image));
}

// The temporary folder is named by width, so the two captures write to different folders.
void BM_MapScene(benchmark::State& state, int32_t width, int32_t height, int32_t chip) {
  fixture::TempFolder temp("bench_map_scene_" + std::to_string(width));
  const std::string root = temp.Path();
  ResetRuntimeState();
  gGameFolder = root + "/";
  gDataFolderName = "Data/";
  // Data is read from gDataPath, which must be the same "Data/" folder that WriteImage writes
  // into.
  gDataPath = gGameFolder + gDataFolderName;
  gChipSize = chip;
  gScreenWidth = width;
  gScreenHeight = height;
  PlatformResizeBackBuffer(width, height);
  PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  ClearGraphicCache();

  WriteImage(root, "MapChip/base.png", 8 * chip, 8 * chip, chip, chip);
  // Auto-tile sheet of 3 x 5 chips in half-chip cells: for 16-pixel chips, 48 x 80 pixels with
  // 8-pixel cells.
  WriteImage(root, "MapChip/water.png", 3 * chip, 5 * chip, chip / 2, chip / 2);
  WriteImage(root, "CharaChip/walker.png", 3 * chip, 4 * chip, chip, chip);
  WriteImage(root, "CharaChip/shadow.png", 3 * chip, 4 * chip, chip, chip);
  WriteImage(root, "View/far.png", width, height, 64, 64);
  WriteImage(root, "View/fog.png", width, height, 32, 32);
  gSystemDatabase.SetTypeCount(SHADOW_TYPE + 1);
  gSystemDatabase.SetDataCount(SHADOW_TYPE, 1);
  gSystemDatabase.SetString(SHADOW_TYPE, 0, 0, "CharaChip/shadow.png");

  // A map three screens wide, auto-tiles everywhere on layer 0, base tiles on
  // every second cell of layer 1, row-priority and above tiles on layer 2.
  const int32_t mapW = 3 * width / chip;
  // For 640 x 480 with 16-pixel chips this is 120 x 90 tiles; for 1280 x 720 with 32-pixel chips
  // it is 120 x 67, since 67.5 is truncated.
  const int32_t mapH = 3 * height / chip;
  gMap.mapId = 0;
  gMap.mapData.header.width = mapW;
  gMap.mapData.header.height = mapH;
  gMap.mapData.RebuildLayers();
  // Entries 37 and 38 carry the row-priority and above-characters flags that go with the ids 5 and
  // 6 placed on layer 2.
  gMap.tileFlags.assign(32 + 64, 0);
  gMap.tileFlags[32 + 5] = TILE_FLAG_ROW_PRIORITY;
  gMap.tileFlags[32 + 6] = TILE_FLAG_ABOVE_CHARACTERS;
  gMap.baseTileImage = "MapChip/base.png";
  gMap.autoTileImages[0] = "MapChip/water.png";
  for (int32_t x = 0; x < mapW; ++x) {
    for (int32_t y = 0; y < mapH; ++y) {
      // Each of the four lower digits runs 0 to 4 and varies between neighbours. For example, x =
      // 3 and y = 1 gives 202413.
      gMap.mapData.SetTile(0, x, y, 200000 + ((x * 7 + y) % 5) * 1000 + ((x + y) % 5) * 100 + (y % 5) * 10 + x % 5);
      // Even cells get base tiles 1 to 4, and the rest get 100000, the same value as layer 2's
      // unused cells.
      gMap.mapData.SetTile(1, x, y, (x + y) % 2 == 0 ? 1 + (x * 3 + y) % 4 : 100000);
      gMap.mapData.SetTile(2, x, y, (x + 2 * y) % 7 == 0 ? 5 + (x % 2) : 100000);
    }
  }
  gMap.scrollX = 4 * width;
  gMap.scrollY = 4 * height;
  gMap.events.reserve(CHARACTERS);
  for (int32_t i = 0; i < CHARACTERS; ++i) {
    Game_Event& event = gMap.events.emplace_back();
    event.id = i + 1;
    event.through = i % 4 == 0;
    event.SetGraphic("CharaChip/walker.png");
    event.eightDirectionSheet = 0;
    event.x = 2 * (width / chip + (i * 7) % (width / chip));
    event.y = 2 * (height / chip + (i * 5) % (height / chip - 1));
    event.drawX = event.x * chip * 2;
    event.drawY = event.y * chip * 2;
    event.direction = static_cast<int16_t>(2 + 2 * (i % 4));
  }
  gSystem.systemTextA = "View/far.png";
  gSceneState.requests.distantViewChanged = true;
  gSystem.systemTextB = "View/fog.png";
  gSceneState.requests.fogChanged = true;
  gSystem.fogBlendMode = 1;
  gSystem.fogOpacity = 96;

  {
    Game_Scene scene;
    scene.RebuildSprites();
    scene.DrawMapScene();
    // After SkipWithError the timed loop runs no iterations.
    if (scene.eventSprites.empty() || scene.eventSprites[0]->shadowSlot < 0 || scene.fog.imageSlot < 0) {
      state.SkipWithError("the scene did not load its images");
    }
    for (auto _ : state) {
      ++gMap.frameCounter;
      scene.UpdateLayers();
      // Reset after UpdateLayers on every frame, so each frame draws the same view.
      scene.tileMap->drawScrollX = gMap.scrollX / 4;
      scene.tileMap->drawScrollY = gMap.scrollY / 4;
      // The scene clears the frame itself.
      scene.DrawMapScene();
      benchmark::DoNotOptimize(PlatformGetBackBufferPixels().pixels);
    }
  }
  // The scene was destroyed at the end of the block above, before the cache and globals are
  // cleared here.
  ClearGraphicCache();
  ResetRuntimeState();
  gDataPath.clear();
  gGameFolder.clear();
}

}  // namespace

BENCHMARK_CAPTURE(BM_MapScene, 640x480, 640, 480, 16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MapScene, 1280x720, 1280, 720, 32)->Unit(benchmark::kMillisecond);
