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
  // Reads inside the game folder never follow a link.
  PlatformSetReadRootSource([] { return gGameFolder; });
  SetDataVersionSource([] { return static_cast<int32_t>(gBasicData.DataVersion()); });
  SetErrorBoxPainter(ShowErrorBox);
}
