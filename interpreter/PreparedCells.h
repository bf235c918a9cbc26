#pragma once
// The prepared-cell table: where prepared common-event code reads its
// operands and writes its results. An operand (Game_PreparedOperand) names
// a block of cells and a cell in it: the blocks are the variable store's
// numeric sets, each common event's self variables, and blocks of literal
// values; a block's address is kept in one table, pointed anew whenever the
// store's storage may have moved (a reset, a load, a store that grew), so
// prepared lines (and every copy of them) stay valid without per-cell
// entries. Database cells are operands of their own: their storage moves
// whenever a type grows, so they are looked up when the line runs.
#include <cstdint>

#include "data/Game_EventCommand.h"
#include "data/NumberCells.h"

// An operand's block is its high half, the cell in the block its low half,
// so that either is one narrow load. Database operands have a block of their
// own, whose cells number the database entries.
inline constexpr uint32_t PREPARED_BLOCK_SHIFT = 16;
inline constexpr Game_PreparedOperand PREPARED_CELL_MASK = (1u << PREPARED_BLOCK_SHIFT) - 1;
inline constexpr uint32_t PREPARED_DATABASE_BLOCK = 0xFFFF;

// The address of every block, indexed by the operand's block.
extern int32_t* const* gPreparedBlocks;

inline bool IsPreparedDatabaseOperand(Game_PreparedOperand operand) {
  return (operand >> PREPARED_BLOCK_SHIFT) == PREPARED_DATABASE_BLOCK;
}
// The cell of a store or literal operand; blocks is gPreparedBlocks, which
// a loop may keep at hand while nothing prepares.
inline int32_t* PreparedCell(Game_PreparedOperand operand, int32_t* const* blocks = gPreparedBlocks) {
  return blocks[operand >> PREPARED_BLOCK_SHIFT] + (operand & PREPARED_CELL_MASK);
}

// The cell of the store or literal operand in word i inside a prepared line.
inline int32_t* PreparedInlineCell(const Game_PreparedLine& prepared, uint32_t i, int32_t* const* blocks) {
  return blocks[prepared.InlineHalf(i, 1)] + prepared.InlineHalf(i, 0);
}

// The operand of an absolute variable ID whose cell the store gives now;
// false when the store has no such numeric cell.
bool FindPreparedCell(int32_t id, Game_PreparedOperand& operand);
// The operand that reads a literal value; false when no more literals fit.
bool FindPreparedConstant(int32_t value, Game_PreparedOperand& operand);
// The operand that reads a database cell through the store; false when no
// more database cells fit.
bool FindPreparedDatabaseCell(int32_t id, Game_PreparedOperand& operand);

// Points the store's blocks at the store's current storage when it may have
// moved. Cheap when nothing moved: one comparison.
void RefreshPreparedCellsIfMoved();
// Unconditionally, for the preparation and the tests.
void RefreshPreparedCells();

// A database operand's cell, looked up by its id and kept while the cell
// epoch stays (any command may move database storage).
struct Game_PreparedDatabaseEntry {
  int32_t id = 0;
  int32_t* cell = nullptr;
  uint32_t epoch = 0;
};
// Indexed by the database operand's cell.
extern Game_PreparedDatabaseEntry* gPreparedDatabaseEntries;

// The absolute variable ID of a database operand.
inline int32_t PreparedDatabaseId(Game_PreparedOperand operand) {
  return gPreparedDatabaseEntries[operand & PREPARED_CELL_MASK].id;
}
// Looks the entry's cell up anew.
int32_t* LookUpPreparedDatabaseCell(Game_PreparedDatabaseEntry& entry);
// The storage of a database operand's cell now, or null when the cell does
// not exist (it is then read and written through the store, which grows types).
inline int32_t* PreparedDatabaseCell(Game_PreparedOperand operand) {
  Game_PreparedDatabaseEntry& entry = gPreparedDatabaseEntries[operand & PREPARED_CELL_MASK];
  if (entry.cell == nullptr || entry.epoch != gNumberCellEpoch) return LookUpPreparedDatabaseCell(entry);
  return entry.cell;
}

// The storage a prepared operand writes: a store cell, a database cell, or
// null for a database cell that does not exist now.
inline int32_t* PreparedTargetCell(Game_PreparedOperand operand) {
  return IsPreparedDatabaseOperand(operand) ? PreparedDatabaseCell(operand) : PreparedCell(operand);
}
