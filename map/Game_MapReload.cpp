// Reading the edited game data again in test play, so that the author sees
// changed events, databases and tile sets without a restart.
#include "core/Globals.h"
#include "data/Game_CommonEvents.h"
#include "data/Game_Database.h"
#include "data/Game_TileSet.h"
#include "map/Game_Map.h"
#include "map/MapEventLinks.h"
#include "presentation/SoundManager.h"

void Game_Map::ReloadEditedGameData() {
  const int32_t keptScrollX = scrollX;
  const int32_t keptScrollY = scrollY;
  gCommonEvents = Game_CommonEvents();
  gInsertedCommonFiles.clear();
  gCommonEventNameIndex.clear();
  // The loader shows its own message and rebuilds the name index.
  LoadCommonEvents("BasicData/CommonEvent.dat");
  gCommonEvents.EnsureNotEmpty();
  LoadDatabases(true);
  LinkDatabases();
  LoadTileSets(tileSets);
  gSoundManager.Reset();
  gSoundManager.ResizeTables();
  parallelCommonEvents.clear();
  // The databases stay linked to each other from LinkDatabases above.
  RestartInterpreters();
  if (!Setup(mapId)) return;
  PlayMapSound();
  scrollX = keptScrollX;
  scrollY = keptScrollY;
}
