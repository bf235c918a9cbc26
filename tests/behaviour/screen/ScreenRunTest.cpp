// The real program's frames under the screen commands: screenshots of a tone
// change, a flash and a fade transition part of the way through, with the expected pixels worked
// out from the rules (over the black screen of a game without a map scene).
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "behaviour/interpreter/InterpreterGame.h"

namespace {

using namespace interpreter_game;

constexpr int32_t AUTORUN = 1;

struct Shot {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;
  std::array<int32_t, 3> At(int32_t x, int32_t y) const {
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
  }
};

std::optional<Shot> ReadShot(const std::string& folder, const std::string& name) {
  const std::optional<std::string> bytes = fixture::ReadGameFile(folder, name);
  if (!bytes) return std::nullopt;
  png_image png;
  std::memset(&png, 0, sizeof(png));
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes->data(), bytes->size())) return std::nullopt;
  png.format = PNG_FORMAT_RGB;
  Shot shot;
  shot.width = static_cast<int32_t>(png.width);
  shot.height = static_cast<int32_t>(png.height);
  shot.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, shot.rgb.data(), 0, nullptr)) return std::nullopt;
  return shot;
}

::testing::AssertionResult Near(std::array<int32_t, 3> actual, std::array<int32_t, 3> expected) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(actual[i] - expected[i]) > 1) {
      return ::testing::AssertionFailure()
             << "got (" << actual[0] << ", " << actual[1] << ", " << actual[2] << "), expected (" << expected[0] << ", "
             << expected[1] << ", " << expected[2] << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// The lines, then a wait that never ends, so the auto-run event runs them once.
Commands Once(Commands lines) {
  Append(lines, {Loop(), Wait(1000, 1), LoopEnd()});
  return lines;
}

// Runs the game with screenshots after the given frames ("N:shotN.png").
void RunWithShots(const std::string& folder, const std::vector<int>& frames) {
  std::string shots;
  for (const int frame : frames) {
    shots += (shots.empty() ? "" : ",") + std::to_string(frame) + ":shot" + std::to_string(frame) + ".png";
  }
  const GameRun run = RunFrames(folder, frames.back() + 1, shots);
  ASSERT_EQ(run.result.exitStatus, 0) << run.result.err;
}

// The auto-run event runs its screen command in the first frame, and each
// frame's update steps the effect before the frame is drawn. The tone shows
// the value of its counter before the step (the frame drawn k-th shows
// counter total + 1 - k), the flash draws with its counter after the step
// (total - k).
TEST(ScreenRun, AToneChangeMidWay) {
  // Red 200 %, green 150 %, blue 100 %: (255, 127, 0) over 60 frames, added
  // over the black screen (no channel below 0, so nothing is dimmed).
  const std::string folder =
      WriteGame("screen_tone", {MakeCommonEvent("tone", AUTORUN, Once({Line(151, {0, 60, 200, 150, 100})}))});
  RunWithShots(folder, {20, 61, 70});
  const auto shown = [](int32_t target, int frame) {
    const int32_t counter = 62 - frame;
    return target + counter * (0 - target) / 61;
  };
  for (const int frame : {20, 61, 70}) {
    const std::optional<Shot> shot = ReadShot(folder, "shot" + std::to_string(frame) + ".png");
    ASSERT_TRUE(shot.has_value()) << frame;
    const int k = std::min(frame, 62);
    EXPECT_TRUE(Near(shot->At(320, 240), {shown(255, k), shown(127, k), 0})) << "frame " << frame;
  }
}

TEST(ScreenRun, AFlashMidWay) {
  // Red 0 %, green 200 %, blue 150 %: (-255, 255, 127) gives the colour
  // (0, 255, 255); 30 frames: counter and total 31, opacity counter * 255 / 31.
  const std::string folder =
      WriteGame("screen_flash", {MakeCommonEvent("flash", AUTORUN, Once({Line(151, {1 << 24, 30, 0, 200, 150})}))});
  RunWithShots(folder, {10, 30, 31});
  for (const int frame : {10, 30, 31}) {
    const std::optional<Shot> shot = ReadShot(folder, "shot" + std::to_string(frame) + ".png");
    ASSERT_TRUE(shot.has_value()) << frame;
    const int32_t opacity = (31 - frame) * 255 / 31;
    EXPECT_TRUE(Near(shot->At(5, 470), {0, opacity, opacity})) << "frame " << frame;
  }
}

TEST(ScreenRun, AFadeTransitionPartWay) {
  // A red screen (tone red 200 % at once) is captured and frozen; in the
  // same frame the tone goes back to none and the 40-frame fade starts. The
  // remaining count runs a step ahead: the frame after the start draws the
  // capture at 37 * 255 / 40 over the black scene, then one step less each frame.
  const std::string folder = WriteGame(
      "screen_transition", {MakeCommonEvent("fade", AUTORUN,
                                            Once({Line(151, {0, 0, 200, 100, 100}), Wait(5), Line(160, {-1, 0, 40}),
                                                  Line(161, {}), Line(151, {0, 0, 100, 100, 100}), Line(162, {})}))});
  std::vector<int> frames;
  for (int frame = 2; frame <= 50; ++frame) frames.push_back(frame);
  RunWithShots(folder, frames);
  int firstFading = 0;
  for (const int frame : frames) {
    const std::optional<Shot> shot = ReadShot(folder, "shot" + std::to_string(frame) + ".png");
    ASSERT_TRUE(shot.has_value()) << frame;
    const int32_t red = shot->At(100, 100)[0];
    if (firstFading == 0) {
      if (red == 255) continue;
      firstFading = frame;
    }
    const int32_t remaining = std::max(37 - (frame - firstFading), -1);
    const int32_t expected = remaining >= 0 ? remaining * 255 / 40 : 0;
    EXPECT_TRUE(Near(shot->At(100, 100), {expected, 0, 0})) << "frame " << frame << ", fading from " << firstFading;
  }
  ASSERT_GT(firstFading, 2);
  ASSERT_LT(firstFading, 15);
}

TEST(ScreenRun, AFrozenScreenCountsItsFramesTowardTheTestLimit) {
  // The transition is prepared and never run: the screen stays frozen, and
  // the run still ends at its frame limit, with a screenshot of a frozen frame.
  const std::string folder = WriteGame("screen_frozen", {MakeCommonEvent("freeze", AUTORUN, Once({Line(161, {})}))});
  const GameRun run = RunFrames(folder, 30, "20:frozen.png");
  EXPECT_FALSE(run.result.timedOut);
  ASSERT_EQ(run.result.exitStatus, 0) << run.result.err;
  EXPECT_TRUE(fixture::ReadGameFile(folder, "frozen.png").has_value());
}

}  // namespace
