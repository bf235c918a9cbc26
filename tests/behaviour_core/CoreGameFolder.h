#pragma once
// The smallest game folder the program starts on: basic data, an empty
// common-event list and the three databases, the System DB naming the start
// position. Runs of the real program on it, headless, on the virtual clock.
#include <string>
#include <utility>
#include <vector>

#include "tools/fixture/GameRunner.h"

struct CoreGameOptions {
  std::string dataFolder = "Data";
  int32_t frameRate = 60;
  // Without it only the start map is given, and the reset point reports the
  // two missing items of the start position.
  bool startPosition = true;
};

// Writes the game into folder; false (with a test failure) when it cannot.
bool WriteCoreGame(const std::string& folder, const CoreGameOptions& options = {});

// A headless run of frames frames, error boxes answered at once, the debug
// text written to "debug.txt".
fixture::GameRunOptions CoreGameRun(const std::string& folder, int frames);

// The lines of a text, each without its CR LF; a text not ending in CR LF
// gives its last piece as a line too.
std::vector<std::string> CrLfLines(const std::string& text);
