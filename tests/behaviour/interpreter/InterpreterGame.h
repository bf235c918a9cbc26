#pragma once
// A game folder for interpreter behaviour runs: Game.dat and CommonEvent.dat
// written by the fixture writers, the program run headless on it, and what it
// wrote read back. Commands are built with the helpers below; values leave the
// game through Print, which makes the variable store report a variable ID that
// carries the value (no variable storage is sized without a database).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/Game_BasicData.h"
#include "data/Game_CommonEvents.h"
#include "tests/support/GameRuns.h"
#include "tools/fixture/BasicDataWriter.h"
#include "tools/fixture/CommonEventWriter.h"
#include "tools/fixture/EventCommandWriter.h"
#include "tools/fixture/GameRunner.h"
#include "tools/fixture/MinimalGame.h"

namespace interpreter_game {

// Values printed by Print arrive as this base plus the value.
inline constexpr int32_t PRINT_BASE = 2050000;
inline constexpr int32_t CSELF = 1600000;  // this common event's self variable 0

using Commands = std::vector<Game_EventCommand>;

// A line at an indent.
inline Game_EventCommand Line(int32_t code, std::vector<int32_t> arguments = {}, uint8_t indent = 0,
                              std::vector<std::string> strings = {}) {
  return fixture::MakeCommand(code, std::move(arguments), std::move(strings), indent);
}

// dest = a (calculation +, b literal 0), a literal.
inline Game_EventCommand SetLiteral(int32_t dest, int32_t value, uint8_t indent = 0) {
  return Line(121, {dest, value, 0, 0x4 | 0x8}, indent);
}
// dest op= a calc b, with flags for literals given explicitly.
inline Game_EventCommand Calc(int32_t dest, int32_t a, int32_t b, int32_t assignment, int32_t calculation,
                              int32_t flags = 0, uint8_t indent = 0) {
  return Line(121, {dest, a, b, flags | (assignment << 8) | (calculation << 12)}, indent);
}

// Two lines that report the value of variable source as PRINT_BASE + value
// (for values from -50000 to 949999).
// Uses self variable 99 of the running common event as scratch.
inline Commands Print(int32_t source, uint8_t indent = 0) {
  return {Calc(CSELF + 99, source, PRINT_BASE, 0, 0, 0x8, indent),
          Line(121, {CSELF + 99, 0, 0, 0x10 | 0x4 | 0x8}, indent)};
}

// dest op= a calc b with operands read as values (IDs, or literals below 1000000).
inline Game_EventCommand Assign(int32_t dest, int32_t a, int32_t b = 0, int32_t assignment = 0, int32_t calculation = 0,
                                uint8_t indent = 0) {
  return Calc(dest, a, b, assignment, calculation, 0, indent);
}
inline Game_EventCommand AddTo(int32_t dest, int32_t value, uint8_t indent = 0) {
  return Assign(dest, value, 0, 1, 0, indent);
}

// A one-condition number branch: left comparison right (a literal); its
// case 1 label, else label and end line.
inline Game_EventCommand IfNumber(int32_t left, int32_t comparison, int32_t right, uint8_t indent = 0) {
  return Line(111, {1, left, right, comparison | 0x10}, indent);
}
inline Game_EventCommand Case(int32_t number, uint8_t indent = 0) { return Line(401, {number}, indent); }
inline Game_EventCommand ElseCase(uint8_t indent = 0) { return Line(420, {0}, indent); }
inline Game_EventCommand BranchEnd(uint8_t indent = 0) { return Line(499, {}, indent); }
inline Game_EventCommand Loop(uint8_t indent = 0) { return Line(170, {}, indent); }
inline Game_EventCommand LoopCount(int32_t count, uint8_t indent = 0) { return Line(179, {count}, indent); }
inline Game_EventCommand LoopEnd(uint8_t indent = 0) { return Line(498, {}, indent); }
inline Game_EventCommand Break(uint8_t indent = 0) { return Line(171, {}, indent); }
inline Game_EventCommand Continue(uint8_t indent = 0) { return Line(176, {}, indent); }
inline Game_EventCommand Label(const std::string& name, uint8_t indent = 0) { return Line(212, {}, indent, {name}); }
inline Game_EventCommand Jump(const std::string& name, uint8_t indent = 0) { return Line(213, {}, indent, {name}); }
inline Game_EventCommand Wait(int32_t frames, uint8_t indent = 0) { return Line(180, {frames}, indent); }
inline Game_EventCommand Quit(uint8_t indent = 0) { return Line(175, {}, indent); }
inline Game_EventCommand ReturnToTitle(uint8_t indent = 0) { return Line(174, {}, indent); }

inline void Append(Commands& list, const Commands& more) { list.insert(list.end(), more.begin(), more.end()); }

// A common event whose command list is lines plus the end line.
inline Game_CommonEvent MakeCommonEvent(std::string name, int startKind, Commands lines) {
  Game_CommonEvent event;
  event.name = std::move(name);
  event.startByte = static_cast<uint8_t>(0x20 | startKind);  // comparison "=": 0 == 0 holds
  event.conditionVariable = 0;
  event.conditionValue = 0;
  lines.push_back(Line(CMD_END_OF_LIST));
  event.commands = std::move(lines);
  return event;
}

// Writes Game.dat (at frameRate frames a second) and CommonEvent.dat into a
// fresh folder named after name.
inline std::string WriteGame(const std::string& name, const std::vector<Game_CommonEvent>& events, int frameRate = 60) {
  const std::string folder = fixture::MakeGameFolder(name);
  // The databases of the smallest game; basic data and common events are the test's own.
  fixture::WriteMinimalGame(folder);
  Game_BasicData basic;
  basic.options[BASIC_OPTION_FRAME_RATE] = static_cast<uint8_t>(frameRate);
  basic.settings[BASIC_SETTING_DATA_VERSION] = 310;
  basic.settings[BASIC_SETTING_EDITOR_VERSION] = 310;
  fixture::DataFileOptions options;
  fixture::WriteFixtureFile(folder, "Data/BasicData/Game.dat", fixture::WriteBasicDataFile(basic, options));
  Game_CommonEvents list;
  list.Resize(static_cast<int32_t>(events.size()));
  for (size_t i = 0; i < events.size(); ++i) {
    list[i] = events[i];
    list[i].id = static_cast<int32_t>(i);
  }
  fixture::WriteFixtureFile(folder, "Data/BasicData/CommonEvent.dat", fixture::WriteCommonEventFile(list, options));
  return folder;
}

struct GameRun {
  fixture::GameRunResult result;
  std::string errorLog;  // Game_ErrorLog.txt, empty when none was written
};

// Runs the game as the options say and reads its error log.
inline GameRun RunAndReadLog(fixture::GameRunOptions options, const std::string& screenshots) {
  if (!screenshots.empty()) options.environment.push_back({"GAME_TEST_SCREENSHOT", screenshots});
  GameRun run;
  run.result = fixture::RunGame(options);
  run.errorLog = fixture::ReadGameFile(options.folder, "Game_ErrorLog.txt").value_or("");
  return run;
}

// Runs the game for at most frames frames on the virtual clock, errors
// dismissed at once; screenshots as GAME_TEST_SCREENSHOT takes them.
inline GameRun RunFrames(const std::string& folder, int frames, const std::string& screenshots = "") {
  return RunAndReadLog(HeadlessRunOptions(folder, frames), screenshots);
}

// The same run answering from the input script.
inline GameRun RunScripted(const std::string& folder, int frames, const std::string& script,
                           const std::string& screenshots = "") {
  return RunAndReadLog(ScriptedRunOptions(folder, frames, script), screenshots);
}

// The reports of the error log, each as its message, location and detail.
struct LoggedReport {
  std::string message;
  std::string location;
  std::string detail;
};

inline std::vector<LoggedReport> LoggedReports(const std::string& errorLog) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < errorLog.size()) {
    size_t end = errorLog.find("\r\n", start);
    if (end == std::string::npos) end = errorLog.size();
    lines.push_back(errorLog.substr(start, end - start));
    start = end + 2;
  }
  std::vector<LoggedReport> reports;
  for (size_t i = 0; i + 3 < lines.size(); i += 4) reports.push_back({lines[i], lines[i + 1], lines[i + 2]});
  return reports;
}

// What the log shows in order: each printed value, or STEP_LIMIT_REPORT for a
// report without a detail (the step-limit report on the virtual clock).
inline constexpr int32_t STEP_LIMIT_REPORT = INT32_MIN;

inline std::vector<int32_t> LoggedEvents(const std::string& errorLog) {
  std::vector<int32_t> events;
  for (const LoggedReport& report : LoggedReports(errorLog)) {
    if (report.detail.empty()) {
      events.push_back(STEP_LIMIT_REPORT);
    } else if (report.detail.find_first_not_of("-0123456789") == std::string::npos) {
      events.push_back(std::stoi(report.detail) - PRINT_BASE);
    }
  }
  return events;
}

}  // namespace interpreter_game
