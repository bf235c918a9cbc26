#include "app/RuntimeHooks.h"

#include "core/ErrorReport.h"
#include "core/Globals.h"
#include "core/archive/ArchiveLayer.h"
#include "data/Game_BasicData.h"
#include "interpreter/InterpreterFrame.h"
#include "platform/PlatformFileSource.h"
#include "presentation/ErrorBox.h"

void InstallRuntimeHooks() {
  InstallArchiveFileFront();
  // Reads and writes inside the game folder never follow a link out of it.
  PlatformSetReadRootSource([] { return gGameFolder; });
  SetDataVersionSource([] { return static_cast<int32_t>(gBasicData.DataVersion()); });
  SetErrorBoxPainter(ShowErrorBox);
}
