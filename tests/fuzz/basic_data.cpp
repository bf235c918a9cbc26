// Game.dat, read by the reset point's loader over the small game's basic data
// (tests/fuzz/SmallGameRun.h) and put in place as start-up puts it: the
// screen geometry (chip size, screen size and scale, frame rate) and the
// default fonts. A drawing size above the target's bound is only computed;
// within it, the tour of tests/fuzz/SmallGameTour.h runs, whole frames drawn
// at that size.
#include <cstdint>

#include "app/ScreenSetUp.h"
#include "core/Globals.h"
#include "data/Game_BasicData.h"
#include "platform/PlatformBackBuffer.h"
#include "presentation/FontCache.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/SmallGameRun.h"
#include "tests/fuzz/SmallGameTour.h"

namespace {

// Each frame draws the whole screen several times, and a large screen scaled
// far would take gigabytes: the bound lets 640 x 480 at a scale of 2 run
// (and 800 x 600 at a scale of 1).
constexpr int64_t FUZZ_SCREEN_MAX_PIXELS = 1280 * 960;
// After the start's frame, which enters the map: the tour's first frame,
// which shows the pictures, and one more drawn with them.
constexpr int32_t RUN_FRAMES = 2;

void Run(const uint8_t* data, size_t size) {
  fuzz::ResetSmallGameForTour();
  fuzz::WriteGameFile("Data/BasicData/Fuzzed.dat", data, size);
  if (!LoadBasicData(gDataPath + "BasicData/Fuzzed.dat", false)) return;
  const ScreenGeometry geometry = ComputeBasicDataScreenGeometry();
  if (int64_t{geometry.screenWidth} * geometry.screenHeight > FUZZ_SCREEN_MAX_PIXELS) return;
  ApplyScreenGeometry(geometry);
  PlatformResizeBackBuffer(gScreenWidth, gScreenHeight);
  SelectDefaultFonts();
  fuzz::RunSmallGameTour(RUN_FRAMES);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::RunTourInput(Run, data, size); }
