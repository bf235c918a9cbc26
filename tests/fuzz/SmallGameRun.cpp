/*
 * Sets up and runs the small game for the whole-frame fuzz targets. PrepareSmallGame installs the
 * hooks and test settings, then calls WrittenFolder and Loaded, whose statics write the game and
 * read its data once per process. Before each input, ResetSmallGame restores the folder against
 * that record, releases the last run's platform objects, resets the runtime state and copies the
 * loaded data back into the globals. StartSmallGame and the frame runners then drive a Game_Scene
 * while gSceneState.runState stays RUN_STATE_RUNNING. The report handler and the cost check both
 * end a run the same way, by setting RUN_STATE_QUIT.
 */
#include "tests/fuzz/SmallGameRun.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "app/Game_Scene.h"
#include "app/ResetPoint.h"
#include "app/SystemValueHooks.h"
#include "core/ErrorReport.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/GraphicCache.h"
#include "core/Random.h"
#include "core/input/InputState.h"
#include "data/Game_BasicData.h"
#include "data/Game_Database.h"
#include "data/Game_MapData.h"
#include "data/Game_SceneStateDatabase.h"
#include "data/Game_TileSet.h"
#include "data/Game_Variables.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/InterpreterFrame.h"
#include "interpreter/PrepareCommonEvents.h"
#include "interpreter/ProcessingLocation.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "map/MapCharacterInfo.h"
#include "map/MapPictureLink.h"
#include "platform/PlatformBackBuffer.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformSound.h"
#include "platform/PlatformTest.h"
#include "presentation/Game_Pictures.h"
#include "presentation/Game_ScreenMask.h"
#include "presentation/ScreenTransition.h"
#include "presentation/SoundManager.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/RunCost.h"
#include "tests/support/RuntimeReset.h"
#include "tools/fixture/SmallGame.h"

namespace fuzz {
namespace {

constexpr int32_t REPORT_LIMIT = 16;
// The same seed is set at every reset (Random with RANDOM_SET_SEED), so each input sees the same
// random sequence.
constexpr int32_t RUN_SEED = 12345;
// A quarter of the usual screen: each frame draws all of it several times.
constexpr int32_t SCREEN_WIDTH = 320;
constexpr int32_t SCREEN_HEIGHT = 240;

// Kept from PrepareSmallGame so that every rewrite of the folder writes the same events.
Game_CommonEvents gGameCommonEvents;
int32_t gReports = 0;

void EndRunOnReportFlood(const std::string&, const std::string&, const std::string&) {
  // With a limit of 16, the 17th report quits the run. So does any report that comes once
  // gCommandStepCount has passed INTERPRETER_STEP_LIMIT, and the count is then pinned at the
  // limit.
  if (++gReports <= REPORT_LIMIT && gCommandStepCount <= INTERPRETER_STEP_LIMIT) return;
  gSceneState.runState = RUN_STATE_QUIT;
  gCommandStepCount = INTERPRETER_STEP_LIMIT;
}

void WriteSmallGame() {
  // Without the written game there is nothing to run, so the process aborts.
  if (!fixture::WriteSmallGame(GameFolder(), gGameCommonEvents)) std::abort();
}

// The files of the game folder with their write times.
using FolderState = std::map<std::filesystem::path, std::filesystem::file_time_type>;

FolderState ReadFolderState() {
  FolderState state;
  std::error_code ec;
  // An iterator error stops the walk, and the state read so far is returned.
  for (auto it = std::filesystem::recursive_directory_iterator(GameFolder(), ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Folders change their times when a run adds a file to them and it goes.
    state[it->path()] = it->is_directory(ec) ? std::filesystem::file_time_type() : it->last_write_time(ec);
  }
  return state;
}

const FolderState& WrittenFolder() {
  // The lambda runs only on the first call, so the game is written and its times are recorded
  // once.
  static const FolderState written = [] {
    WriteSmallGame();
    return ReadFolderState();
  }();
  return written;
}

void RestoreGameFolder() {
  const FolderState& written = WrittenFolder();
  const FolderState now = ReadFolderState();
  // A recorded file that has gone leaves fewer entries than the record, which forces a rewrite
  // even if every remaining time matches.
  bool changed = now.size() < written.size();
  for (const auto& [path, time] : now) {
    const auto it = written.find(path);
    if (it == written.end()) {
      std::error_code ec;
      // A path absent from the record was added by a run. It is removed with its contents, and any
      // error is ignored.
      std::filesystem::remove_all(path, ec);
    } else if (it->second != time) {
      changed = true;
    }
  }
  // Any changed or missing file has the whole game written again.
  if (changed) WriteSmallGame();
}

// Everything the last run made on the platform goes, as at the reset point.
void ReleaseLastRun() {
  gPictures.Reset(true);
  ReleaseScreenGraphics(gSceneState);
  ClearGraphicCache();
  PlatformDeleteAllImages(0);
  PlatformDeleteAllSoftImages();
  gScreenMask.Clear();
  PlatformDeleteAllSounds(0);
  // A default SoundManager replaces the old one, and PrepareSystemDatabase sizes its tables again
  // at the reset.
  gSoundManager = SoundManager();
}

// The game's data as the reset point reads it, read once.
struct LoadedData {
  Game_BasicData basicData;
  Game_Database systemDatabase;
  Game_Database userDatabase;
  Game_Database variableDatabase;
  Game_DatabaseFileForm variableDbFileForm;
  std::vector<std::vector<int32_t>> variableDbItemKinds;
  std::vector<std::vector<int32_t>> variableDbItemDefaults;
  std::vector<int32_t> variableDbDataCounts;
  Game_TileSetList tileSets;
};

const LoadedData& Loaded() {
  static const LoadedData loaded = [] {
    // The loaders fill the globals. Their values are copied out so that each reset can copy them
    // back without reading a file.
    LoadBasicData(gDataPath + "BasicData/Game.dat", false);
    LoadDatabases(false);
    Game_TileSetList tileSets;
    LoadTileSets(tileSets);
    return LoadedData{
        gBasicData,           gSystemDatabase,         gUserDatabase,         gVariableDatabase, gVariableDbFileForm,
        gVariableDbItemKinds, gVariableDbItemDefaults, gVariableDbDataCounts, tileSets};
  }();
  return loaded;
}

// What the databases in place are linked to and sized by: the sound tables
// follow the System DB.
void PrepareSystemDatabase() {
  // Runs after every change of the System DB, both at reset and in ReplaceSmallGameSystemDatabase.
  LinkDatabases();
  gSoundManager.ResizeTables();
  SetupFileSoundSlots(gSceneState);
}

// A frame past a cost bound (RunCost.h) ends the run, as a closed window
// ends the game.
void RunFrames(Game_Scene& scene, int32_t frames, bool drawn) {
  // frames is only an upper bound: the loop stops as soon as a report or the cost check leaves
  // RUN_STATE_RUNNING.
  for (int32_t frame = 0; frame < frames && gSceneState.runState == RUN_STATE_RUNNING; ++frame) {
    const int64_t start = ThreadProcessorNanoseconds();
    // The difference from this value after UpdateFrame gives the step budgets spent in this frame
    // alone.
    const int64_t budgetsBefore = gStepBudgetsSpent;
    gInputState.Poll();
    scene.pacing.drawThisFrame = drawn;
    scene.UpdateFrame();
    if (!CheckFrameCost(start, gStepBudgetsSpent - budgetsBefore)) gSceneState.runState = RUN_STATE_QUIT;
  }
}

}  // namespace

// Must run before the first ResetSmallGame. gGameCommonEvents has to be set before WrittenFolder
// writes the game.
void PrepareSmallGame(const Game_CommonEvents& commonEvents) {
  gGameCommonEvents = commonEvents;
  InstallProcessingLocation();
  InstallInterpreterMapLinks();
  InstallMapCharacterInfo();
  InstallMapPictureLink();
  InstallSystemValueHooks();
  // Reports go to EndRunOnReportFlood rather than being painted.
  SetErrorBoxPainter(EndRunOnReportFlood);
  PlatformTestSettings test;
  test.dismissErrors = true;
  test.virtualClock = true;
  test.soundFontPath = "none";
  PlatformSetTestSettings(test);
  // These are called only for their one-time effect.
  WrittenFolder();
  Loaded();
}

void ResetSmallGame(int32_t dataVersion, const Game_CommonEvents& commonEvents, int32_t screenScale) {
  // The folder and the platform objects are dealt with before the runtime state is reset.
  RestoreGameFolder();
  ReleaseLastRun();
  ResetRuntimeState();
  gReports = 0;
  gScreenScale = screenScale;
  // At screen scale 2 this gives a 640 x 480 back buffer.
  gScreenWidth = SCREEN_WIDTH * screenScale;
  gScreenHeight = SCREEN_HEIGHT * screenScale;
  PlatformResizeBackBuffer(gScreenWidth, gScreenHeight);
  gInsertedCommonFiles.clear();
  gLoadedThisFrame = false;
  gTextInputOpen = 0;
  Random(RANDOM_SET_SEED, RUN_SEED);

  const LoadedData& loaded = Loaded();
  gBasicData = loaded.basicData;
  // The data version is the only field changed from the loaded data, for example 310 for the tour.
  // It is cast to int16_t.
  gBasicData.settings[BASIC_SETTING_DATA_VERSION] = static_cast<int16_t>(dataVersion);
  gSystemDatabase = loaded.systemDatabase;
  gUserDatabase = loaded.userDatabase;
  gVariableDatabase = loaded.variableDatabase;
  gVariableDbFileForm = loaded.variableDbFileForm;
  gVariableDbItemKinds = loaded.variableDbItemKinds;
  gVariableDbItemDefaults = loaded.variableDbItemDefaults;
  gVariableDbDataCounts = loaded.variableDbDataCounts;
  gMap.tileSets = loaded.tileSets;
  // These are the caller's events, not gGameCommonEvents. The name index is rebuilt for this list.
  gCommonEvents = commonEvents;
  RebuildCommonEventNameIndex(gCommonEvents);
  PrepareSystemDatabase();
  // A fresh variable store is made last, once the databases are in place and linked.
  gVariables = Game_Variables();
}

void ReplaceSmallGameSystemDatabase(const Game_Database& systemDatabase) {
  gSystemDatabase = systemDatabase;
  PrepareSystemDatabase();
}

bool HoldsATileBelowZero(const Game_MapData& map) {
  // Returns true if any layer holds any negative tile. A map with no layers gives false.
  return std::ranges::any_of(map.layers, [](const std::vector<int32_t>& layer) {
    return std::ranges::any_of(layer, [](int32_t tile) { return tile < 0; });
  });
}

void StartSmallGame(Game_Scene& scene) {
  // Sets system values 1 through 4 to -1 before the start.
  for (int32_t value = 1; value <= 4; ++value) gVariables.SetSystemValue(value, -1);
  gPlayer.SetGraphic(fixture::SMALL_GAME_CHARACTER);
  gPlayer.ApplyBasicSettings();
  RemakeScreenGraphics(gSceneState);
  RequestStartTransfer();
  PrepareCommonEvents();
  GetMainInterpreter().Setup(true);
  PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  scene.ResetWindows();
  // Set last so that RunFrames runs at all: any other state makes its loop end at once.
  gSceneState.runState = RUN_STATE_RUNNING;
  // This first drawn frame takes up the start transfer requested above.
  RunSmallGameFrames(scene, 1);
}

void RunSmallGameFrames(Game_Scene& scene, int32_t frames) { RunFrames(scene, frames, true); }

void RunSmallGameUpdates(Game_Scene& scene, int32_t frames) { RunFrames(scene, frames, false); }

}  // namespace fuzz
