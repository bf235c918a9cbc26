#pragma once
// The whole saveable game state as one copyable value: the contents of one
// save file. The slot cache holds snapshots; a save captures the live game
// into one and writes it; a load reads a file into one first.
//
// A snapshot never owns platform handles or interpreters: the copies of the
// system record, the map and the pictures it holds leave those with the live
// game.
#include <cstdint>

#include "core/Game_System.h"
#include "core/input/InputReplay.h"
#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "presentation/Game_Pictures.h"

class SaveStream;

class Game_Snapshot {
 public:
  // Every member at its defaults, the variables linked to this snapshot's
  // system record, system value 24 at 0.
  Game_Snapshot();
  // Member-wise deep copies; the copy's variables point at its own system
  // record.
  Game_Snapshot(const Game_Snapshot& other);
  Game_Snapshot& operator=(const Game_Snapshot& other);

  // Copies the live game's saved state in (the replay record is not taken).
  void CaptureLiveGame();

  // The seven sections in file order, then system value 24 of this
  // snapshot's system record becomes 1. False when a section could not be
  // written (the stream's overrun flag is set then).
  bool WriteSections(SaveStream& stream);
  // Reads the seven sections into this snapshot's members; nothing of the
  // live game changes. The stream's overrun flag tells whether it ended early.
  void ReadSections(SaveStream& stream);

  Game_Map map;
  Game_System system;
  Game_Variables variables;
  Game_Player player;
  Game_Pictures pictures;
  Game_Database variableDatabase;
  InputReplay replay;

 private:
  // Points the variables at this snapshot's own system record, not the live one.
  void DetachFromLiveGame();
};

// Reads the seven sections into the live game (map and pictures applied,
// the random seed restored), the replay section into the live recorder.
// The caller has reset the live game first.
void ReadSectionsIntoLiveGame(SaveStream& stream);
