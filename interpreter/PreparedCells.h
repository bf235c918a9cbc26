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

#include "data/Game_EventCommand.h"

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
