// The prepared-cell directory. Deques keep every entry where it was made; an
// open-addressing table finds the entry of a kind and key while common events
// are prepared. Whether the store's storage moved is told by the cell epoch
// of the store and the databases, confirmed by a fingerprint of the store's
// storage (the epoch also advances for database changes, which leave the
// store's cells where they are).
#include "interpreter/PreparedCells.h"

#include <deque>
#include <vector>

#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "data/VariableIds.h"

namespace {

enum class EntryKind : uint32_t { STORE_CELL, CONSTANT, DATABASE_CELL };

struct DirectorySlot {
  uint64_t key = 0;
  Game_PreparedCell* entry = nullptr;
};

struct Directory {
  std::deque<Game_PreparedCell> storeCells;
  // Literals and database cells: never re-pointed.
  std::deque<Game_PreparedCell> fixedEntries;
  std::vector<DirectorySlot> table = std::vector<DirectorySlot>(1024);
  size_t used = 0;
  uint32_t epoch = 0;
  uint64_t fingerprint = 0;
  bool fingerprinted = false;
};

Directory& TheDirectory() {
  static Directory directory;
  return directory;
}

// Where store entries without a cell in the current store point: only
// entries that no prepared command of the current common events uses can
// lack one.
int32_t gUnresolvedCell = 0;

uint64_t KeyOf(EntryKind kind, int32_t value) {
  return (static_cast<uint64_t>(kind) << 32) | static_cast<uint32_t>(value);
}

uint32_t SlotOf(uint64_t key, size_t size) {
  return static_cast<uint32_t>(((key ^ (key >> 29)) * 0x9E3779B97F4A7C15ull) >> 32) & static_cast<uint32_t>(size - 1);
}

void GrowTable(Directory& directory) {
  std::vector<DirectorySlot> grown(directory.table.size() * 2);
  for (const DirectorySlot& slot : directory.table) {
    if (slot.entry == nullptr) continue;
    uint32_t at = SlotOf(slot.key, grown.size());
    while (grown[at].entry != nullptr) at = (at + 1) & static_cast<uint32_t>(grown.size() - 1);
    grown[at] = slot;
  }
  directory.table.swap(grown);
}

// The slot holding key, or the empty slot where it belongs.
DirectorySlot& SlotFor(Directory& directory, uint64_t key) {
  uint32_t at = SlotOf(key, directory.table.size());
  while (directory.table[at].entry != nullptr && directory.table[at].key != key) {
    at = (at + 1) & static_cast<uint32_t>(directory.table.size() - 1);
  }
  return directory.table[at];
}

Game_PreparedCell* AddEntry(Directory& directory, DirectorySlot& slot, uint64_t key,
                            std::deque<Game_PreparedCell>& entries, const Game_PreparedCell& made) {
  Game_PreparedCell& entry = entries.emplace_back(made);
  slot = {key, &entry};
  if (++directory.used * 2 > directory.table.size()) GrowTable(directory);
  return &entry;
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

bool IsStoreCellId(int32_t id) {
  return (id >= VAR_ID_VARIABLE_BASE && id <= VAR_ID_VARIABLE_END) ||
         (id >= VAR_ID_COMMON_SELF_BASE && id <= VAR_ID_COMMON_SELF_END);
}

int32_t* StoreCell(int32_t id) {
  // The common event given only matters for relative IDs, which never come here.
  return IsStoreCellId(id) ? gVariables.GetNumberCell(id, 0) : nullptr;
}

}  // namespace

const Game_PreparedCell* FindPreparedCell(int32_t id) {
  int32_t* cell = StoreCell(id);
  if (cell == nullptr) return nullptr;
  Directory& directory = TheDirectory();
  const uint64_t key = KeyOf(EntryKind::STORE_CELL, id);
  DirectorySlot& slot = SlotFor(directory, key);
  if (slot.entry != nullptr) {
    slot.entry->cell = cell;
    return slot.entry;
  }
  return AddEntry(directory, slot, key, directory.storeCells, Game_PreparedCell{cell, id, 0});
}

const Game_PreparedCell* FindPreparedConstant(int32_t value) {
  Directory& directory = TheDirectory();
  const uint64_t key = KeyOf(EntryKind::CONSTANT, value);
  DirectorySlot& slot = SlotFor(directory, key);
  if (slot.entry != nullptr) return slot.entry;
  Game_PreparedCell* entry =
      AddEntry(directory, slot, key, directory.fixedEntries, Game_PreparedCell{nullptr, 0, value});
  entry->cell = &entry->constant;
  return entry;
}

const Game_PreparedCell* FindPreparedDatabaseCell(int32_t id) {
  Directory& directory = TheDirectory();
  const uint64_t key = KeyOf(EntryKind::DATABASE_CELL, id);
  DirectorySlot& slot = SlotFor(directory, key);
  if (slot.entry != nullptr) return slot.entry;
  return AddEntry(directory, slot, key, directory.fixedEntries, Game_PreparedCell{nullptr, id, 0});
}

void RefreshPreparedCells() {
  Directory& directory = TheDirectory();
  directory.epoch = gNumberCellEpoch;
  directory.fingerprint = StoreFingerprint();
  directory.fingerprinted = true;
  for (Game_PreparedCell& entry : directory.storeCells) {
    int32_t* cell = StoreCell(entry.id);
    entry.cell = cell != nullptr ? cell : &gUnresolvedCell;
  }
}

void RefreshPreparedCellsIfMoved() {
  Directory& directory = TheDirectory();
  if (directory.epoch == gNumberCellEpoch && directory.fingerprinted) return;
  directory.epoch = gNumberCellEpoch;
  const uint64_t fingerprint = StoreFingerprint();
  if (directory.fingerprinted && fingerprint == directory.fingerprint) return;
  RefreshPreparedCells();
}
