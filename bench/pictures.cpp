// The per-frame update of the picture list on one core: pictures that move
// across the screen, with their timers and effect counters counted and the
// list's index rebuilt every frame.
#include <benchmark/benchmark.h>

#include "presentation/Game_Pictures.h"

namespace {

void BM_PictureUpdate(benchmark::State& state) {
  const int32_t count = static_cast<int32_t>(state.range(0));
  gPictures.Reset(true);
  PictureShowParams show;
  show.kind = PICTURE_SHOW_SHAPE;
  show.divisionX = 16;
  show.divisionY = 16;
  gPictures.ShowImageRange(1, count, "<SQUARE>", show);
  PictureMoveParams move;
  move.x = 640;
  move.y = 480;
  move.opacity = 128;
  move.frames = 1000000000;
  gPictures.MoveRange(1, count, move);
  for (auto _ : state) {
    gPictures.UpdateAll();
    benchmark::DoNotOptimize(gPictures.pictures.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
  gPictures.Reset(true);
}

}  // namespace

BENCHMARK(BM_PictureUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);
