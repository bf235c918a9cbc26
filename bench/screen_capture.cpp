// Screen captures of a 640 x 480 back buffer on one core, taken into a soft
// image as the map capture is on every game's first frame, and the first read
// of one as an image. Scenes:
//   Black    the screen of a game whose first map shows nothing
//   Scene    a third flat, a third a gradient down the screen, a third noise
//   Noise    noise everywhere: the packing gives up and keeps plain pixels
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/BenchScreen.h"
#include "platform/PlatformImage.h"

namespace {

constexpr int32_t SCREEN_WIDTH = 640;
constexpr int32_t SCREEN_HEIGHT = 480;

uint32_t Noise(int32_t x, int32_t y) { return (static_cast<uint32_t>(x * 7919 + y * 104729) * 2654435761u) >> 8; }

uint32_t ScenePixel(int32_t x, int32_t y) {
  if (x < SCREEN_WIDTH / 3) return 0x203040;
  if (x < SCREEN_WIDTH * 2 / 3) return static_cast<uint32_t>(y / 2) << 8;
  return Noise(x, y);
}

void DrawScreen(uint32_t (*rule)(int32_t, int32_t)) {
  ResetBackBuffer(SCREEN_WIDTH, SCREEN_HEIGHT);
  if (rule == nullptr) return;
  for (int32_t y = 0; y < SCREEN_HEIGHT; ++y) {
    for (int32_t x = 0; x < SCREEN_WIDTH; ++x) PlatformDrawBox(x, y, x + 1, y + 1, rule(x, y), 1);
  }
}

void RunCapture(benchmark::State& state, uint32_t (*rule)(int32_t, int32_t)) {
  DrawScreen(rule);
  const int32_t soft = PlatformMakeSoftImage(SCREEN_WIDTH, SCREEN_HEIGHT);
  for (auto _ : state) {
    PlatformCaptureScreenToSoftImage(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, soft);
    benchmark::ClobberMemory();
  }
  PlatformDeleteSoftImage(soft);
  state.SetItemsProcessed(state.iterations() * SCREEN_WIDTH * SCREEN_HEIGHT);
}

void RunFirstRead(benchmark::State& state, uint32_t (*rule)(int32_t, int32_t)) {
  DrawScreen(rule);
  const int32_t soft = PlatformMakeSoftImage(SCREEN_WIDTH, SCREEN_HEIGHT);
  PlatformCaptureScreenToSoftImage(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, soft);
  for (auto _ : state) {
    const int32_t image = PlatformCreateImageFromSoftImage(soft);
    benchmark::DoNotOptimize(image);
    PlatformDeleteImage(image);
  }
  PlatformDeleteSoftImage(soft);
  state.SetItemsProcessed(state.iterations() * SCREEN_WIDTH * SCREEN_HEIGHT);
}

void BM_CaptureBlack(benchmark::State& state) { RunCapture(state, nullptr); }
void BM_CaptureScene(benchmark::State& state) { RunCapture(state, ScenePixel); }
void BM_CaptureNoise(benchmark::State& state) { RunCapture(state, Noise); }
void BM_CaptureFirstReadScene(benchmark::State& state) { RunFirstRead(state, ScenePixel); }

}  // namespace

BENCHMARK(BM_CaptureBlack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaptureScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaptureNoise)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaptureFirstReadScene)->Unit(benchmark::kMicrosecond);
