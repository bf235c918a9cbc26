#pragma once
// The directory of prepared cells: one entry per numeric variable that
// prepared common-event code reads or writes directly. Entries live at fixed
// addresses for the whole run; prepared commands (and every copy of them)
// point at entries, and entries point at the variable store's storage. When
// that storage may have moved (a reset, a load, a store that grew), the
// entries are pointed at the new storage before any prepared command runs.
#include <cstdint>

#include "data/Game_EventCommand.h"

// The entry for an absolute variable ID whose cell the store gives now, or
// null when the store has no such numeric cell.
Game_PreparedCell* FindPreparedCell(int32_t id);

// Points every entry at the store's current storage when it may have moved.
// Cheap when nothing moved: one comparison.
void RefreshPreparedCellsIfMoved();
// Unconditionally, for the preparation and the tests.
void RefreshPreparedCells();

// Entries in the directory (tests and the benchmark).
int32_t CountPreparedCells();
