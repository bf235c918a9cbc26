/*
 * Writes the smallest game folder the program starts on and builds the options for a headless run
 * of it. WriteCoreGame has to succeed on a folder before CoreGameRun's options are used on it.
 * CrLfLines splits the CR LF text that such a run leaves behind.
 */
#include "CoreGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/Game_BasicData.h"
#include "data/Game_CommonEvents.h"
#include "tools/fixture/BasicDataWriter.h"
#include "tools/fixture/CommonEventWriter.h"
#include "tools/fixture/DatabaseWriter.h"
#include "tools/fixture/FixtureFolder.h"

bool WriteCoreGame(const std::string& folder, const CoreGameOptions& options) {
  Game_BasicData basic;
  basic.options[BASIC_OPTION_FRAME_RATE] = static_cast<uint8_t>(options.frameRate);
  const fixture::DataFileOptions plain;
  std::string error;
  // The && chain stops at the first step that fails, so the later files are not written; error
  // holds only what the database directives report, and the file writes add nothing to it.
  const bool written =
      fixture::WriteFixtureFile(folder, "Data/BasicData/Game.dat", fixture::WriteBasicDataFile(basic, plain)) &&
      fixture::WriteFixtureFile(folder, "Data/BasicData/CommonEvent.dat",
                                fixture::WriteCommonEventFile(Game_CommonEvents(), plain)) &&
      fixture::ApplyDatabaseDirective(folder, "DataBase", error) &&
      fixture::ApplyDatabaseDirective(folder, "CDataBase", error) &&
      fixture::ApplyDatabaseDirective(folder, options.startPosition ? "SysDataBase 7 0 2 = 0" : "SysDataBase 7 0 0 = 0", error);
  EXPECT_TRUE(written) << error;
  // The folder is renamed only after every writer has used the default "Data" path, so only the
  // finished folder carries the chosen name.
  if (written && options.dataFolder != "Data") {
    std::filesystem::rename(std::filesystem::path(folder) / "Data", std::filesystem::path(folder) / options.dataFolder);
  }
  return written;
}

fixture::GameRunOptions CoreGameRun(const std::string& folder, int frames) {
  fixture::GameRunOptions options;
  options.binary = GAME_BINARY;
  options.folder = folder;
  options.environment = {{"GAME_TEST_FRAMES", std::to_string(frames)},
                         {"GAME_TEST_CLOCK", "virtual"},
                         {"GAME_TEST_DISMISS_ERRORS", "1"},
                         {"GAME_TEST_DEBUG_TEXT", "debug.txt"}};
  return options;
}

std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // For "a\r\nb" this gives "a", then start becomes 3 and no CR LF is left, so the check below
  // adds "b"; for "a\r\n" it gives only "a", because start then equals the size.
  for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}
