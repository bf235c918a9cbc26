// The string operation's text-input box in the real program: scripted text
// is typed into it and confirmed, a cancellable box is cancelled by Escape,
// a box that may not be cancelled ignores Escape and starts with the
// variable's text. Each result leaves the game in a text file.
#include <gtest/gtest.h>

#include "behaviour/interpreter/InterpreterGame.h"
#include "platform/image/ImageDecode.h"
#include "tests/support/Screenshots.h"

using namespace interpreter_game;

namespace {

constexpr int32_t AUTORUN = 1;
constexpr int32_t TEXT_INPUT = 3;
constexpr int32_t CANCELLABLE = 0x1000;
constexpr int32_t START_WITH_TEXT = 0x2000;
constexpr int32_t APPEND = 0x100;
constexpr int32_t WRITE_FILE = 0x600;
constexpr int32_t BOX_X = 150;  // 4.7 chips of 32 pixels
constexpr int32_t BOX_Y = 400;  // 12.5 chips

Game_EventCommand SetText(int32_t destination, const std::string& text) {
  return Line(122, {destination, 0}, 0, {text});
}
Game_EventCommand Input(int32_t destination, int32_t flags, int32_t length) {
  return Line(122, {destination, TEXT_INPUT | flags, length});
}
Game_EventCommand WriteFile(int32_t source, const std::string& file) {
  return Line(122, {source, WRITE_FILE}, 0, {file});
}

int32_t LitPixels(const DecodedImage& image, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  int32_t lit = 0;
  for (int32_t y = top; y < bottom && y < image.height; ++y) {
    for (int32_t x = left; x < right && x < image.width; ++x) {
      if ((image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] &
           0xFFFFFF) != 0) {
        ++lit;
      }
    }
  }
  return lit;
}

TEST(TextInputRun, ScriptedTextIsStoredEscapeCancelsAndAnUncancellableBoxWaits) {
  // Self variables 5 to 7 of the common event hold texts. Backspace takes
  // back the last character typed.
  const Commands lines = {
      Input(CSELF + 5, CANCELLABLE, 20),
      WriteFile(CSELF + 5, "typed.txt"),
      SetText(CSELF + 6, "old"),
      Input(CSELF + 6, CANCELLABLE | APPEND, 20),
      WriteFile(CSELF + 6, "cancelled.txt"),
      SetText(CSELF + 7, "Bo"),
      Input(CSELF + 7, START_WITH_TEXT, 20),
      WriteFile(CSELF + 7, "started.txt"),
      Wait(20),
      Quit(),
  };
  const std::string folder = WriteGame("text_input_run", {MakeCommonEvent("names", AUTORUN, lines)});
  const GameRun run = RunScripted(folder, 80,
                                  "10 text Alice Smithx\n12 Backspace\n14 Return\n"
                                  "24 text xyz\n28 Escape\n"
                                  "38 Escape\n40 text b\n44 Return\n",
                                  "12:typing.png,55:closed.png");
  EXPECT_FALSE(run.result.timedOut);
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
  EXPECT_EQ(fixture::ReadGameFile(folder, "typed.txt").value_or("<none>"), "Alice Smith");
  EXPECT_EQ(fixture::ReadGameFile(folder, "cancelled.txt").value_or("<none>"), "old");
  EXPECT_EQ(fixture::ReadGameFile(folder, "started.txt").value_or("<none>"), "Bob");
  EXPECT_EQ(fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or(""), "");

  // The box shows its text at its place while it is open, and nothing after.
  for (const auto& [name, open] : {std::pair{"typing.png", true}, std::pair{"closed.png", false}}) {
    const DecodedImage shot = ReadScreenshot(folder, name);
    ASSERT_FALSE(shot.pixels.empty()) << name;
    const int32_t lit = LitPixels(shot, BOX_X, BOX_Y, BOX_X + 200, BOX_Y + 30);
    if (open) {
      EXPECT_GT(lit, 20) << name;
    } else {
      EXPECT_EQ(lit, 0) << name;
    }
    EXPECT_EQ(LitPixels(shot, 0, 0, shot.width, BOX_Y - 2), 0) << name;
  }
}

}  // namespace
