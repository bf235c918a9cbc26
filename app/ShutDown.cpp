// The end of every run: resources released in a fixed order, "Game.ini"
// written one last time, the process ended.
#include <cstdio>
#include <cstdlib>

#include "app/StartUp.h"
#include "core/ArchivePreload.h"
#include "core/DebugWindow.h"
#include "core/GameSettings.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/PrivateFonts.h"
#include "download/Downloader.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFont.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformSound.h"
#include "platform/PlatformTest.h"
#include "platform/PlatformWindow.h"
#include "presentation/MidiPlayer.h"

namespace {

constexpr int32_t SHUTDOWN_PAUSE_MS = 100;

// Test runs may ask for the debug text as the debug window would save it.
void WriteDebugTextForTests() {
  const std::string& path = PlatformGetTestSettings().debugTextPath;
  const std::string_view text = gDebugText.View();
  if (!path.empty()) PlatformWriteWholeFile(path, text.data(), text.size());
}

}  // namespace

void ShutDown(int32_t exitStatus) {
  if (gDebugWindowOpen != 0) CloseDebugWindow();
  gDownloader.Abort();
  ReleasePreloadedArchives();
  PlatformDeleteMaskScreen();
  PlatformDeleteAllImages(0);
  PlatformDeleteAllSoftImages();
  PlatformDeleteAllFonts();
  PlatformDeleteAllSounds(0);
  if (gMidiAvailable == 1) GetMidiPlayer().ClearList();
  // A start that stopped before reading the settings holds only their
  // defaults; writing them would replace the player's own choices.
  if (HasReadGameIni()) WriteGameIni(0, gSystem.frameSkipLevel);
  PlatformSleep(SHUTDOWN_PAUSE_MS);
  PlatformSetCurrentDirectory(gGameFolder);
  RemovePrivateFonts();
  WriteDebugTextForTests();
  PlatformEnd();
  gProgramEnding = 1;
  std::exit(exitStatus);
}
