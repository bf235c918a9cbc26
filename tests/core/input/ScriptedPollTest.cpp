// The scripted test input through the real platform: the script's keys and
// pad inputs pass the same scan-code and pad mapping as a real keyboard and
// game controller, and the real poll reads them frame by frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/input/InputReplay.h"
#include "core/input/InputState.h"
#include "platform/PlatformInput.h"
#include "platform/PlatformTest.h"
#include "platform/PlatformWindow.h"

namespace {

struct FrameExpectation {
  bool confirm, cancel, sub, fourth;
  int dir8;
  int pov;
  uint32_t padButtons;
};

TEST(ScriptedPoll, TheScriptDrivesThePollFrameByFrame) {
  const std::filesystem::path script =
      std::filesystem::temp_directory_path() / ("input_test_script_" + std::to_string(getpid()) + ".txt");
  {
    std::ofstream out(script);
    out << "# frame keys\n"
           "2 Return\n"
           "3-4 Up Left_Shift\n"
           "5 pad1 padright\n"
           "6 pad11 Escape\n"
           "7 Lang5 Keypad_4 Keypad_2\n";
  }
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  PlatformTestSettings test;
  test.inputScriptPath = script.string();
  test.virtualClock = true;
  PlatformSetTestSettings(test);
  PlatformSetScreenMode(640, 480, 32, 60);
  ASSERT_EQ(PlatformInit(), 0);
  gInputState = InputState();
  gReplayPlaying = false;

  const FrameExpectation expected[] = {
      {false, false, false, false, 0, -1, 0},      {true, false, false, false, 0, -1, 0},
      {false, false, true, false, 8, -1, 0},       {false, false, true, false, 8, -1, 0},
      {true, false, false, false, 6, 9000, 16},     // button 1 and the d-pad's right
      {false, true, false, true, 0, -1, 1u << 14},  // the left trigger is button 11
      {false, false, false, false, 1, -1, 0},       // keypad 4 and 2; Kanji cancels only during playback
      {false, false, false, false, 0, -1, 0},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    const int frame = static_cast<int>(i) + 1;
    PlatformFlipScreen();
    ASSERT_EQ(PlatformGetFlipCount(), frame);
    PlatformProcessMessages();
    gInputState.Poll();
    const FrameExpectation& e = expected[i];
    EXPECT_EQ(gInputState.confirmHeld, e.confirm) << "frame " << frame;
    EXPECT_EQ(gInputState.cancelHeld, e.cancel) << "frame " << frame;
    EXPECT_EQ(gInputState.subHeld, e.sub) << "frame " << frame;
    EXPECT_EQ(gInputState.fourthHeld, e.fourth) << "frame " << frame;
    EXPECT_EQ(gInputState.dir8Held, e.dir8) << "frame " << frame;
    EXPECT_EQ(gInputState.padPov, e.pov) << "frame " << frame;
    EXPECT_EQ(gInputState.padButtons, e.padButtons) << "frame " << frame;
  }
  EXPECT_EQ(gInputState.padTriggerLeft, 0);  // the script's pad is a game controller
  PlatformEnd();
  PlatformSetTestSettings(PlatformTestSettings());
  std::filesystem::remove(script);
}

TEST(PlatformMouse, WheelNotchesComeFromTheMessageLoopAndAreConsumed) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  PlatformSetScreenMode(640, 480, 32, 60);
  ASSERT_EQ(PlatformInit(), 0);
  PlatformGetMouseWheel(1);
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = 2;
  event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&event);
  event.wheel.y = 3;
  event.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // natural scrolling reports the turn reversed
  SDL_PushEvent(&event);
  PlatformProcessMessages();
  EXPECT_EQ(PlatformGetMouseWheel(0), -1);
  EXPECT_EQ(PlatformGetMouseWheel(1), -1);
  EXPECT_EQ(PlatformGetMouseWheel(1), 0);
  PlatformEnd();
}

}  // namespace
