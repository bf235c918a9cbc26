/*
 * Tests the test-mode clock and frame counting driven by PlatformTestSettings. These are a virtual
 * clock that moves only when something waits, a frame limit that raises a close request after the
 * last counted flip, screenshots taken at chosen flips, the age of a close request, and reading
 * the settings from named variables. TestSettingsScope installs settings for one test and on exit
 * restores the defaults and calls PlatformEnd, so no test inherits another's clock, frames or
 * close request.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "platform/PlatformBackBuffer.h"
#include "platform/PlatformTest.h"
#include "platform/PlatformWindow.h"

namespace {

class TestSettingsScope {
 public:
  explicit TestSettingsScope(const PlatformTestSettings& settings) { PlatformSetTestSettings(settings); }
  ~TestSettingsScope() {
    PlatformSetTestSettings(PlatformTestSettings{});
    PlatformEnd();  // also drops a close request
  }
};

}  // namespace

// With the virtual clock, time advances only by waits and by their exact amount, so readings can
// be compared for equality.
TEST(VirtualClock, WaitsAdvanceTheCountersByExactlyWhatTheyWait) {
  PlatformTestSettings settings;
  settings.virtualClock = true;
  TestSettingsScope scope(settings);

  const int64_t start = PlatformGetTimeUs();
  EXPECT_EQ(start, PLATFORM_VIRTUAL_CLOCK_START_US);
  // Milliseconds are the microsecond count divided by 1000, truncated.
  EXPECT_EQ(PlatformGetTimeMs(), start / 1000);
  EXPECT_EQ(PlatformGetTimeUs(), start) << "reading the clock must not move it";

  EXPECT_EQ(PlatformWait(17), 0);
  EXPECT_EQ(PlatformGetTimeUs(), start + 17'000);
  EXPECT_EQ(PlatformGetTimeMs(), (start + 17'000) / 1000);

  // The frame loop's spin: until the counter is past the target.
  const int64_t target = PlatformGetTimeUs() + 16'650;
  EXPECT_EQ(PlatformSpinWaitUntilUs(target), 0);
  // The spin stops one microsecond past its target: 16,650 µs ahead leaves the clock at target +
  // 1, because the counter must be strictly past the target.
  EXPECT_EQ(PlatformGetTimeUs(), target + 1);
  EXPECT_EQ(PlatformSpinWaitUntilUs(target - 5'000), 0);
  EXPECT_EQ(PlatformGetTimeUs(), target + 1) << "a spin whose target passed waits nothing";

  // PlatformSleep takes milliseconds, so 100 adds 100,000 µs. The key wait returns 0 and the
  // negative wait moves the clock not at all.
  PlatformSleep(100);
  EXPECT_EQ(PlatformGetTimeUs(), target + 1 + 100'000);
  EXPECT_EQ(PlatformWaitKey(), 0);
  PlatformWait(-5);
  EXPECT_EQ(PlatformGetTimeUs(), target + 1 + 100'000);
}

TEST(VirtualClock, RealClockMovesOnItsOwn) {
  TestSettingsScope scope(PlatformTestSettings{});
  const int64_t start = PlatformGetTimeUs();
  EXPECT_EQ(PlatformWait(3), 0);
  // Without the virtual clock a 3 ms wait takes at least 3,000 µs of real time.
  EXPECT_GE(PlatformGetTimeUs() - start, 3'000);
}

TEST(TestFrames, CloseRequestFollowsTheLastCountedFlipAndScreenshotsTheirFrame) {
  const auto folder = std::filesystem::temp_directory_path() / ("flip_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  PlatformTestSettings settings;
  settings.frameLimit = 3;
  settings.screenshots = {{2, (folder / "two.png").string()}};
  TestSettingsScope scope(settings);
  // A 4 × 3 back buffer gives the flips a frame to count and save without a window.
  PlatformResizeBackBuffer(4, 3);

  for (int32_t frame = 1; frame <= 3; ++frame) {
    EXPECT_FALSE(PlatformIsCloseRequested()) << "before flip " << frame;
    // The screenshot for frame 2 is written during the second flip: it is absent before flips 1
    // and 2 and present before flip 3.
    EXPECT_EQ(std::filesystem::exists(folder / "two.png"), frame > 2) << "before flip " << frame;
    PlatformFlipScreen();
    EXPECT_EQ(PlatformGetFlipCount(), frame);
  }
  // The close request appears only after the third flip, the last one the limit counts.
  EXPECT_TRUE(PlatformIsCloseRequested());
  EXPECT_EQ(PlatformProcessMessages(), -1);
  EXPECT_EQ(PlatformWait(10), -1) << "the request is sticky";
  std::filesystem::remove_all(folder);
}

// A close request's age runs on the machine's clock, the test clock aside,
// from its first sighting: a second request does not start it again.
TEST(TestFrames, CloseRequestAgeRunsOnTheMachineClockFromTheFirstRequest) {
  // The age runs on the real clock, so usleep, which the virtual clock never sees, still ages the
  // request by at least 30 ms. The second request does not reset it, and PlatformEnd clears it
  // back to -1.
  PlatformTestSettings settings;
  settings.virtualClock = true;
  TestSettingsScope scope(settings);
  EXPECT_EQ(PlatformGetCloseRequestAgeMs(), -1);
  PlatformRequestClose();
  const int64_t first = PlatformGetCloseRequestAgeMs();
  EXPECT_GE(first, 0);
  usleep(30'000);
  PlatformRequestClose();
  EXPECT_GE(PlatformGetCloseRequestAgeMs(), first + 30);
  PlatformEnd();
  EXPECT_EQ(PlatformGetCloseRequestAgeMs(), -1);
}

// PlatformReadTestSettings takes a lookup function instead of reading the environment, so each
// case supplies its own values. A captureless lambda cannot capture c, so the static pointer
// current carries the case in.
TEST(TestSettings, EnvironmentIsParsed) {
  struct Case {
    const char* frames;
    const char* clock;
    const char* screenshots;
    int32_t frameLimit;
    bool virtualClock;
    std::vector<PlatformTestScreenshot> shots;
  };
  static const Case* current = nullptr;
  // Frames must be a whole number: "12abc" reads as 0, like an empty value. Only "virtual" turns
  // the clock on. Screenshot entries are comma-separated frame:path pairs; an entry without a
  // colon, with frame 0 or with an empty path is dropped, as is a trailing comma.
  const Case cases[] = {
      {"60", "virtual", "59:shot.png", 60, true, {{59, "shot.png"}}},
      {"", "", "", 0, false, {}},
      {"0", "fast", "5:a.png,x,0:b.png,7:,9:dir/c.png", 0, false, {{5, "a.png"}, {9, "dir/c.png"}}},
      {"12abc", "real", "3:x.png,", 0, false, {{3, "x.png"}}},
  };
  for (const Case& c : cases) {
    current = &c;
    const PlatformTestSettings settings = PlatformReadTestSettings([](const char* name) -> const char* {
      const std::string_view key(name);
      if (key == "GAME_TEST_FRAMES") return current->frames;
      if (key == "GAME_TEST_CLOCK") return current->clock;
      if (key == "GAME_TEST_SCREENSHOT") return current->screenshots;
      if (key == "GAME_TEST_DISMISS_ERRORS") return "1";
      if (key == "GAME_TEST_DEBUG_TEXT") return "debug.txt";
      // A number of bytes reads as the number of frames does.
      if (key == "GAME_TEST_DEBUG_TEXT_BYTES") return current->frames;
      // Unknown names return nullptr, read as unset, so inputScriptPath stays empty.
      return nullptr;
    });
    SCOPED_TRACE(std::string(c.frames) + " / " + c.clock + " / " + c.screenshots);
    EXPECT_EQ(settings.frameLimit, c.frameLimit);
    // The byte count is fed the frames string, so it must parse exactly as frameLimit does.
    EXPECT_EQ(settings.debugTextBytes, c.frameLimit);
    EXPECT_EQ(settings.virtualClock, c.virtualClock);
    ASSERT_EQ(settings.screenshots.size(), c.shots.size());
    for (size_t i = 0; i < c.shots.size(); ++i) {
      EXPECT_EQ(settings.screenshots[i].frame, c.shots[i].frame);
      EXPECT_EQ(settings.screenshots[i].path, c.shots[i].path);
    }
    EXPECT_TRUE(settings.dismissErrors);
    EXPECT_EQ(settings.debugTextPath, "debug.txt");
    EXPECT_TRUE(settings.inputScriptPath.empty());
  }
}
