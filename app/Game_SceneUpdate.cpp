// One frame of the game screen: the update in the order the data version asks
// for, then the drawing when the frame loop decided that this frame is drawn.
#include "app/Game_Scene.h"
#include "app/SaveLoadApply.h"
#include "app/testplay/WindowTitle.h"
#include "core/DataVersions.h"
#include "core/DebugWindow.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/GraphicCache.h"
#include "data/Game_BasicData.h"
#include "data/Game_CommonEvents.h"
#include "data/Game_Database.h"
#include "download/Downloader.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/InterpreterFrame.h"
#include "interpreter/PrepareCommonEvents.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformTest.h"
#include "platform/PlatformWindow.h"
#include "presentation/Game_Pictures.h"
#include "presentation/PictureImageCache.h"
#include "presentation/ScreenCapture.h"
#include "presentation/ScreenEffects.h"
#include "presentation/ScreenTransition.h"
#include "presentation/SoundManager.h"

namespace {

constexpr int32_t FRAME_COUNTER_WRAP = 10000000;

// A load, a pending reload or a quit ends the frame after the interpreters.
bool FrameEndsAfterInterpreters() {
  return gLoadedThisFrame || gSceneState.requests.reloadPending || gSceneState.runState == RUN_STATE_QUIT;
}

// The music numbers are set to this before the music starts again, so that
// no number counts as already playing.
constexpr int32_t MUSIC_NUMBER_UNKNOWN = -100;
constexpr int32_t RELOAD_MUSIC_FADE_FRAMES = 20;
constexpr int32_t MUSIC_BY_FILE_NAME = -3;

// Music that played by file name is registered again in the kind's first
// file slot; its number then plays it. Other numbers play as they are.
int32_t MusicToPlayAfterReload(int32_t kind, int32_t taken) {
  const int32_t firstSlot = gSceneState.fileSounds.firstSlot[kind];
  if (taken != MUSIC_BY_FILE_NAME && taken < firstSlot) return taken;
  const bool bgm = kind == SOUND_KIND_BGM;
  const std::string& name = bgm ? gSystem.bgmFileName : gSystem.bgsFileName;
  if (name.empty()) return SOUND_STOP;
  const int32_t type = kind + 1;
  gSystemDatabase.SetString(type, firstSlot, 0, name);
  gSystemDatabase.SetNumber(type, firstSlot, 1, bgm ? gSystem.bgmVolume : gSystem.bgsVolume);
  gSystemDatabase.SetNumber(type, firstSlot, 2, bgm ? gSystem.bgmTempo : gSystem.bgsTempo);
  gSystemDatabase.SetNumber(type, firstSlot, 3, bgm ? gSystem.bgmLoopValue : gSystem.bgsLoopValue);
  gSoundManager.LoadFile(kind, firstSlot, name);
  gSoundManager.SetHandleOfNumber(kind, firstSlot, gSoundManager.HandleOfFile(kind, name));
  gSceneState.fileSounds.count[kind] += 1;
  return firstSlot;
}

}  // namespace

void Game_Scene::UpdateFrame() {
  // The first frame after a reset point enters the start map.
  if (!gMap.HasMap()) TransferPlayer();
  if (gSceneState.runState == RUN_STATE_QUIT) return;
  if (gSceneState.requests.reloadPending) RunReloadPath();
  // Worked in 64 bits: an event or a save may have set the counter to INT32_MAX.
  gSystem.frameCounter = static_cast<int32_t>((int64_t{gSystem.frameCounter} + 1) % FRAME_COUNTER_WRAP);
  ReloadChangedTiles();

  const bool updated = UpdateInOrder();
  ApplyPendingSaveLoad();
  if (!updated) {
    // Counted all the same, so that a game that loads every frame still
    // reaches a test run's frame limit.
    PlatformCountModalFrame();
    return;
  }
  gSceneState.timings.updateTimeUs[0] = PlatformGetTimeUs() - gSceneState.timings.updateTimeUs[0];
  FollowScrollAndSprites();

  pacing.presentPending = false;
  if (!pacing.drawThisFrame) return;
  if (gSceneState.transition.screenFrozen) {
    // The frozen screen flips nothing until its transition runs; its frames
    // count all the same, so that a test run's frame limit ends it.
    PlatformCountModalFrame();
    return;
  }
  DrawFrame();
}

// Newer data (version 231 and later) moves the player, scrolls the distant
// view and the fog and polls the download before the interpreters and reads
// the player's input after them; older data runs both phases of the player
// after the interpreters and the layers and the download poll last.
bool Game_Scene::UpdateInOrder() {
  const bool splitPlayer = gBasicData.DataVersion() >= DATA_VERSION_2_31;
  gMap.Update();
  if (splitPlayer) {
    gPlayer.UpdateMovePhase();
    UpdateLayers();
    gDownloader.Poll();
  }
  UpdateMainInterpreter();
  UpdateParallelCommonEvents();
  if (FrameEndsAfterInterpreters()) return false;
  if (splitPlayer) {
    gPlayer.UpdateInputPhase();
  } else {
    gPlayer.UpdateBothPhases();
  }
  if (gSceneState.requests.transferPending) TransferPlayer();
  UpdateWindows();
  gPictures.UpdateAll();
  gSoundManager.UpdateFrame();
  gSceneState.UpdateFrame();
  UpdateScreenEffects(gSystem);
  StartCaptureFrame(gScreenCaptureState);
  if (!splitPlayer) {
    UpdateLayers();
    gDownloader.Poll();
  }
  return true;
}

// Moves the player to the map and cell the scene state holds; a new map is
// set up first and plays its sounds.
void Game_Scene::TransferPlayer() {
  gSceneState.requests.transferPending = false;
  const bool mapChanges = gSceneState.requests.transferMapId != gMap.mapId;
  if (mapChanges) {
    gSoundManager.ReleaseAll(false);
    if (!gMap.Setup(gSceneState.requests.transferMapId)) return;
    gMap.PlayMapSound();
  }
  gPlayer.MoveToAndCentre(gSceneState.requests.transferX, gSceneState.requests.transferY);
  gPlayer.ResetAnimation();
  gMap.refreshRequested = 1;
  gPlayer.appliedPartySetting = -1;
  gPlayer.appliedShadow = -1;
  gMap.Update();
  if (mapChanges) {
    ClearGraphicCache();
    RebuildSprites();
  }
  gPlayer.GatherParty();
}

// After the player's input and the map transfer: the choice window first, so
// that a choice closing in this frame closes its message in the same frame.
void Game_Scene::UpdateWindows() {
  choiceWindow.Update();
  messageWindow.Update();
}

// After a load or the test-play data reload: what depends on the loaded
// state is built again.
void Game_Scene::RunReloadPath() {
  gTextInputOpen = 0;
  gSystem.textInputActive = -1;
  choiceWindow.Close();
  ClearGraphicCache();
  RebuildSprites();
  choiceWindow.LoadCursor();
  messageWindow.Close();
  messageWindow.LoadSkin();
  const int32_t bgmNumber = gSystem.currentBgmNumber;
  const int32_t bgsNumber = gSystem.currentBgsNumber;
  gSystem.currentBgmNumber = gSystem.currentBgsNumber = MUSIC_NUMBER_UNKNOWN;
  gSceneState.requests.reloadPending = false;
  gLoadedThisFrame = false;
  const int32_t bgmToPlay = MusicToPlayAfterReload(SOUND_KIND_BGM, bgmNumber);
  const int32_t bgsToPlay = MusicToPlayAfterReload(SOUND_KIND_BGS, bgsNumber);
  gSoundManager.Play(SOUND_KIND_BGM, bgmToPlay, RELOAD_MUSIC_FADE_FRAMES, 0, -1);
  gSoundManager.Play(SOUND_KIND_BGS, bgsToPlay, RELOAD_MUSIC_FADE_FRAMES, 0, -1);
  gVariableDatabase.linkSystem = &gSystemDatabase;
  gVariableDatabase.linkUser = &gUserDatabase;
  gVariableDatabase.linkVariable = &gVariableDatabase;
  gCommonEvents.EnsureNotEmpty();
  LoadCommonEvents("BasicData/CommonEvent.dat");
  PrepareCommonEvents();
  if (gSceneState.requests.reloadLayersOnReload) gMap.ReloadLayers(gMap.mapId);
  GetMainInterpreter().Setup(true);
  gReloadInProgress = true;
  gMap.Update();
  gReloadInProgress = false;
  if (gSceneState.requests.clearScreenOnReload) {
    PlatformClearDrawScreen();
    PlatformFlipScreen();
    gSceneState.requests.clearScreenOnReload = 0;
  }
}

void Game_Scene::DrawFrame() {
  pacing.presentPending = true;
  const int64_t startUs = PlatformGetTimeUs();
  // With screen filters on, the frame is drawn off screen.
  BeginScreenFilters(gSystem, gScreenCaptureState);
  // The map scene clears its frame itself, leaving out what its distant view
  // covers.
  const bool mapScene = gSystem.mapSceneShown && !gSceneState.transition.captureRequested;
  if (!mapScene) PlatformClearDrawScreen();
  pacing.drawAccumulator = 0.0f;
  PlatformSetDrawMode(DRAW_MODE_NEAREST);
  if (gSceneState.transition.captureRequested) {
    // The first phase of a two-phase transition: only the fade over a cleared screen.
    DrawTransition(gSceneState);
  } else {
    DrawSceneLayers();
  }
  UpdateWindowTitle();
  // The finished frame filtered and drawn to the back buffer.
  FinishScreenFilters(gSystem, gScreenCaptureState);
  if (gDebugTextChanged != 0) RefreshDebugWindow();
  gSceneState.requests.spriteGraphicsChanged = false;
  gSceneState.timings.drawTimeUs = PlatformGetTimeUs() - startUs;
}

void Game_Scene::DrawSceneLayers() {
  // Negative tone channels dim the map scene; positive ones are added over it.
  DimByColorTone(gSystem);
  if (gSystem.mapSceneShown) {
    DrawMapScene();
  } else {
    DrawCapturedScreen(gSceneState);
  }
  DrawAdditiveColorTone(gSystem);
  ResetDrawBrightness();
  PlatformSetDrawMode(gDrawMode);
  // A box of colour 0 drawn additively: nothing visible, it only closes the
  // map scene's drawing before the filter stage.
  PlatformSetBlendMode(BLEND_MODE_ADD, 255);
  PlatformDrawBox(0, 0, 1, 1, 0, 1);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  ApplyFirstFilterStage(gSystem, gScreenCaptureState);
  if (CaptureScreen(gScreenCaptureState, SCREEN_CAPTURE_MAP) == 1) ReleasePictureImage("<MAP_SCREENSHOT>");
  gPictures.DrawLayer(PICTURE_LAYER_NORMAL);
  // Between the pictures 0 to 99999 and those from 100000 on: the message
  // window, then the choice window.
  PlatformSetDrawBright(255, 255, 255);
  messageWindow.Draw();
  choiceWindow.Draw();
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  gPictures.DrawLayer(PICTURE_LAYER_ABOVE_WINDOWS);
  PlatformSetDrawMode(DRAW_MODE_NEAREST);
  DrawFlash(gSystem);
  DrawTransition(gSceneState);
  DrawInputBoxes();
}
