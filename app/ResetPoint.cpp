// The reset point rebuilds the whole game state from the game data and puts
// every live object back to a fresh default, in a fixed order; the run-state
// loop then runs the game until it returns to the title or ends.
#include "app/ResetPoint.h"

#include <initializer_list>

#include "app/DrawingRate.h"
#include "app/Game_Scene.h"
#include "app/LoadingScreen.h"
#include "app/LoadingSteps.h"
#include "app/StartUp.h"
#include "app/WindowCaption.h"
#include "app/testplay/WindowTitle.h"
#include "core/GameSettings.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/GraphicCache.h"
#include "core/Random.h"
#include "core/input/InputReplay.h"
#include "core/input/InputState.h"
#include "data/Game_BasicData.h"
#include "data/Game_CommonEvents.h"
#include "data/Game_Database.h"
#include "data/Game_SceneStateDatabase.h"
#include "data/Game_TileSet.h"
#include "data/Game_Variables.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/InterpreterFrame.h"
#include "interpreter/PrepareCommonEvents.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformSound.h"
#include "platform/PlatformWindow.h"
#include "presentation/FontCache.h"
#include "presentation/Game_Pictures.h"
#include "presentation/Game_ScreenMask.h"
#include "presentation/ScreenCapture.h"
#include "presentation/ScreenTransition.h"
#include "presentation/SoundManager.h"
#include "save/SaveManager.h"

namespace {

constexpr int32_t START_POSITION_TYPE = 7;  // System DB type holding the start map and position

// What makes the first pass differ from the later ones.
struct ResetPass {
  bool firstReset = true;      // start-up has just faded the loading screen in
  bool databasesFresh = true;  // start-up has just read the databases
};

void ReleaseGraphics() {
  PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  DrawLoadingScreen(LOADING_SCREEN_FREE);
  ClearGraphicCache();
  PlatformDeleteAllImages(0);
  PlatformDeleteAllSoftImages();
  gScreenMask.Clear();
}

void ReloadBasicData() {
  // A Game.dat beside the program serves when the data folder has none.
  if (!LoadBasicData(gDataPath + "BasicData/Game.dat", false)) {
    LoadBasicData(gGameFolder + "Game.dat", true);
  }
  gDrawMode = gBasicData.OptionSigned(BASIC_OPTION_SMOOTH_SCALING);
  DrawLoadingScreen(LOADING_PROGRESS_BASIC_DATA_READ);
  gRunInBackground = gBasicData.RunInBackground();
  PlatformSetRunInBackground(gRunInBackground);
  // The setting of the game system that is about to be replaced.
  PlatformShowMouseCursor(gSystem.mouseCursorShown);
}

void ReloadCommonEvents() {
  gInsertedCommonFiles.clear();
  gCommonEventNameIndex.clear();
  gCommonEvents = Game_CommonEvents();
  DrawLoadingScreen(LOADING_PROGRESS_COMMON_EVENTS_DROPPED);
  // The loader has shown its message; the game cannot run without them.
  if (!LoadCommonEvents("BasicData/CommonEvent.dat")) ShutDown(1);
  DrawLoadingScreen(LOADING_PROGRESS_COMMON_EVENTS_READ);
  DrawLoadingScreen(LOADING_PROGRESS_COMMON_EVENTS_INDEXED);
  SetWindowCaption(CAPTION_PHASE_EVENTS_READ);
}

// Music, background sound and effects are stopped and their stops carried
// out, then every sound goes and a fresh manager sized to the System DB
// takes over.
void StopAndReplaceSounds() {
  for (const int32_t kind : {SOUND_KIND_BGM, SOUND_KIND_BGS, SOUND_KIND_SE})
    gSoundManager.Play(kind, SOUND_STOP, 0, 0, -1);
  for (int i = 0; i < 3; ++i) gSoundManager.UpdateFrame();
  DrawLoadingScreen(LOADING_PROGRESS_SOUNDS_STOPPED);
  PlatformDeleteAllSounds(0);
  gSoundManager = SoundManager();
  gSoundManager.ResizeTables();
  gSoundManager.UpdateFrame();
  DrawLoadingScreen(LOADING_PROGRESS_SOUNDS_REPLACED);
}

// A new recording starts, unless a replay plays: it then gets the seed it
// was recorded with, so that the game draws the same numbers again.
void PrepareReplay() {
  if (!gReplayPlaying) {
    gInputReplay = InputReplay();
  } else if (!gInputReplay.values.empty()) {
    Random(RANDOM_SET_SEED, gInputReplay.values.front());
  }
}

void ReloadDatabases(ResetPass& pass) {
  // Outside test play the first pass keeps what start-up has just read.
  if (!pass.databasesFresh || gTestPlay) LoadDatabases(false);
  DrawLoadingScreen(LOADING_PROGRESS_DATABASES_RELOADED);
  pass.databasesFresh = false;
}

void ReloadFontsAndIcons() {
  SelectDefaultFonts();
  DrawLoadingScreen(LOADING_PROGRESS_FONTS_SELECTED);
  LoadIconImages();
  DrawLoadingScreen(LOADING_PROGRESS_ICONS_LOADED);
}

void ReplaceSceneState() {
  // The fresh state owns no image; the old state's go with it.
  ReleaseScreenGraphics(gSceneState);
  gSceneState = Game_SceneState();
  SetupFileSoundSlots(gSceneState);
  gLastErrorText.clear();
  DrawLoadingScreen(LOADING_PROGRESS_SCENE_STATE_REPLACED);
}

void ReplaceGameObjects() {
  Game_Database freshVariableDatabase;
  freshVariableDatabase.Clear();
  gVariableDatabase = freshVariableDatabase;
  gVariableDatabase.Load("BasicData/CDataBase");
  gVariables = Game_Variables();
  gSystem = Game_System();
  gScreenCaptureState = ScreenCaptureState();
  gPlayer = Game_Player();
  gPlayer.SetGraphic(gBasicData.Text(BASIC_TEXT_HERO_GRAPHIC));
  gMap = Game_Map();
  gPictures = Game_Pictures();
  gInputState.Reset();
  gVariables.system = &gSystem;
  DrawLoadingScreen(LOADING_PROGRESS_GAME_OBJECTS_REPLACED);
  for (int32_t value = 1; value <= 4; ++value) gVariables.SetSystemValue(value, -1);
  gPlayer.ApplyBasicSettings();
  gSystem.frameSkipLevel = gGameSettings.FrameSkip;
  SetDrawingRateLevel(gSystem.frameSkipLevel);
  DrawLoadingScreen(LOADING_PROGRESS_DRAWING_RATE_SET);
  gSaveManager = SaveManager();
}

void StartRunning() {
  // The fresh scene state's screen captures are made once, here: the old
  // state's went with every image at the start of the reset, and nothing
  // before this point draws into them.
  // The tile sets are read while the run state still says "reset": a damaged
  // file is set aside and ends the program inside the loader, silently, as
  // every report of the reset point is.
  RemakeScreenGraphics(gSceneState);
  LoadTileSets(gMap.tileSets);
  gSceneState.runState = RUN_STATE_RUNNING;
  gSceneState.requests.transferPending = false;
  RequestStartTransfer();
  DrawLoadingScreen(LOADING_PROGRESS_RUNNING);
}

void LinkAllDatabases() {
  for (Game_Database* database : {&gSystemDatabase, &gUserDatabase, &gVariableDatabase}) {
    database->linkSystem = &gSystemDatabase;
    database->linkUser = &gUserDatabase;
    database->linkVariable = &gVariableDatabase;
  }
}

void RunResetPoint(ResetPass& pass, Game_Scene& scene) {
  ReleaseGraphics();
  // The basic data may have changed its loading images.
  DrawLoadingScreen(LOADING_SCREEN_LOAD);
  if (!pass.firstReset) ShowLoadingFade(LOADING_FADE_IN_AT_RESET);
  DrawLoadingScreen(LOADING_PROGRESS_RESET_STARTED);
  pass.firstReset = false;
  gPictures.Reset(true);
  scene.ResetWindows();
  ReloadBasicData();
  ReloadCommonEvents();
  StopAndReplaceSounds();
  gLoadedThisFrame = false;
  PrepareReplay();
  ReloadDatabases(pass);
  ReloadFontsAndIcons();
  ReplaceSceneState();
  ReplaceGameObjects();
  StartRunning();
  if (gTestPlay) LinkDatabases();
  gSceneState.requests.titleMode = gTestPlay ? TITLE_MODE_INFO_CAPTION : TITLE_MODE_REBUILD_CAPTION;
  SetWindowCaption(CAPTION_PHASE_GAME_REPLACED);
  DrawLoadingScreen(LOADING_PROGRESS_GAME_READY);
  PrepareCommonEvents();
  DrawLoadingScreen(LOADING_PROGRESS_FULL);
  SetWindowCaption(CAPTION_PHASE_COUNT);
  GetMainInterpreter().Setup(true);
  LinkAllDatabases();
  ShowLoadingFade(LOADING_FADE_OUT);
  DrawLoadingScreen(LOADING_SCREEN_FREE);
}

}  // namespace

void RequestStartTransfer() {
  // Read in this order: a missing item reports, X before Y.
  const int32_t mapId = gSystemDatabase.GetNumber(START_POSITION_TYPE, 0, 0);
  const int32_t tileX = gSystemDatabase.GetNumber(START_POSITION_TYPE, 0, 1);
  const int32_t tileY = gSystemDatabase.GetNumber(START_POSITION_TYPE, 0, 2);
  gSceneState.requests.SetTransferTargetInTiles(mapId, tileX, tileY);
}

void RunResetPointAndStateLoop(Game_Scene& scene) {
  ResetPass pass;
  RunResetPoint(pass, scene);
  for (;;) {
    if (PlatformProcessMessages() != 0) return;
    scene.RunState();
    if (gSceneState.runState == RUN_STATE_RESET) {
      RunResetPoint(pass, scene);
    } else if (gSceneState.runState == RUN_STATE_QUIT) {
      return;
    }
  }
}
