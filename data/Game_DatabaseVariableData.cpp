// Resetting, inserting, removing and copying data of the variable database's
// types. None of them reaches outside a type's lists whatever numbers events
// give; data names move with inserted data and stay in place for removed ones.
#include <algorithm>

#include "core/ErrorReport.h"
#include "data/Game_Database.h"
#include "data/Game_VariablesReport.h"

namespace {

bool TypeExists(int32_t type) { return type >= 0 && type < gVariableDatabase.GetTypeCount(); }

// The data count of an existing type, 0 for one that lost all its data.
int32_t DataCountOf(int32_t type) {
  return static_cast<int32_t>(gVariableDatabase.types[static_cast<size_t>(type)].data.size());
}

// A data of the type with every item at its default: numbers from the
// definition's defaults (0 without one), texts empty.
Game_DatabaseData DefaultData(int32_t type) {
  const Game_DatabaseType& entry = gVariableDatabase.types[static_cast<size_t>(type)];
  const Game_DatabaseTypeDef* def = static_cast<size_t>(type) < gVariableDatabase.typeDefs.size()
                                        ? &gVariableDatabase.typeDefs[static_cast<size_t>(type)]
                                        : nullptr;
  Game_DatabaseData data;
  data.numbers.assign(static_cast<size_t>(entry.CountItemsOfKind(DB_ITEM_KIND_NUMBER)), 0);
  data.texts.assign(static_cast<uint32_t>(entry.CountItemsOfKind(DB_ITEM_KIND_STRING)), std::string_view());
  if (def == nullptr) return data;
  for (size_t item = 0; item < entry.itemCodes.size() && item < def->itemDefaults.size(); ++item) {
    const int32_t slot = entry.itemCodes[item] - DB_ITEM_CODE_NUMBER;
    if (slot >= 0 && static_cast<size_t>(slot) < data.numbers.size() && slot < DB_ITEM_CODE_NUMBER) {
      data.numbers[static_cast<size_t>(slot)] = def->itemDefaults[item];
    }
  }
  return data;
}

}  // namespace

void InitVariableDbData(int32_t type, int32_t data) {
  const bool typeMissing = type >= gVariableDatabase.GetTypeCount();
  if (typeMissing) {
    ReportError(FormatTranslated(u"DB初期化:初期化しようとしたタイプ番号%dがありません", type), "");
  }
  if (data < 0) {
    ReportError(FormatTranslated(u"DB初期化:初期化しようとしたデータ番号 %d はマイナスです", data), "");
  }
  if (typeMissing || type < 0 || data < 0 || data >= DataCountOf(type)) return;
  gVariableDatabase.types[static_cast<size_t>(type)].data[static_cast<size_t>(data)] = DefaultData(type);
  InvalidateNumberCells();
}

void ResetVariableDbType(int32_t type) {
  if (!TypeExists(type) || static_cast<size_t>(type) >= gVariableDbDataCounts.size()) return;
  const int32_t count = gVariableDbDataCounts[static_cast<size_t>(type)];
  if (count < 0) return;
  gVariableDatabase.SetDataCount(type, count);
  for (int32_t data = 0; data < count; ++data) InitVariableDbData(type, data);
}

bool InsertVariableDbData(int32_t type, int32_t at, int32_t count) {
  if (!TypeExists(type) || at < 0 || count < 0) return false;
  const int32_t dataCount = DataCountOf(type);
  // The growth up to the insertion point counts against the limit too.
  if (static_cast<int64_t>(std::max(at, dataCount)) + count > DB_DATA_NUMBER_LIMIT) return false;
  if (at >= dataCount) gVariableDatabase.SetDataCount(type, at);
  std::vector<Game_DatabaseData>& data = gVariableDatabase.types[static_cast<size_t>(type)].data;
  data.insert(data.begin() + at, static_cast<size_t>(count), DefaultData(type));
  if (static_cast<size_t>(type) < gVariableDatabase.typeDefs.size()) {
    IndexedTexts& names = gVariableDatabase.typeDefs[static_cast<size_t>(type)].dataNames;
    names.InsertEmpty(std::min(names.size(), static_cast<size_t>(at)), static_cast<size_t>(count));
  }
  InvalidateNumberCells();
  return true;
}

bool RemoveVariableDbData(int32_t type, int32_t at, int32_t count) {
  if (!TypeExists(type) || at < 0 || count < 0 || at >= DataCountOf(type)) return false;
  std::vector<Game_DatabaseData>& data = gVariableDatabase.types[static_cast<size_t>(type)].data;
  const size_t end = std::min(data.size(), static_cast<size_t>(at) + static_cast<size_t>(count));
  data.erase(data.begin() + at, data.begin() + static_cast<std::ptrdiff_t>(end));
  InvalidateNumberCells();
  return true;
}

bool CopyVariableDbData(int32_t type, int32_t destination, int32_t source) {
  if (!TypeExists(type) || source < 0 || destination < 0 || destination >= DB_DATA_NUMBER_LIMIT ||
      source >= DataCountOf(type)) {
    return false;
  }
  if (destination >= DataCountOf(type)) gVariableDatabase.SetDataCount(type, destination + 1);
  std::vector<Game_DatabaseData>& data = gVariableDatabase.types[static_cast<size_t>(type)].data;
  data[static_cast<size_t>(destination)] = data[static_cast<size_t>(source)];
  InvalidateNumberCells();
  return true;
}
