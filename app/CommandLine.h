#pragma once
// The command-line words the program understands: "Test_Of_Main" (test play),
// "-f FOLDER" (another data folder) and "Use_Debug_Window". Words are compared
// exactly, case included.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t COMMAND_LINE_MAX_WORDS = 50;
inline constexpr size_t COMMAND_LINE_EXAMINED_WORDS = 40;

struct CommandLineOptions {
  bool testPlay = false;
  std::string dataFolderName = "Data/";
  bool useDebugWindow = false;
};

// The words after the program's own name, at most 50.
std::vector<std::string> CommandLineWords(int argc, const char* const* argv);

// Examines the first 40 words in order. "-f" takes the next word as the data
// folder (a later "-f" wins); "-f" as the last word changes nothing.
CommandLineOptions ReadCommandLine(const std::vector<std::string>& words);

// The words joined by spaces, as kept for a restart.
std::string JoinCommandLine(const std::vector<std::string>& words);
