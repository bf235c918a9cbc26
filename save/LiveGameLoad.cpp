// The live game's side of an applied load: the running sounds, images and
// fonts go, every saved record starts fresh, the databases are read again,
// and the sections fill the live records; then what depends on them is set
// up again.
#include "save/LiveGameLoad.h"
#include "presentation/ScreenTransition.h"

#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "core/GraphicCache.h"
#include "data/Game_Database.h"
#include "data/Game_SceneStateDatabase.h"
#include "data/SaveStream.h"
#include "platform/PlatformImage.h"
#include "presentation/FontCache.h"
#include "presentation/ScreenCapture.h"
#include "presentation/SoundManager.h"
#include "save/Game_Snapshot.h"
#include "save/SaveManager.h"

namespace {

void ResetLiveGame(const LiveLoadSteps& steps) {
  gSoundManager.Play(SOUND_KIND_BGM, SOUND_STOP, 0, 0, -1);
  gSoundManager.Play(SOUND_KIND_BGS, SOUND_STOP, 0, 0, -1);
  ClearGraphicCache();
  PlatformDeleteAllImages();
  RemakeScreenGraphics(gSceneState);
  gMap.Reset();
  SelectDefaultFonts();
  gFontCache.Clear();
  LoadIconImages();
  gSystem = Game_System();
  gScreenCaptureState = ScreenCaptureState();
  gVariables = Game_Variables();
  gPlayer = Game_Player();
  gVariableDatabase = Game_Database();
  gPictures.Reset(true);
  if (gTestPlay && steps.reloadCommonEvents != nullptr) steps.reloadCommonEvents();
  if (steps.applyFrameSkip != nullptr) steps.applyFrameSkip(gSystem.frameSkipLevel);
  gSoundManager.ClearPlayingLists();
  LoadDatabases(false);
  LinkDatabases();
}

}  // namespace

void LoadIntoLiveGame(std::vector<uint8_t> file, int32_t sectionsStart, int16_t version, bool textIsUtf8,
                      const LiveLoadSteps& steps) {
  ResetLiveGame(steps);
  SaveStream stream;
  stream.StartReading(std::move(file), sectionsStart, version);
  stream.textIsUtf8 = textIsUtf8;
  gSceneState.waiters.runningInterpreter = nullptr;
  ReadSectionsIntoLiveGame(stream);
  gMap.refreshRequested = 1;
  gPlayer.extraBytes[0] = static_cast<uint8_t>(gSystem.playerShadowNumber & 0xFF);
  SetTransitionImage(gSceneState, gSystem.transitionNumber, gSystem.transitionFrames, gSystem.transitionOption != 0);
  const std::vector<std::string> faces = gSystem.fontFaceNames;
  for (size_t slot = 0; slot < faces.size(); ++slot) SetFontFace(static_cast<int32_t>(slot), faces[slot]);
  if (!gTestPlay) gSceneState.requests.titleMode = -10;
  // The next frame runs the after-load step (music, layers, one map update).
  gSceneState.requests.reloadPending = true;
}
