// The maker's check of a played random game, from the files the game left:
// its debug text's frame lines and its error log.
#include <set>
#include <string>
#include <vector>

#include "tests/fuzz/RandomGame.h"
#include "tools/fixture/GameRunner.h"
#include "tools/fixture/MinimalGame.h"

namespace {

// A frame line's parts between its bars: the frame and map, the player, the
// first event, the variables.
constexpr size_t PLAYER_PART = 1;
constexpr size_t EVENT_PART = 2;
constexpr size_t FRAME_LINE_PARTS = 4;

std::vector<std::string> Parts(const std::string& line) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t bar = line.find(" |"); bar != std::string::npos; bar = line.find(" |", start)) {
    parts.push_back(line.substr(start, bar - start));
    start = bar + 2;
  }
  parts.push_back(line.substr(start));
  return parts;
}

// The frame lines' parts, each line's in order.
std::vector<std::vector<std::string>> FrameLines(const std::string& debugText) {
  std::vector<std::vector<std::string>> frames;
  for (const std::string& line : fixture::CrLfLines(debugText)) {
    if (!line.starts_with(RANDOM_GAME_FRAME_LINE)) continue;
    std::vector<std::string> parts = Parts(line);
    if (parts.size() == FRAME_LINE_PARTS) frames.push_back(std::move(parts));
  }
  return frames;
}

// The map a frame line names: "frame F map M page P".
std::string MapOf(const std::vector<std::string>& frame) {
  const size_t at = frame[0].find(" map ");
  return at == std::string::npos ? std::string() : frame[0].substr(at, frame[0].find(" page ") - at);
}

std::string CheckWalk(const std::vector<std::vector<std::string>>& frames, const std::string& errorLog) {
  std::set<std::string> places;
  for (const std::vector<std::string>& frame : frames) places.insert(frame[PLAYER_PART] + "|" + frame[EVENT_PART]);
  if (places.size() == 1) {
    return "no figure changed cell or screen place in " + std::to_string(frames.size()) + " frames";
  }
  if (!errorLog.empty()) return "the walk's lines met an error: " + fixture::CrLfLines(errorLog)[0];
  return {};
}

std::string CheckStorage(const std::vector<std::vector<std::string>>& frames) {
  std::set<std::string> maps;
  for (const std::vector<std::string>& frame : frames) maps.insert(MapOf(frame));
  if (maps.size() == 1) return "the player never left the start map in " + std::to_string(frames.size()) + " frames";
  return {};
}

}  // namespace

std::string CheckPlayedGame(uint32_t seed, const std::string& folder) {
  // Random commands may quit, clear the debug text or close its window.
  if (RandomGameKindOfSeed(seed) == RandomGameKind::COMMANDS) return {};
  const std::vector<std::vector<std::string>> frames =
      FrameLines(fixture::ReadGameFile(folder, "debug.txt").value_or(""));
  if (frames.empty()) return "no frame line in the debug text";
  switch (RandomGameKindOfSeed(seed)) {
    case RandomGameKind::COMMANDS: return {};
    case RandomGameKind::WALK:
      return CheckWalk(frames, fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or(""));
    case RandomGameKind::STORAGE: return CheckStorage(frames);
  }
  return {};
}
