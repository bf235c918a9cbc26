// What the running program has mapped: the libraries of fonts, movies, MIDI,
// downloads, PNG, JPEG and TIFF pictures and Ogg sounds are opened only when
// a game first needs them. (libmpg123 is opened the same way, but the sound
// server's library that SDL links maps it anyway.) Fontconfig, with its
// configuration and cache files, is loaded only when a game first needs a
// font.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/GameRuns.h"
#include "tools/fixture/GameRunner.h"
#include "tools/fixture/MinimalGame.h"

namespace {

// The process id of this test's running child program, or 0.
pid_t ChildProgram() {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string pid;
    std::string name;
    std::string state;
    pid_t parent = 0;
    if (stat >> pid >> name >> state >> parent && parent == getpid() && name == "(Game)") return std::stoi(pid);
  }
  return 0;
}

// Frames enough that the run is still going when its map is read: it ends
// by the termination signal sent after, not by itself meanwhile.
constexpr int RUN_FRAMES_UNTIL_SIGNALLED = 1000000;

// The memory map of the program once its first frame is shown.
std::string MapAtFirstFrame(const std::string& folder) {
  fixture::GameRunOptions options = HeadlessRunOptions(folder, RUN_FRAMES_UNTIL_SIGNALLED);
  options.environment.push_back({"GAME_TEST_SCREENSHOT", "1:first.png"});
  fixture::GameProcess process;
  EXPECT_TRUE(process.Start(options));
  EXPECT_TRUE(process.WaitForFile("first.png"));
  process.SendSignal(SIGSTOP);
  std::ifstream file("/proc/" + std::to_string(ChildProgram()) + "/maps");
  const std::string maps((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  process.SendSignal(SIGTERM);
  process.SendSignal(SIGCONT);
  const fixture::GameRunResult run = process.Finish();
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  return maps;
}

}  // namespace

// The first frame's screenshot maps libpng, so this looks at the libraries the
// loader opens over a whole run without one (LD_DEBUG=files lists each).
TEST(LoadedLibrariesRun, AGameWithoutTextMoviesMidiDownloadsOrPicturesMapsNoneOfTheirLibraries) {
  const std::string folder = fixture::MakeGameFolder("loaded_libraries");
  ASSERT_TRUE(fixture::WriteMinimalGame(folder));
  const std::string maps = MapAtFirstFrame(folder);
  fixture::GameRunOptions options = HeadlessRunOptions(folder, 3);
  options.environment.push_back({"LD_DEBUG", "files"});
  const fixture::GameRunResult run = fixture::RunGame(options);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  ASSERT_NE(maps.find("libSDL2"), std::string::npos) << "no memory map read";
  ASSERT_NE(run.err.find("file=libSDL2"), std::string::npos) << "no loader output read";
  for (const char* library : {"libavformat", "libavcodec", "libswscale", "libfluidsynth", "libcurl", "libtiff",
                              "libvorbisfile", "libopusfile", "libfreetype", "libfontconfig", "libjpeg"}) {
    EXPECT_EQ(maps.find(library), std::string::npos) << library << " is mapped";
  }
  for (const char* library : {"file=libpng", "file=libjpeg", "file=libfreetype", "file=libfontconfig"}) {
    EXPECT_EQ(run.err.find(library), std::string::npos) << library << " is opened";
  }
}

// Fontconfig maps the cache files of its font folders (below ".../fontconfig/")
// when it loads its configuration; the library's own file name has no such
// folder.
TEST(LoadedLibrariesRun, AStartThatDrawsNoTextLoadsNoFontConfiguration) {
  struct Case {
    const char* name;
    bool startPosition;
    bool configurationLoaded;
  } cases[] = {
      {"draws no text", true, false},
      // The reset point's error box about the missing start position is text.
      {"shows an error box", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder =
        fixture::MakeGameFolder(std::string("font_configuration_") + (c.startPosition ? "a" : "b"));
    fixture::MinimalGameOptions game;
    game.startPosition = c.startPosition;
    ASSERT_TRUE(fixture::WriteMinimalGame(folder, game));
    const std::string maps = MapAtFirstFrame(folder);
    ASSERT_NE(maps.find("libSDL2"), std::string::npos) << "no memory map read";
    EXPECT_EQ(maps.find("libfontconfig") != std::string::npos, c.configurationLoaded);
    EXPECT_EQ(maps.find("libfreetype") != std::string::npos, c.configurationLoaded);
    EXPECT_EQ(maps.find("/fontconfig/") != std::string::npos, c.configurationLoaded);
  }
}

// A font or picture library that cannot be opened (here a damaged file found
// first on the library path) fails only what needs it: the error box's text
// is not drawn and the screenshot is not written, and the run goes on.
TEST(LoadedLibrariesRun, AFontOrPictureLibraryThatCannotBeOpenedFailsOnlyItsOwnWork) {
  const std::string folder = fixture::MakeGameFolder("unopened_libraries");
  fixture::MinimalGameOptions game;
  game.startPosition = false;
  ASSERT_TRUE(fixture::WriteMinimalGame(folder, game));
  const std::filesystem::path damaged = std::filesystem::path(folder) / "damaged";
  std::filesystem::create_directory(damaged);
  for (const char* library : {GAME_SONAME_FREETYPE, GAME_SONAME_FONTCONFIG, GAME_SONAME_PNG, GAME_SONAME_JPEG}) {
    ASSERT_TRUE(std::ofstream(damaged / library) << "not a library");
  }
  fixture::GameRunOptions options = HeadlessRunOptions(folder, 3);
  options.environment.push_back({"LD_LIBRARY_PATH", damaged.string()});
  options.environment.push_back({"GAME_TEST_SCREENSHOT", "1:first.png"});
  const fixture::GameRunResult run = fixture::RunGame(options);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.err.find("GAME_TEST_SCREENSHOT: cannot write first.png"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / "first.png"));
}

// MIDI and downloads whose library cannot be opened (again a damaged file
// found first) are told, each alone: MIDI by the start-up notice, before the
// library would be opened, and a download by its failure report with the
// address.
TEST(LoadedLibrariesRun, AMidiOrDownloadLibraryThatCannotBeOpenedIsTold) {
  const std::string url = "http://127.0.0.1:1/file.txt";
  struct Case {
    const char* name;
    const char* library;
    std::string notice;  // on the error output or in the error log
    std::string detail;
  } cases[] = {
      {"midi", GAME_SONAME_FLUIDSYNTH, "GuruGuruSMF4.dll", ""},
      {"download", GAME_SONAME_CURL, "ファイル file.txt のダウンロードに失敗しました", url},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // MIDI on; a download that waits, to an address where nothing answers.
    const std::string folder = MakeDescribedGame(
        std::string("hidden_library_") + c.name,
        AutorunGameDescription("Library", "    cmd 260 2 0 0 \"" + url + "\" \"\"\n", "  option 3 1\n"));
    const std::filesystem::path damaged = std::filesystem::path(folder) / "damaged";
    std::filesystem::create_directory(damaged);
    ASSERT_TRUE(std::ofstream(damaged / c.library) << "not a library");
    fixture::GameRunOptions options = HeadlessRunOptions(folder, 100000);
    options.environment.push_back({"LD_LIBRARY_PATH", damaged.string()});
    const fixture::GameRunResult run = fixture::RunGame(options);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::string told = run.err + fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or("");
    EXPECT_NE(told.find(c.notice), std::string::npos) << told;
    EXPECT_NE(told.find(c.detail), std::string::npos) << told;
    for (const Case& other : cases) {
      if (&other == &c) continue;
      EXPECT_EQ(told.find(other.notice), std::string::npos) << told;
    }
  }
}
