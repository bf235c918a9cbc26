#pragma once
// The directory of prepared cells: the entries that prepared common-event
// code reads its operands from and writes its results to, one per numeric
// variable of the store, per literal value and per database cell it uses.
// Entries live at fixed addresses for the whole run; prepared commands (and
// every copy of them) point at entries, and store entries point at the
// variable store's storage. When that storage may have moved (a reset, a
// load, a store that grew), the store entries are pointed at the new storage
// before any prepared command runs.
#include <cstdint>

#include "data/Game_Database.h"
#include "data/Game_EventCommand.h"
#include "data/Game_Variables.h"

// The entry for an absolute variable ID whose cell the store gives now, or
// null when the store has no such numeric cell.
const Game_PreparedCell* FindPreparedCell(int32_t id);
// The entry that reads a literal value.
const Game_PreparedCell* FindPreparedConstant(int32_t value);
// The entry that reads a database cell through the store.
const Game_PreparedCell* FindPreparedDatabaseCell(int32_t id);

// Points every store entry at the store's current storage when it may have
// moved. Cheap when nothing moved: one comparison.
void RefreshPreparedCellsIfMoved();
// Unconditionally, for the preparation and the tests.
void RefreshPreparedCells();

// The storage of a database entry's cell now, or null when the cell does not
// exist (it is then read and written through the store, which grows types).
inline int32_t* PreparedDatabaseCell(const Game_PreparedCell& entry) {
  if (entry.databaseCell == nullptr || entry.databaseEpoch != gNumberCellEpoch) {
    entry.databaseCell = gVariables.GetNumberCell(entry.id, 0);
    entry.databaseEpoch = gNumberCellEpoch;
  }
  return entry.databaseCell;
}

// The storage a prepared entry writes: a store cell, a database cell, or null
// for a database cell that does not exist now.
inline int32_t* PreparedTargetCell(const Game_PreparedCell& entry) {
  return entry.cell != nullptr ? entry.cell : PreparedDatabaseCell(entry);
}
