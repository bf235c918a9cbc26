// Names of types, data and items, the references of data names to other
// types and databases, and the name indexes that events address them by.
#include "data/Game_Database.h"
#include "data/Game_VariablesReport.h"

// For each database slot, a type name mapped to its type number.
std::array<std::map<std::string, int32_t>, DB_SLOT_COUNT> gDbTypeNameIndex;
// For each slot and type, a data name mapped to its data number; ShiftDatabaseDataNameIndex keeps
// the numbers in step when data are inserted or removed.
std::array<std::vector<std::map<std::string, int32_t>>, DB_SLOT_COUNT> gDbDataNameIndex;
std::array<std::vector<std::map<std::string, int32_t>>, DB_SLOT_COUNT> gDbItemNameIndex;

namespace {

// Rejects negative indexes as well as those past the end.
bool InRange(int32_t index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

std::string NoDataText() { return Translated(u"×NoData"); }

// An out-of-range type gives source 0, which means names come from the definitions.
int32_t NameSourceOf(const Game_Database& database, int32_t type) {
  return InRange(type, database.types.size()) ? database.types[type].dataNameSource : 0;
}

}  // namespace

// Any slot other than the variable and system slots gives the user database.
Game_Database& DatabaseOfSlot(int32_t slot) {
  switch (slot) {
    case DB_SLOT_VARIABLE: return gVariableDatabase;
    case DB_SLOT_SYSTEM: return gSystemDatabase;
    default: return gUserDatabase;
  }
}

std::string Game_Database::GetTypeName(int32_t type) const {
  return InRange(type, typeDefs.size()) ? typeDefs[type].name : NoDataText();
}

std::string Game_Database::GetItemName(int32_t type, int32_t item) const {
  if (!InRange(type, typeDefs.size()) || !InRange(item, typeDefs[type].itemNames.size())) return NoDataText();
  return typeDefs[type].itemNames[item];
}

// Source 0 takes the defined name, 1 the record's first string, and 2 the name of the nearest
// earlier type whose source is not 2. The three linked ranges take type source % 10000 of another
// database. Depth grows on each hop, so a chain of links ends at DB_NAME_DEPTH_LIMIT.
std::string Game_Database::GetDataName(int32_t type, int32_t data, int32_t depth) const {
  if (depth > DB_NAME_DEPTH_LIMIT) return Translated(u"×LoopError");
  if (!InRange(type, typeDefs.size()) || !InRange(data, typeDefs[type].dataNames.size())) return NoDataText();
  const int32_t source = NameSourceOf(*this, type);
  if (source == 0) return std::string(typeDefs[type].dataNames[data]);
  if (source == 1) {
    // A missing record gives an empty name rather than the no-data text.
    if (!InRange(type, types.size()) || !InRange(data, types[type].data.size())) return std::string();
    const PackedTexts& texts = types[type].data[data].texts;
    return texts.empty() ? std::string() : std::string(texts[0]);
  }
  if (source == 2) {
    // E.g. with types 3 and 4 both on source 2, asking type 4 steps back past 3 and takes the name
    // from type 2.
    int32_t owner = type - 1;
    while (owner >= 0 && NameSourceOf(*this, owner) == 2) --owner;
    if (owner < 0 || !InRange(owner, typeDefs.size()) || !InRange(data, typeDefs[owner].dataNames.size())) {
      return NoDataText();
    }
    return GetDataName(owner, data, depth + 1);
  }
  const Game_Database* linked = nullptr;
  // The checks run in order, so where ranges overlap the last match wins; a source in none of them
  // gives an empty name.
  if (source >= DB_NAME_SOURCE_SYSTEM && source < DB_NAME_SOURCE_SYSTEM + 10000) linked = linkSystem;
  if (source >= DB_NAME_SOURCE_USER && source < DB_NAME_SOURCE_USER + 10000) linked = linkUser;
  if (source >= DB_NAME_SOURCE_VARIABLE && source < DB_NAME_SOURCE_VARIABLE + 10000) linked = linkVariable;
  if (linked == nullptr) return std::string();
  const int32_t linkedType = source % 10000;
  if (!InRange(linkedType, linked->typeDefs.size()) || !InRange(data, linked->typeDefs[linkedType].dataNames.size()) ||
      NameSourceOf(*linked, linkedType) == source) {
    return NoDataText();
  }
  return linked->GetDataName(linkedType, data, depth + 1);
}

void LinkDatabases() {
  // The links are set first because building the data name index below calls GetDataName, which
  // follows them.
  for (Game_Database* database : {&gSystemDatabase, &gUserDatabase, &gVariableDatabase}) {
    database->linkSystem = &gSystemDatabase;
    database->linkUser = &gUserDatabase;
    database->linkVariable = &gVariableDatabase;
  }
  // Counting down, so that a name used more than once maps to its lowest number.
  for (int slot = 0; slot < DB_SLOT_COUNT; ++slot) {
    const Game_Database& database = DatabaseOfSlot(slot);
    const int32_t typeCount = database.GetTypeCount();
    gDbTypeNameIndex[slot].clear();
    gDbDataNameIndex[slot].assign(static_cast<size_t>(typeCount), {});
    gDbItemNameIndex[slot].assign(static_cast<size_t>(typeCount), {});
    for (int32_t type = typeCount - 1; type >= 0; --type) {
      gDbTypeNameIndex[slot][database.GetTypeName(type)] = type;
      for (int32_t data = database.GetDataCount(type) - 1; data >= 0; --data) {
        gDbDataNameIndex[slot][type][database.GetDataName(type, data)] = data;
      }
      for (int32_t item = database.GetItemCount(type) - 1; item >= 0; --item) {
        gDbItemNameIndex[slot][type][database.GetItemName(type, item)] = item;
      }
    }
  }
}

void ShiftDatabaseDataNameIndex(int slot, int32_t type, int32_t first, int32_t delta) {
  if (slot < 0 || slot >= DB_SLOT_COUNT || !InRange(type, gDbDataNameIndex[slot].size()) || delta == 0) return;
  // E.g. first 5 and delta -2 give removedEnd 7: entries 5 and 6 become -1 and entry 9 becomes 7.
  // With delta 3, entry 5 becomes 8 and entry 4 stays.
  const int64_t removedEnd = static_cast<int64_t>(first) - delta;  // first + |delta| when delta < 0
  for (auto& entry : gDbDataNameIndex[slot][type]) {
    int32_t& value = entry.second;
    if (delta > 0) {
      // Added in 64 bits before narrowing back to 32.
      if (value >= first) value = static_cast<int32_t>(static_cast<int64_t>(value) + delta);
    } else if (value >= first && value < removedEnd) {
      value = -1;
    } else if (value >= removedEnd) {
      value = static_cast<int32_t>(static_cast<int64_t>(value) + delta);
    }
  }
}
