#include "save/Game_Snapshot.h"

#include "data/Game_SystemSave.h"
#include "data/InputReplaySave.h"
#include "data/SaveStream.h"
#include "presentation/ScreenCapture.h"
#include "presentation/ScreenEffects.h"
#include "save/OldTextCodes.h"

Game_Snapshot::Game_Snapshot() {
  map.Reset();
  pictures.Reset(false);
  DetachFromLiveGame();
  system.holdsSaveData = 0;
}

Game_Snapshot::Game_Snapshot(const Game_Snapshot& other)
    : map(other.map),
      system(other.system),
      variables(other.variables),
      player(other.player),
      pictures(other.pictures),
      variableDatabase(other.variableDatabase),
      replay(other.replay) {
  DetachFromLiveGame();
}

Game_Snapshot& Game_Snapshot::operator=(const Game_Snapshot& other) {
  if (this == &other) return *this;
  map = other.map;
  system = other.system;
  variables = other.variables;
  player = other.player;
  pictures = other.pictures;
  variableDatabase = other.variableDatabase;
  replay = other.replay;
  DetachFromLiveGame();
  return *this;
}

void Game_Snapshot::DetachFromLiveGame() { variables.system = &system; }

void Game_Snapshot::CaptureLiveGame() {
  variables = gVariables;
  system = gSystem;
  map = gMap;
  player = gPlayer;
  pictures = gPictures;
  variableDatabase = gVariableDatabase;
  DetachFromLiveGame();
}

bool Game_Snapshot::WriteSections(SaveStream& stream) {
  map.SaveState(stream, system);
  stream.EndSection();
  SaveSystemState(system, stream);
  stream.EndSection();
  variables.SaveState(stream);
  stream.EndSection();
  player.SaveState(stream);
  stream.EndSection();
  const bool picturesWritten = pictures.SaveState(stream);
  stream.EndSection();
  variableDatabase.SaveState(stream);
  stream.EndSection();
  SaveReplayState(replay, stream);
  system.holdsSaveData = 1;
  return picturesWritten && !stream.HasOverrun();
}

void Game_Snapshot::ReadSections(SaveStream& stream) {
  map.Reset();
  pictures.Reset(false);
  // Each reader stops at the first value past the end; the later ones then
  // stop at once, and the overrun flag tells the caller.
  map.LoadState(stream, false);
  LoadSystemState(system, stream);
  variables.LoadState(stream, false);
  player.LoadState(stream);
  pictures.LoadState(stream, false);
  variableDatabase.LoadState(stream);
  LoadReplayState(replay, stream);
  variables.system = &system;
  UpgradeSavedTextCodes(stream.Version(), variables, system);
}

void ReadSectionsIntoLiveGame(SaveStream& stream) {
  // A checked file ends no section early: a map that fails here could not be
  // set up and has ended the run, so nothing after it is read.
  if (!gMap.LoadState(stream, true)) return;
  LoadSystemState(gSystem, stream);
  // Filters that were on draw through their screen from the first frame.
  if (gSystem.filtersActive == 1) EnsureFilterScreen(gScreenCaptureState);
  // A replay plays on with the seed it recorded.
  gVariables.LoadState(stream, !gReplayPlaying);
  gPlayer.LoadState(stream);
  gPictures.LoadState(stream, true);
  // The reset read the databases again; definitions it found came from the
  // same file the section would read them from.
  gVariableDatabase.LoadState(stream, !gVariableDatabase.typeDefs.empty());
  LoadReplayState(gInputReplay, stream);
  gVariables.system = &gSystem;
  UpgradeSavedTextCodes(stream.Version(), gVariables, gSystem);
}
