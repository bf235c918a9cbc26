/*
 * Collects the program's arguments as words, reads the test-play, debug-window and data-folder
 * options from them, and joins them back into one line.
 */
#include "app/CommandLine.h"

#include <algorithm>

std::vector<std::string> CommandLineWords(int argc, const char* const* argv) {
  std::vector<std::string> words;
  // Words past the 50th are dropped before any are examined.
  for (int i = 1; i < argc && words.size() < COMMAND_LINE_MAX_WORDS; ++i) words.emplace_back(argv[i]);
  return words;
}

CommandLineOptions ReadCommandLine(const std::vector<std::string>& words) {
  CommandLineOptions options;
  // A "-f" among the first 40 words still takes its folder from the next word, even if that word
  // is past the 40th.
  const size_t examined = std::min(words.size(), COMMAND_LINE_EXAMINED_WORDS);
  for (size_t i = 0; i < examined; ++i) {
    const std::string& word = words[i];
    if (word == "Test_Of_Main") {
      options.testPlay = true;
    } else if (word == "Use_Debug_Window") {
      options.useDebugWindow = true;
    } else if (word == "-f" && i + 1 < words.size()) {
      // A folder typed with its closing separator names the same folder.
      std::string folder = words[++i];
      while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
      if (!folder.empty()) options.dataFolderName = folder + "/";
    }
  }
  return options;
}

std::string JoinCommandLine(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    line += word;
  }
  return line;
}
