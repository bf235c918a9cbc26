// The prepared-cell table. Store blocks are numbered by the store's shape (a
// numeric set's halves, a common event's self variables), so an operand
// needs no entry of its own; literals fill blocks that never move. Whether the store's
// storage moved is told by the cell epoch of the store and the databases,
// confirmed by a fingerprint of the store's storage (the epoch also advances
// for database changes, which leave the store's cells where they are).
#include "interpreter/PreparedCells.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "data/VariableIds.h"

int32_t* const* gPreparedBlocks = nullptr;
Game_PreparedDatabaseEntry* gPreparedDatabaseEntries = nullptr;

namespace {

// A numeric set spans two blocks: its first cells and the rest.
constexpr uint32_t BLOCK_CELLS = PREPARED_CELL_MASK + 1;
constexpr uint32_t BLOCKS_PER_SET = (VAR_ID_VARIABLE_SET_SIZE + BLOCK_CELLS - 1) / BLOCK_CELLS;
constexpr uint32_t COMMON_SELF_BLOCK_FIRST = VAR_ID_VARIABLE_SET_COUNT * BLOCKS_PER_SET;
constexpr uint32_t COMMON_SELF_BLOCK_COUNT =
    (VAR_ID_COMMON_SELF_END - VAR_ID_COMMON_SELF_BASE + 1) / COMMON_SELF_SLOT_COUNT;
constexpr uint32_t CONSTANT_BLOCK_FIRST = COMMON_SELF_BLOCK_FIRST + COMMON_SELF_BLOCK_COUNT;
constexpr uint32_t BLOCK_LIMIT = PREPARED_DATABASE_BLOCK;
constexpr uint32_t CONSTANTS_PER_BLOCK = 1024;
// Cells for the store blocks whose set the store no longer holds to their
// highest prepared cell: only blocks that no prepared line of the current
// common events uses can be short.
constexpr size_t SPARE_CELLS = BLOCK_CELLS;

struct Table {
  std::vector<int32_t*> blocks = std::vector<int32_t*>(CONSTANT_BLOCK_FIRST, nullptr);
  // Per store block, the highest cell an operand names; -1 for none.
  std::vector<int32_t> reach = std::vector<int32_t>(CONSTANT_BLOCK_FIRST, -1);
  std::vector<std::unique_ptr<int32_t[]>> constantBlocks;
  std::unordered_map<int32_t, Game_PreparedOperand> constants;
  uint32_t constantCount = 0;
  std::vector<Game_PreparedDatabaseEntry> databaseEntries;
  std::unordered_map<int32_t, Game_PreparedOperand> databaseOperands;
  std::vector<int32_t> spare;
  uint32_t epoch = 0;
  uint64_t fingerprint = 0;
  bool fingerprinted = false;
};

Table& TheTable() {
  static Table table;
  gPreparedBlocks = table.blocks.data();
  return table;
}

// The store block and cell of an absolute variable ID; false outside the
// numeric sets and the common self variables.
bool StoreBlockOf(int32_t id, uint32_t& block, uint32_t& cell) {
  if (id >= VAR_ID_VARIABLE_BASE && id <= VAR_ID_VARIABLE_END) {
    const int32_t offset = id - VAR_ID_VARIABLE_BASE;
    const uint32_t index = static_cast<uint32_t>(offset % VAR_ID_VARIABLE_SET_SIZE);
    block = static_cast<uint32_t>(offset / VAR_ID_VARIABLE_SET_SIZE) * BLOCKS_PER_SET + index / BLOCK_CELLS;
    cell = index % BLOCK_CELLS;
    return true;
  }
  if (id >= VAR_ID_COMMON_SELF_BASE && id <= VAR_ID_COMMON_SELF_END) {
    const CommonSelfSlot split = SplitCommonSelfId(id);
    block = COMMON_SELF_BLOCK_FIRST + static_cast<uint32_t>(split.commonEvent);
    cell = static_cast<uint32_t>(split.slot);
    return true;
  }
  return false;
}

// The store's storage of a block now, with its length (0 for none).
int32_t* BlockStorage(uint32_t block, size_t& length) {
  length = 0;
  if (block < COMMON_SELF_BLOCK_FIRST) {
    const size_t set = block / BLOCKS_PER_SET;
    const size_t first = static_cast<size_t>(block % BLOCKS_PER_SET) * BLOCK_CELLS;
    if (set >= gVariables.variableSets.size() || gVariables.variableSets[set].size() <= first) return nullptr;
    length = gVariables.variableSets[set].size() - first;
    return gVariables.variableSets[set].data() + first;
  }
  if (block - COMMON_SELF_BLOCK_FIRST >= gVariables.commonSelfNumbers.size()) return nullptr;
  std::vector<int32_t>& cells = gVariables.commonSelfNumbers[block - COMMON_SELF_BLOCK_FIRST];
  length = cells.size();
  return cells.data();
}

void PointBlock(Table& table, uint32_t block) {
  size_t length = 0;
  int32_t* storage = BlockStorage(block, length);
  if (storage != nullptr && length > static_cast<size_t>(table.reach[block])) {
    table.blocks[block] = storage;
    return;
  }
  if (table.spare.empty()) table.spare.assign(SPARE_CELLS, 0);
  table.blocks[block] = table.spare.data();
}

void Mix(uint64_t& hash, uint64_t value) { hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2); }

// Changes whenever a cell of the store's numeric storage moves or disappears.
uint64_t StoreFingerprint() {
  uint64_t hash = 0;
  for (const std::vector<int32_t>& set : gVariables.variableSets) {
    Mix(hash, reinterpret_cast<uintptr_t>(set.data()));
    Mix(hash, set.size());
  }
  for (const std::vector<int32_t>& numbers : gVariables.commonSelfNumbers) {
    Mix(hash, reinterpret_cast<uintptr_t>(numbers.data()));
    Mix(hash, numbers.size());
  }
  Mix(hash, gVariables.commonSelfNumbers.size());
  return hash;
}

}  // namespace

bool FindPreparedCell(int32_t id, Game_PreparedOperand& operand) {
  uint32_t block = 0;
  uint32_t cell = 0;
  // The common event given only matters for relative IDs, which never come here.
  if (!StoreBlockOf(id, block, cell) || gVariables.GetNumberCell(id, 0) == nullptr) return false;
  Table& table = TheTable();
  table.reach[block] = std::max(table.reach[block], static_cast<int32_t>(cell));
  PointBlock(table, block);
  operand = (block << PREPARED_BLOCK_SHIFT) | cell;
  return true;
}

bool FindPreparedConstant(int32_t value, Game_PreparedOperand& operand) {
  Table& table = TheTable();
  const auto found = table.constants.find(value);
  if (found != table.constants.end()) {
    operand = found->second;
    return true;
  }
  const uint32_t block = CONSTANT_BLOCK_FIRST + table.constantCount / CONSTANTS_PER_BLOCK;
  const uint32_t cell = table.constantCount % CONSTANTS_PER_BLOCK;
  if (block >= BLOCK_LIMIT) return false;
  if (cell == 0) {
    table.constantBlocks.push_back(std::make_unique<int32_t[]>(CONSTANTS_PER_BLOCK));
    table.blocks.push_back(table.constantBlocks.back().get());
    gPreparedBlocks = table.blocks.data();
  }
  table.blocks[block][cell] = value;
  ++table.constantCount;
  operand = (block << PREPARED_BLOCK_SHIFT) | cell;
  table.constants.emplace(value, operand);
  return true;
}

bool FindPreparedDatabaseCell(int32_t id, Game_PreparedOperand& operand) {
  Table& table = TheTable();
  const auto found = table.databaseOperands.find(id);
  if (found != table.databaseOperands.end()) {
    operand = found->second;
    return true;
  }
  if (table.databaseEntries.size() >= BLOCK_CELLS) return false;
  operand = (PREPARED_DATABASE_BLOCK << PREPARED_BLOCK_SHIFT) |
            static_cast<Game_PreparedOperand>(table.databaseEntries.size());
  table.databaseEntries.push_back({id, nullptr, 0});
  gPreparedDatabaseEntries = table.databaseEntries.data();
  table.databaseOperands.emplace(id, operand);
  return true;
}

void RefreshPreparedCells() {
  Table& table = TheTable();
  table.epoch = gNumberCellEpoch;
  table.fingerprint = StoreFingerprint();
  table.fingerprinted = true;
  for (uint32_t block = 0; block < CONSTANT_BLOCK_FIRST; ++block) {
    if (table.reach[block] >= 0) PointBlock(table, block);
  }
}

void RefreshPreparedCellsIfMoved() {
  Table& table = TheTable();
  if (table.epoch == gNumberCellEpoch && table.fingerprinted) return;
  table.epoch = gNumberCellEpoch;
  const uint64_t fingerprint = StoreFingerprint();
  if (table.fingerprinted && fingerprint == table.fingerprint) return;
  RefreshPreparedCells();
}

int32_t* LookUpPreparedDatabaseCell(Game_PreparedDatabaseEntry& entry) {
  entry.cell = gVariables.GetNumberCell(entry.id, 0);
  entry.epoch = gNumberCellEpoch;
  return entry.cell;
}
