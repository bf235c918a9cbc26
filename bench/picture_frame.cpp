// Pictures on one core. BM_PictureFrame: a whole frame of the demo game's
// map, drawn by the map scene under a screen tone (darkened and brightened
// channels), and over it 300 pictures of 64 x 64 shown through the picture
// list, every one turned, zoomed and half transparent. BM_TurnedPictures: 100
// such pictures drawn straight through the compositor, nearest and bilinear,
// and through pixman's own bilinear transform for reference.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Game_Scene.h"
#include "bench/BenchScreen.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/GraphicCache.h"
#include "data/Game_BasicData.h"
#include "data/Game_Database.h"
#include "data/Game_TileSet.h"
#include "map/Game_Map.h"
#include "platform/PlatformBackBuffer.h"
#include "platform/PlatformImage.h"
#include "presentation/Game_Pictures.h"
#include "presentation/ScreenEffects.h"
#include "tools/fixture/GameRunner.h"
#include "tools/fixture/TempFolder.h"

namespace {

constexpr int32_t PICTURE_SIDE = 64;

// A 64 x 64 picture with an alpha gradient and colour noise, drawn by the
// compositor into a screen image.
int32_t MakePicture() {
  const int32_t screen = PlatformMakeScreenImage(PICTURE_SIDE, PICTURE_SIDE, 1);
  PlatformSetDrawScreen(screen);
  for (int32_t y = 0; y < PICTURE_SIDE; ++y) {
    for (int32_t x = 0; x < PICTURE_SIDE; x += 4) {
      PlatformSetBlendMode(BLEND_MODE_NONE, 255);
      PlatformSetBlendMode(BLEND_MODE_ALPHA, 128 + (x * 2 + y) % 128);
      PlatformDrawBox(x, y, x + 4, y + 1, PlatformGetColor(x * 7 + y, y * 5, x ^ y), 1);
    }
  }
  PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  return screen;
}

void ResetScreen(int32_t width, int32_t height) {
  ResetBackBuffer(width, height);
  gScreenWidth = width;
  gScreenHeight = height;
}

// The demo game written by the fixture tool, its map loaded as the program
// loads it; false when that failed.
bool LoadDemoMap(const std::string& folder) {
  std::ifstream file(std::string(GAME_SOURCE_DIR) + "/tools/demo/demo.fixture");
  std::stringstream description;
  description << file.rdbuf();
  if (!file || !fixture::WriteGameFromDescription(MAKE_FIXTURE_BINARY, folder, description.str())) return false;
  // The program stands in its game folder; the data files are read from there.
  std::filesystem::current_path(folder);
  gGameFolder = folder + "/";
  gDataFolderName = "Data/";
  gDataPath = gGameFolder + gDataFolderName;
  if (!LoadBasicData(gDataPath + "BasicData/Game.dat", false)) return false;
  gChipSize = 32;  // the demo's chip size
  LoadDatabases(false);
  LinkDatabases();
  ClearGraphicCache();
  gMap = Game_Map();
  return LoadTileSets(gMap.tileSets) && gMap.Setup(0);
}

void BM_PictureFrame(benchmark::State& state, int32_t width, int32_t height) {
  ResetScreen(width, height);
  fixture::TempFolder folder("bench_picture_frame_" + std::to_string(width));
  const std::filesystem::path previousFolder = std::filesystem::current_path();
  if (!LoadDemoMap(folder.Path())) {
    std::filesystem::current_path(previousFolder);
    state.SkipWithError("the demo game did not load");
    return;
  }
  const int32_t source = MakePicture();
  PlatformSaveImagePng(source, 0, 0, PICTURE_SIDE, PICTURE_SIDE, gDataPath + "Picture/p.png", 1);
  gPictures.Reset(true);
  gSystem = Game_System();
  // Red brightened, green and blue darkened: both passes of the tone.
  StartToneChange(gSystem, 30, -20, -40, 0);
  UpdateScreenEffects(gSystem);
  for (int32_t i = 0; i < 300; ++i) {
    PictureShowParams show;
    show.x = (i * 89) % width;
    show.y = (i * 47) % height;
    show.anchor = 1;
    show.opacity = 128 + (i * 13) % 100;
    show.zoomX = show.zoomY = 80 + (i % 5) * 15;
    show.angle = 100 + i * 70;
    show.flags = i % 4 == 0 ? 1 : 0;  // a quarter additive
    gPictures.ShowImageRange(i + 1, i + 1, "Picture/p.png", show);
  }
  gPictures.UpdateAll();
  {
    Game_Scene scene;
    scene.RebuildSprites();
    for (auto _ : state) {
      ++gMap.frameCounter;
      scene.UpdateLayers();
      // The frame's drawing order: the tone's darkening pass over the map
      // scene, its brightening pass, then the pictures.
      DimByColorTone(gSystem);
      scene.DrawMapScene();
      DrawAdditiveColorTone(gSystem);
      ResetDrawBrightness();
      PlatformSetDrawMode(gDrawMode);
      PlatformSetBlendMode(BLEND_MODE_NONE, 255);
      gPictures.DrawLayer(PICTURE_LAYER_NORMAL);
      benchmark::DoNotOptimize(PlatformGetBackBufferPixels().pixels);
    }
  }
  gPictures.Reset(true);
  ClearGraphicCache();
  gMap = Game_Map();
  std::filesystem::current_path(previousFolder);
  gGameFolder.clear();
  gDataPath.clear();
}

// 100 pictures turned about their centres at 640 x 480, half transparent.
template <typename Draw>
void DrawTurned(int32_t tick, Draw draw) {
  for (int32_t i = 0; i < 100; ++i) {
    draw((i * 89) % 640, (i * 47) % 480, 0.8f + (i % 5) * 0.15f, static_cast<float>((i + tick) * 0.07),
         128 + (i * 13) % 128);
  }
}

void BM_TurnedPictures(benchmark::State& state, int32_t drawMode) {
  ResetScreen(640, 480);
  const int32_t picture = MakePicture();
  PlatformSetDrawMode(drawMode);
  int32_t tick = 0;
  for (auto _ : state) {
    DrawTurned(tick++, [&](int32_t x, int32_t y, float scale, float angle, int32_t alpha) {
      PlatformSetBlendMode(BLEND_MODE_ALPHA, alpha);
      PlatformDrawImageRotated(x, y, PICTURE_SIDE / 2, PICTURE_SIDE / 2, scale, scale, angle, picture, 1);
    });
  }
}

// pixman's bilinear OVER with a constant-alpha mask on the same frame.
void BM_TurnedPicturesPixman(benchmark::State& state) {
  std::vector<uint32_t> target(640 * 480, 0xFF202020u);
  std::vector<uint32_t> pixels(PICTURE_SIDE * PICTURE_SIDE);
  for (int32_t y = 0; y < PICTURE_SIDE; ++y) {
    for (int32_t x = 0; x < PICTURE_SIDE; ++x) {
      const uint32_t a = 128 + (x * 2 + y) % 128;
      auto channel = [&](uint32_t c) { return (c & 255) * a / 255; };
      pixels[static_cast<size_t>(y * PICTURE_SIDE + x)] =
          a << 24 | channel(x * 7 + y) << 16 | channel(y * 5) << 8 | channel(static_cast<uint32_t>(x ^ y));
    }
  }
  pixman_image_t* dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, 640, 480, target.data(), 640 * 4);
  pixman_image_t* source =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, PICTURE_SIDE, PICTURE_SIDE, pixels.data(), PICTURE_SIDE * 4);
  pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  int32_t tick = 0;
  for (auto _ : state) {
    DrawTurned(tick++, [&](int32_t x, int32_t y, float scale, float angle, int32_t alpha) {
      // Target to source: undo the turn and the scale about the centre.
      const double c = std::cos(angle) / scale;
      const double s = std::sin(angle) / scale;
      const double half = PICTURE_SIDE * scale * 0.7072 + 1;
      const int32_t left = static_cast<int32_t>(x - half);
      const int32_t top = static_cast<int32_t>(y - half);
      pixman_transform_t transform;
      pixman_transform_init_identity(&transform);
      transform.matrix[0][0] = pixman_double_to_fixed(c);
      transform.matrix[0][1] = pixman_double_to_fixed(s);
      transform.matrix[0][2] = pixman_double_to_fixed(PICTURE_SIDE / 2 - c * (x - left) - s * (y - top));
      transform.matrix[1][0] = pixman_double_to_fixed(-s);
      transform.matrix[1][1] = pixman_double_to_fixed(c);
      transform.matrix[1][2] = pixman_double_to_fixed(PICTURE_SIDE / 2 + s * (x - left) - c * (y - top));
      pixman_image_set_transform(source, &transform);
      const pixman_color_t colour = {0, 0, 0, static_cast<uint16_t>(alpha * 257)};
      pixman_image_t* mask = pixman_image_create_solid_fill(&colour);
      const int32_t side = static_cast<int32_t>(2 * half);
      pixman_image_composite32(PIXMAN_OP_OVER, source, mask, dest, 0, 0, 0, 0, left, top, side, side);
      pixman_image_unref(mask);
    });
  }
  pixman_image_unref(source);
  pixman_image_unref(dest);
}

const bool registered = [] {
  benchmark::RegisterBenchmark("BM_PictureFrame/640x480", BM_PictureFrame, 640, 480)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_PictureFrame/1280x720", BM_PictureFrame, 1280, 720)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_TurnedPictures/nearest", BM_TurnedPictures, DRAW_MODE_NEAREST)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_TurnedPictures/bilinear", BM_TurnedPictures, DRAW_MODE_BILINEAR)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_TurnedPictures/pixman", BM_TurnedPicturesPixman)->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
