// Event command lists made from the input (see CommandInput.h), run by the
// main interpreter for a few whole frames of the game screen on a small game:
// what the commands set up (pictures, screen effects, map characters, sounds)
// is updated and drawn into the back buffer as the program does. Every input
// starts from the reset state, and from the game folder as it was written.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "app/Game_Scene.h"
#include "app/SystemValueHooks.h"
#include "core/ErrorReport.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/GraphicCache.h"
#include "core/Random.h"
#include "data/Game_BasicData.h"
#include "data/Game_CommonEvents.h"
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
#include "tests/fuzz/CommandInput.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/RuntimeReset.h"
#include "tools/fixture/FixtureFolder.h"
#include "tools/fixture/MapWriter.h"
#include "tools/fixture/MinimalGame.h"
#include "tools/fixture/PngWriter.h"
#include "tools/fixture/SoundWriter.h"

namespace {

constexpr int32_t RUN_FRAMES = 10;
// More reports than this end the run, as a closed window ends the game.
constexpr int32_t RUN_REPORT_LIMIT = 16;
constexpr int32_t NORMAL_VARIABLES = 200;
constexpr int32_t STRING_VARIABLES = 20;
constexpr int32_t MAP_EVENTS = 4;
constexpr int32_t CHIP = 32;
constexpr int32_t RUN_SEED = 12345;
constexpr int32_t DATA_VERSION_NEW = 310;
constexpr int32_t DATA_VERSION_OLD = 200;
constexpr int32_t START_POSITION_TYPE = 7;
constexpr int32_t SHADOW_TYPE = 9;
// A quarter of the usual screen: each frame draws all of it several times.
constexpr int32_t SCREEN_WIDTH = 320;
constexpr int32_t SCREEN_HEIGHT = 240;

int32_t gReports = 0;

// Reports answer themselves; one that finds the frame's step budget spent
// ends the run, so that a list looping without a wait costs one frame.
void EndRunOnReportFlood(const std::string&, const std::string&, const std::string&) {
  if (++gReports <= RUN_REPORT_LIMIT && gCommandStepCount <= INTERPRETER_STEP_LIMIT) return;
  gSceneState.runState = RUN_STATE_QUIT;
  gCommandStepCount = INTERPRETER_STEP_LIMIT;
}

// The start map with events standing apart, each showing the character image.
fixture::Bytes StartMapWithEvents() {
  Game_MapData map;
  map.RebuildLayers();
  map.layers[0].assign(map.layers[0].size(), 0);
  for (int32_t i = 0; i < MAP_EVENTS; ++i) {
    Game_MapEventData& event = map.events.emplace_back();
    event.id = i;
    event.x = 2 + 3 * i;
    event.y = 2 + 2 * i;
    event.pages[0].graphic.fileName = COMMAND_RUN_CHARACTER;
  }
  map.header.eventCount = MAP_EVENTS;
  return fixture::WriteMapFile(map, fixture::DataFileOptions());
}

// The files of the game folder with their write times; what a run adds is
// removed and a changed file written anew.
using FolderState = std::map<std::filesystem::path, std::filesystem::file_time_type>;

FolderState ReadFolderState() {
  FolderState state;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(fuzz::GameFolder(), ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Folders change their times when a run adds a file to them and it goes.
    state[it->path()] = it->is_directory(ec) ? std::filesystem::file_time_type() : it->last_write_time(ec);
  }
  return state;
}

void WriteRunGame() {
  const std::string& folder = fuzz::GameFolder();
  fixture::RgbaImage picture = fixture::MakeRgbaImage(3 * CHIP, 4 * CHIP);
  fixture::FillCells(picture, CHIP, CHIP);
  const bool written =
      fixture::WriteMinimalGame(folder) &&
      fixture::WriteFixtureFile(folder, "Data/MapData/Map000.mps", StartMapWithEvents()) &&
      fixture::WriteFixtureFile(folder, std::string("Data/") + COMMAND_RUN_PICTURE, fixture::EncodePng(picture)) &&
      fixture::WriteFixtureFile(folder, std::string("Data/") + COMMAND_RUN_CHARACTER, fixture::EncodePng(picture)) &&
      fixture::WriteFixtureFile(folder, std::string("Data/") + COMMAND_RUN_MUSIC,
                                fixture::MakeWav(fixture::SineSignal(440.0, 0.05, 0.5, 8000))) &&
      fixture::WriteFixtureFile(folder, std::string("Data/") + COMMAND_RUN_SOUND,
                                fixture::MakeWav(fixture::SineSignal(880.0, 0.02, 0.5, 8000)));
  if (!written) std::abort();
}

const FolderState& WrittenFolder() {
  static const FolderState written = [] {
    WriteRunGame();
    return ReadFolderState();
  }();
  return written;
}

void RestoreGameFolder() {
  const FolderState& written = WrittenFolder();
  const FolderState now = ReadFolderState();
  bool changed = now.size() < written.size();
  for (const auto& [path, time] : now) {
    const auto it = written.find(path);
    if (it == written.end()) {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    } else if (it->second != time) {
      changed = true;
    }
  }
  if (changed) WriteRunGame();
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
  gSoundManager = SoundManager();
}

// The game's data as the reset point reads it, read once: every run starts
// from copies, with the run's lines as common event 0 (and 1).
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
    LoadBasicData(gDataPath + "BasicData/Game.dat", false);
    LoadDatabases(false);
    // The characters' shadows are the character image.
    gSystemDatabase.SetTypeCount(std::max(gSystemDatabase.GetTypeCount(), SHADOW_TYPE + 1));
    gSystemDatabase.SetDataCount(SHADOW_TYPE, 1);
    gSystemDatabase.SetString(SHADOW_TYPE, 0, 0, COMMAND_RUN_CHARACTER);
    Game_TileSetList tileSets;
    LoadTileSets(tileSets);
    return LoadedData{
        gBasicData,           gSystemDatabase,         gUserDatabase,         gVariableDatabase, gVariableDbFileForm,
        gVariableDbItemKinds, gVariableDbItemDefaults, gVariableDbDataCounts, tileSets};
  }();
  return loaded;
}

void SetUpGame(const Game_CommandList& lines, uint8_t runOptions) {
  ResetRuntimeState();
  gScreenWidth = SCREEN_WIDTH;
  gScreenHeight = SCREEN_HEIGHT;
  PlatformResizeBackBuffer(SCREEN_WIDTH, SCREEN_HEIGHT);
  gInsertedCommonFiles.clear();
  gLoadedThisFrame = false;
  gTextInputOpen = 0;
  Random(RANDOM_SET_SEED, RUN_SEED);

  const LoadedData& loaded = Loaded();
  gBasicData = loaded.basicData;
  const bool oldOrder = (runOptions & COMMAND_RUN_OLD_ORDER) != 0;
  gBasicData.settings[BASIC_SETTING_DATA_VERSION] = oldOrder ? DATA_VERSION_OLD : DATA_VERSION_NEW;
  gSystemDatabase = loaded.systemDatabase;
  gUserDatabase = loaded.userDatabase;
  gVariableDatabase = loaded.variableDatabase;
  gVariableDbFileForm = loaded.variableDbFileForm;
  gVariableDbItemKinds = loaded.variableDbItemKinds;
  gVariableDbItemDefaults = loaded.variableDbItemDefaults;
  gVariableDbDataCounts = loaded.variableDbDataCounts;
  LinkDatabases();
  gMap.tileSets = loaded.tileSets;

  gCommonEvents.Resize(2);
  gCommonEvents[0].commands = lines;
  gCommonEvents[1].commands = lines;
  if ((runOptions & COMMAND_RUN_PARALLEL_TOO) != 0) {
    gCommonEvents[1].startByte = static_cast<uint8_t>(0x20 | COMMON_EVENT_START_PARALLEL);
    gCommonEvents[1].conditionVariable = 0;
  }
  RebuildCommonEventNameIndex(gCommonEvents);

  gSoundManager.ResizeTables();
  SetupFileSoundSlots(gSceneState);
  gVariables = Game_Variables();
  gVariables.variableSets[0].assign(NORMAL_VARIABLES, 0);
  gVariables.stringVariables.assign(STRING_VARIABLES, "");
  const std::span<const int32_t> bias = CommandInputBiasValues();
  for (size_t i = 0; i < bias.size(); ++i) gVariables.variableSets[0][i] = bias[i];
  for (int32_t value = 1; value <= 4; ++value) gVariables.SetSystemValue(value, -1);
  gPlayer.SetGraphic(COMMAND_RUN_CHARACTER);
  gPlayer.ApplyBasicSettings();

  RemakeScreenGraphics(gSceneState);
  gSceneState.requests.transferMapId = gSystemDatabase.GetNumber(START_POSITION_TYPE, 0, 0);
  gSceneState.requests.transferX = 2 * gSystemDatabase.GetNumber(START_POSITION_TYPE, 0, 1);
  gSceneState.requests.transferY = 2 * gSystemDatabase.GetNumber(START_POSITION_TYPE, 0, 2);
  PrepareCommonEvents();
  GetMainInterpreter().Setup(true);
}

void Prepare() {
  InstallProcessingLocation();
  InstallInterpreterMapLinks();
  InstallMapCharacterInfo();
  InstallMapPictureLink();
  InstallSystemValueHooks();
  SetErrorBoxPainter(EndRunOnReportFlood);
  PlatformTestSettings test;
  test.dismissErrors = true;
  test.virtualClock = true;
  test.soundFontPath = "none";
  PlatformSetTestSettings(test);
  WrittenFolder();
  Loaded();
}

void Run(const uint8_t* data, size_t size) {
  const CommandInput input = DecodeCommandInput(data, size);
  Game_CommandList lines = input.lines;
  lines.emplace_back().SetCode(CMD_END_OF_LIST);
  RestoreGameFolder();
  ReleaseLastRun();
  SetUpGame(lines, input.runOptions);
  gReports = 0;
  PlatformSetDrawScreen(DRAW_SCREEN_BACK);

  Game_Scene scene;
  scene.ResetWindows();
  gSceneState.runState = RUN_STATE_RUNNING;
  // The first frame enters the start map; then the lines start.
  scene.pacing.drawThisFrame = true;
  scene.UpdateFrame();
  if ((input.runOptions & COMMAND_RUN_AS_PAGE) != 0) {
    GetMainInterpreter().StartCopy(lines, 1, -1);
  } else {
    gSceneState.reservedCommonEvent = 0;
  }
  for (int32_t frame = 0; frame < RUN_FRAMES && gSceneState.runState == RUN_STATE_RUNNING; ++frame) {
    scene.pacing.drawThisFrame = true;
    scene.UpdateFrame();
  }
  GetMainInterpreter().Setup(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool prepared = (Prepare(), true);
  (void)prepared;
  fuzz::RunReader(Run, data, size);
  return 0;
}

// Texts drawn by the commands load the system's font configuration once for
// the whole run; its memory is freed only at the end of the run, out of the
// leak check's reach while it lives.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
