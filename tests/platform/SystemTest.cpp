/*
 * Tests the platform's system services: headless message boxes, the rule that picks the game
 * folder, opening targets with the desktop, the locale's language and code page, the log file,
 * resource figures and restarting the program. CurrentFolderScope and EnvironmentScope save the
 * current folder or environment variables when built and put them back when destroyed, so a test
 * that returns early through a failed ASSERT still leaves the process as it found it. The restart
 * test forks a child that starts this same test binary again. The new run is recognised by an
 * environment variable and writes its command line for the parent to compare.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/PlatformSystem.h"
#include "platform/PlatformTest.h"
#include "support/RestoreGlobals.h"
#include "tools/fixture/GameRunner.h"
#include "tools/fixture/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Runs a body with the current folder set to folder, then goes back.
class CurrentFolderScope {
 public:
  // The previous folder is read before the change, so the destructor can return to it.
  explicit CurrentFolderScope(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
  ~CurrentFolderScope() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

class EnvironmentScope {
 public:
  // A variable that was not set is saved as nullopt, so the destructor unsets it rather than
  // leaving an empty value behind.
  explicit EnvironmentScope(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  ~EnvironmentScope() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// /proc/self/cmdline holds the arguments separated by NUL bytes; the first word is the path the
// program was started with.
std::vector<std::string> ReadCommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::vector<std::string> words;
  for (std::string word; std::getline(in, word, '\0');) words.push_back(word);
  return words;
}

// Parent folders are made first, so a nested path needs no setup.
void Touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

}  // namespace

// On the dummy video driver no box can appear. PlatformMessageBox prints the title and text to
// stderr instead and returns the default answer: OK for both OK forms, YES for yes/no.
TEST(MessageBox, HeadlessBoxWritesBothLinesAndGivesTheDefaultAnswer) {
  EnvironmentScope environment({"SDL_VIDEODRIVER"});
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  struct Case {
    PlatformMessageBoxButtons buttons;
    PlatformMessageBoxAnswer answer;
  } cases[] = {{PLATFORM_MESSAGE_BOX_OK, PLATFORM_ANSWER_OK},
               {PLATFORM_MESSAGE_BOX_OK_CANCEL, PLATFORM_ANSWER_OK},
               {PLATFORM_MESSAGE_BOX_YES_NO, PLATFORM_ANSWER_YES}};
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    const PlatformMessageBoxAnswer answer = PlatformMessageBox("確認", "Line one\r\nLine two", c.buttons);
    // The text's CRLF passes through untouched; only a single newline follows the title and the
    // text.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "MessageBox: 確認\nLine one\r\nLine two\n");
    EXPECT_EQ(answer, c.answer) << "buttons " << c.buttons;
  }
}

// The program's folder is chosen only if it holds the data folder as a real directory, or a
// Data.kivo file when the data folder is "Data/". Otherwise the current folder wins. A plain file
// named Data, a folder differing only in letter case ("data"), and a data folder of another name
// all fall back to the current folder.
TEST(GameFolder, ProgramFolderWhenItHoldsTheDataElseTheCurrentFolder) {
  const fs::path root = fixture::MakeGameFolder("game_folder_rule");
  Touch(root / "withData/Game");
  fs::create_directories(root / "withData/Data");
  Touch(root / "withArchive/Game");
  Touch(root / "withArchive/Data.kivo");
  Touch(root / "withOwnData/Game");
  fs::create_directories(root / "withOwnData/MyData");
  Touch(root / "bare/Game");
  Touch(root / "dataIsFile/Game");
  Touch(root / "dataIsFile/Data");
  fs::create_directories(root / "lowerCase/data");
  // The two links cross over: one in withData names bare's program, the other in bare names
  // withData's.
  fs::create_symlink(root / "bare/Game", root / "withData/LinkToBare");
  fs::create_symlink(root / "withData/Game", root / "bare/LinkToWithData");
  fs::create_directories(root / "cwd");
  CurrentFolderScope current(root / "cwd");
  // Both strings come from current_path after the change and end in "/", matching the form
  // PlatformGetGameFolder returns. The relative cases "../withData/Game" and
  // "./../withData/./Game" must resolve against this folder and come back normalised.
  const std::string here = fs::current_path().string() + "/";
  const std::string base = fs::current_path().parent_path().string() + "/";

  struct Case {
    std::string program;
    const char* dataFolder;
    std::string expected;
  } cases[] = {
      {base + "withData/Game", "Data/", base + "withData/"},
      {"../withData/Game", "Data/", base + "withData/"},
      {"./../withData/./Game", "Data/", base + "withData/"},
      {base + "withArchive/Game", "Data/", base + "withArchive/"},
      {base + "withOwnData/Game", "MyData/", base + "withOwnData/"},
      {base + "withOwnData/Game", "Data/", here},
      {base + "bare/Game", "Data/", here},
      {base + "dataIsFile/Game", "Data/", here},
      {base + "lowerCase/Game", "Data/", here},
      // Links are not followed: the link's own folder decides.
      {base + "withData/LinkToBare", "Data/", base + "withData/"},
      {base + "bare/LinkToWithData", "Data/", here},
      {"Game", "Data/", here},
      {"", "Data/", here},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlatformGetGameFolder(c.program, c.dataFolder), c.expected) << c.program << " " << c.dataFolder;
  }
}

// Only web addresses and existing files pass. Other schemes, an argument-like "--help", a missing
// file and addresses containing a newline or escape character all return -1.
TEST(OpenWithDesktop, RefusesWhatIsNeitherAWebAddressNorAnExistingFile) {
  const char* refused[] = {"",
                           "javascript:alert(1)",
                           "file:///etc/passwd",
                           "ftp://example.com/x",
                           "--help",
                           "no_such_file.txt",
                           "https://example.com/\nsecond-line",
                           "http://example.com/\x1b[0m"};
  for (const char* target : refused) EXPECT_EQ(PlatformOpenWithDesktop(target), -1) << target;
}

// Under the test log a target the desktop would take is written down, a
// file by its absolute path, and no program starts; a refused one is not.
TEST(OpenWithDesktop, TheTestLogTakesWhatWouldOpen) {
  // The settings set below are put back when the test ends, so later tests do not run under the
  // desktop log.
  const RestoreTestSettings restoreSettings;
  const fixture::TempFolder folder("desktop_log");
  folder.Write("log.txt", "x");
  // "log.txt" resolves against this folder and is logged by its absolute path. The expected text
  // uses fs::canonical because links in the temporary folder's path are resolved too.
  const CurrentFolderScope here(folder.Path());
  PlatformTestSettings settings;
  settings.desktopLogPath = folder.Path() + "/desktop.txt";
  PlatformSetTestSettings(settings);
  EXPECT_EQ(PlatformOpenWithDesktop("log.txt"), 0);
  // An address containing a space is logged exactly as given.
  EXPECT_EQ(PlatformOpenWithDesktop("https://example.com/a b"), 0);
  EXPECT_EQ(PlatformOpenWithDesktop("no_such_file.txt"), -1);
  // The refused target adds no line, so the log holds exactly two lines.
  std::ifstream in(settings.desktopLogPath);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            fs::canonical(folder.Path()).string() + "/log.txt\nhttps://example.com/a b\n");
}

// LC_ALL, then LC_MESSAGES, then LANG: the first non-empty one decides. So "C" in LC_ALL gives
// English even with a Japanese LANG. Korean and Chinese locales keep English text but still choose
// code pages 949, 950 or 936, and no locale at all gives 1252.
TEST(SystemLanguage, FirstSetLocaleVariableDecides) {
  EnvironmentScope environment({"LC_ALL", "LC_MESSAGES", "LANG"});
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    const char* language;
    int32_t codePage;
  } cases[] = {
      {"", "", "ja_JP.UTF-8", "Japanese", 932},
      {"C", "", "ja_JP.UTF-8", "English", 1252},
      {"", "ja_JP", "en_US", "Japanese", 932},
      {"", "", "ko_KR.UTF-8", "English", 949},
      {"", "zh_TW.UTF-8", "", "English", 950},
      {"", "", "zh_CN.UTF-8", "English", 936},
      {"", "", "", "English", 1252},
  };
  for (const Case& c : cases) {
    // Variables are set to empty strings rather than unset, so the rule must treat an empty value
    // as not set.
    setenv("LC_ALL", c.all, 1);
    setenv("LC_MESSAGES", c.messages, 1);
    setenv("LANG", c.lang, 1);
    EXPECT_STREQ(PlatformGetSystemLanguage(), c.language) << c.all << "|" << c.messages << "|" << c.lang;
    EXPECT_EQ(PlatformAnsiCodePage(), c.codePage) << c.all << "|" << c.messages << "|" << c.lang;
  }
}

// Turning output on creates no file; the file appears at the first write while on. Writes made
// while off ("before", "off") are dropped, and a later write adds to the same file.
TEST(PlatformLog, WrittenOnlyWhileOnAndMadeAtTheFirstWrite) {
  const fs::path folder = fixture::MakeGameFolder("platform_log");
  CurrentFolderScope current(folder);
  PlatformWriteLog("before\n");
  PlatformSetLogOutput(1);
  EXPECT_FALSE(fs::exists(folder / "Log.txt"));
  PlatformWriteLog("起動\n");
  PlatformSetLogOutput(0);
  PlatformWriteLog("off\n");
  PlatformSetLogOutput(1);
  PlatformWriteLog("again\n");
  PlatformSetLogOutput(0);
  EXPECT_EQ(fixture::ReadGameFile(folder.string(), "Log.txt").value_or(""), "起動\nagain\n");
}

// Memory figures are only required to be positive; free disk space is at least 0 for a real folder
// and -1 for a missing one.
TEST(SystemResources, ReportValuesOrTheirFailure) {
  EXPECT_GT(PlatformAvailablePhysicalMemory(), 0u);
  EXPECT_GT(PlatformWorkingSetBytes(), 0u);
  EXPECT_GE(PlatformDiskFreeBytes(fs::temp_directory_path().string()), 0);
  EXPECT_EQ(PlatformDiskFreeBytes("/no/such/folder"), -1);
}

// The test runs twice. The parent forks a child that moves to another folder and calls
// PlatformRestartSelf, which must start this test binary again with the same arguments. The new
// run finds OUTPUT_VARIABLE set, writes its command line to the file and stops.
TEST(RestartSelf, StartsThisProgramAgainWithItsArgumentsFromAnyFolder) {
  constexpr const char* OUTPUT_VARIABLE = "PLATFORM_RESTART_TEST_OUTPUT";
  if (const char* output = std::getenv(OUTPUT_VARIABLE)) {
    // This is the restarted program: record how it was started and stop.
    std::ofstream out(output);
    for (const std::string& word : ReadCommandLine()) out << word << "\n";
    out.close();
    // _Exit skips gtest's teardown and atexit handlers, so the new run writes nothing more and
    // ends with status 0.
    std::_Exit(0);
  }
  const fs::path folder = fixture::MakeGameFolder("restart");
  const fs::path output = folder / "restarted.txt";
  const std::vector<std::string> words = ReadCommandLine();
  ASSERT_FALSE(words.empty());
  // After the child's chdir a relative start path no longer leads to the program, so the first
  // word is expected in absolute, normalised form.
  const std::string absoluteProgram = fs::absolute(words[0]).lexically_normal().string();

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv(OUTPUT_VARIABLE, output.c_str(), 1);
    // The game folder is looked up while the first word still resolves from the starting folder;
    // only then does the child move away.
    PlatformGetGameFolder(words[0], "Data/");
    // Elsewhere now: a relative start path would no longer lead to the program.
    if (chdir(folder.c_str()) != 0) std::_Exit(98);
    PlatformRestartSelf();
    // Reached only if the restart returns; exit codes 98 and 99 make a failed chdir or a failed
    // restart show up as a wrong status.
    std::_Exit(99);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::vector<std::string> expected = words;
  expected[0] = absoluteProgram;
  std::string expectedText;
  for (const std::string& word : expected) expectedText += word + "\n";
  // Every argument must come back unchanged except the first. "(none)" makes a missing output file
  // fail with a visible difference.
  EXPECT_EQ(fixture::ReadGameFile(folder.string(), "restarted.txt").value_or("(none)"), expectedText);
}
