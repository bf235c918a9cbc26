// The in-memory database: counts, checked cell access and shape changes.
#include "data/Game_Database.h"

#include <algorithm>

#include "core/ErrorReport.h"
#include "data/Game_VariablesReport.h"

// Constructed in this order; the reset point replaces them with fresh copies.
Game_Database gSystemDatabase;
Game_Database gUserDatabase;
Game_Database gVariableDatabase;

// Set to 1 by each failed check in CheckCell; nothing in this file clears it.
int32_t gDatabaseReadFault = 0;
// Incremented after each change that may reallocate the numbers lists (Clear, SetDataCount,
// SetTypeCount, ApplyItemLayout), so a pointer from GetNumberCell taken under an older value may
// no longer be valid.
uint32_t gNumberCellEpoch = 0;

void InvalidateNumberCells() { ++gNumberCellEpoch; }

namespace {

// The sign test comes before the cast, so an index of -1 is refused instead of turning into a huge
// size_t.
bool InRange(int32_t index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

// The slot an item code names in a data's numbers (kind 1) or texts (kind 2), or -1.
int32_t SlotOfCode(int32_t code, int32_t kind) {
  // Example: code 2003 with kind 2 gives base 2000 and slot 3; the same code with kind 1 gives -1,
  // because 2003 is not below 1000 + 1000.
  const int32_t base = kind * DB_ITEM_CODE_NUMBER;
  return (code >= base && code < base + DB_ITEM_CODE_NUMBER) ? code - base : -1;
}

}  // namespace

int32_t Game_DatabaseType::CountItemsOfKind(int32_t itemKind) const {
  // The kind is the code's thousands: 1005 / 1000 = 1. A code of 0, which ApplyItemLayout gives
  // items of no known kind, counts as kind 0.
  return static_cast<int32_t>(std::count_if(
      itemCodes.begin(), itemCodes.end(), [itemKind](int32_t code) { return code / DB_ITEM_CODE_NUMBER == itemKind; }));
}

void Game_Database::Clear() {
  types.clear();
  typeDefs.clear();
  // Both the types and their definitions are gone afterwards, so every checked read fails until
  // the database is loaded again.
  InvalidateNumberCells();
}

std::string Game_Database::GetDisplayName() const {
  switch (kind) {
    case DB_KIND_USER: return Translated(u"ユーザDB");
    case DB_KIND_VARIABLE: return Translated(u"可変DB");
    case DB_KIND_SYSTEM: return Translated(u"システムDB");
    default: return "Error DB";
  }
}

const Game_DatabaseTypeDef* Game_Database::FindTypeDef(int32_t type) const {
  return InRange(type, typeDefs.size()) ? &typeDefs[type] : nullptr;
}

int32_t Game_Database::GetTypeCount() const { return static_cast<int32_t>(types.size()); }

int32_t Game_Database::GetDataCount(int32_t type) const {
  // An existing type with no data also gives -1, so callers cannot tell that case from a missing
  // type.
  if (!InRange(type, types.size()) || types[type].data.empty()) return -1;
  return static_cast<int32_t>(types[type].data.size());
}

int32_t Game_Database::GetItemCount(int32_t type) const {
  return InRange(type, types.size()) ? static_cast<int32_t>(types[type].itemCodes.size()) : 0;
}

int32_t Game_Database::GetItemKind(int32_t type, int32_t item) const {
  if (!InRange(type, types.size()) || !InRange(item, types[type].itemCodes.size())) return -1;
  // Integer division of the item code, so 1000 to 1999 give 1 and 2000 to 2999 give 2.
  return types[type].itemCodes[item] / DB_ITEM_CODE_NUMBER;
}

int32_t* Game_Database::GetNumberCell(int32_t type, int32_t data, int32_t item) {
  if (!InRange(type, types.size())) return nullptr;
  Game_DatabaseType& entry = types[type];
  if (!InRange(data, entry.data.size()) || !InRange(item, entry.itemCodes.size())) return nullptr;
  // A string item gives slot -1 and therefore null, the same as a missing cell.
  const int32_t slot = SlotOfCode(entry.itemCodes[item], DB_ITEM_KIND_NUMBER);
  NumberList& numbers = entry.data[data].numbers;
  return InRange(slot, numbers.size()) ? &numbers[slot] : nullptr;
}

// Reports a missing type, data or item as the checked reads do; true when the cell exists.
bool Game_Database::CheckCell(int32_t type, int32_t data, int32_t item) const {
  // Type, then data, then item are checked; only the first failure is reported.
  if (!InRange(type, types.size())) {
    ReportError(
        FormatTranslated(u"【%s】エラー：存在しないタイプ番号 %d を読みに行っています", GetDisplayName().c_str(), type),
        "");
    gDatabaseReadFault = 1;
    return false;
  }
  const Game_DatabaseType& entry = types[type];
  if (!InRange(data, entry.data.size())) {
    ReportError(FormatTranslated(u"【%s】エラー：タイプ %d に存在しないデータ番号 %d を読みに行っています",
                                 GetDisplayName().c_str(), type, data),
                "");
    gDatabaseReadFault = 1;
    return false;
  }
  if (!InRange(item, entry.itemCodes.size())) {
    ReportErrorAt(Translated(u"エラー：存在しない内容番号を読みに行っています"),
                  FormatTranslated(u"【%s】タイプ %d データ番号%d 項目%d(Max%d種)", GetDisplayName().c_str(), type,
                                   data, item, static_cast<int32_t>(entry.itemCodes.size())),
                  ErrorLocation());
    gDatabaseReadFault = 1;
    return false;
  }
  return true;
}

int32_t Game_Database::GetNumber(int32_t type, int32_t data, int32_t item) const {
  // The fast path makes no report: an in-range item that holds a text falls through to 0 at the
  // next step.
  if (InRange(type, types.size())) {
    const Game_DatabaseType& entry = types[type];
    if (InRange(data, entry.data.size()) && InRange(item, entry.itemCodes.size())) {
      const int32_t slot = SlotOfCode(entry.itemCodes[item], DB_ITEM_KIND_NUMBER);
      const NumberList& numbers = entry.data[data].numbers;
      return InRange(slot, numbers.size()) ? numbers[slot] : 0;
    }
  }
  // Runs only when the type, data or item is out of range.
  CheckCell(type, data, item);
  // A missing data reads as its item's default.
  if (InRange(type, types.size()) && !InRange(data, types[type].data.size())) {
    const Game_DatabaseTypeDef* def = FindTypeDef(type);
    if (def != nullptr && InRange(item, def->itemDefaults.size())) return def->itemDefaults[item];
  }
  return 0;
}

std::optional<std::string_view> Game_Database::FindString(int32_t type, int32_t data, int32_t item) const {
  if (!InRange(type, types.size())) return std::nullopt;
  const Game_DatabaseType& entry = types[type];
  if (!InRange(data, entry.data.size()) || !InRange(item, entry.itemCodes.size())) return std::nullopt;
  const int32_t slot = SlotOfCode(entry.itemCodes[item], DB_ITEM_KIND_STRING);
  const PackedTexts& texts = entry.data[data].texts;
  if (!InRange(slot, texts.size())) return std::nullopt;
  return texts[static_cast<uint32_t>(slot)];
}

std::string Game_Database::GetString(int32_t type, int32_t data, int32_t item, std::string* alsoInto) const {
  // A numeric item passes CheckCell but FindString finds no text, so it also gives "<<ERROR>>",
  // with no report.
  if (!CheckCell(type, data, item)) return "<<ERROR>>";
  const std::optional<std::string_view> text = FindString(type, data, item);
  if (!text) return "<<ERROR>>";
  // alsoInto is written only on success and is left alone on any error.
  if (alsoInto != nullptr) *alsoInto = *text;
  return std::string(*text);
}

bool Game_Database::SetNumber(int32_t type, int32_t data, int32_t item, int32_t value) {
  int32_t* cell = GetNumberCell(type, data, item);
  if (cell == nullptr) return false;
  *cell = value;
  return true;
}

bool Game_Database::SetString(int32_t type, int32_t data, int32_t item, const std::string& text) {
  if (!InRange(type, types.size())) return false;
  Game_DatabaseType& entry = types[type];
  if (!InRange(data, entry.data.size()) || !InRange(item, entry.itemCodes.size())) return false;
  const int32_t slot = SlotOfCode(entry.itemCodes[item], DB_ITEM_KIND_STRING);
  PackedTexts& texts = entry.data[data].texts;
  if (!InRange(slot, texts.size())) return false;
  texts.Set(static_cast<uint32_t>(slot), text);
  return true;
}

// Gives every data exactly one number per numeric item and one text per string item.
void Game_Database::FitDataToItems(Game_DatabaseType& type) {
  // Slots are assumed to be 0 up to n - 1 per kind, as ApplyItemLayout numbers them. Resizing
  // keeps existing values and pads with 0 or empty texts.
  const size_t numberCount = static_cast<size_t>(type.CountItemsOfKind(DB_ITEM_KIND_NUMBER));
  const size_t textCount = static_cast<size_t>(type.CountItemsOfKind(DB_ITEM_KIND_STRING));
  for (Game_DatabaseData& data : type.data) {
    data.numbers.resize(numberCount, 0);
    data.texts.resize(static_cast<uint32_t>(textCount));
  }
}

void Game_Database::SetDataCount(int32_t type, int32_t count) {
  if (!InRange(type, types.size())) {
    ReportError(FormatTranslated(u"このDBにタイプ%dは存在しません、対象DBを間違えていないかご確認下さい", type), "");
    return;
  }
  // A negative count empties the type instead of failing.
  count = std::max(count, 0);
  Game_DatabaseType& entry = types[type];
  // Names and defaults are touched only when the database keeps definitions.
  Game_DatabaseTypeDef* def = hasDefinitions && InRange(type, typeDefs.size()) ? &typeDefs[type] : nullptr;
  const int32_t oldCount = static_cast<int32_t>(entry.data.size());
  entry.data.resize(static_cast<size_t>(count));
  if (def != nullptr) {
    if (count > oldCount) {
      // Grows by the number of data added, measured from the names list's own size, which need not
      // equal oldCount.
      def->dataNames.resize(def->dataNames.size() + static_cast<size_t>(count - oldCount));
    } else if (def->dataNames.size() > static_cast<size_t>(count)) {
      def->dataNames.resize(static_cast<size_t>(count));
    }
  }
  FitDataToItems(entry);
  // New data start at their items' defaults.
  if (def != nullptr) {
    // Only data oldCount up to count - 1 get defaults. For string items SetNumber returns false,
    // so those keep their empty text.
    for (int32_t data = oldCount; data < count; ++data) {
      for (int32_t item = 0; item < static_cast<int32_t>(entry.itemCodes.size()); ++item) {
        if (InRange(item, def->itemDefaults.size())) SetNumber(type, data, item, def->itemDefaults[item]);
      }
    }
  }
  InvalidateNumberCells();
}

void Game_Database::SetTypeCount(int32_t count) {
  count = std::max(count, 0);
  if (count <= GetTypeCount()) {
    types.resize(static_cast<size_t>(count));
    // The definitions shrink with the types; they are never left longer than the types.
    if (hasDefinitions && typeDefs.size() > static_cast<size_t>(count)) typeDefs.resize(static_cast<size_t>(count));
  } else {
    while (GetTypeCount() < count) {
      types.emplace_back();
      if (hasDefinitions) typeDefs.emplace_back();
      // A default type already has one data with one string item, so this mainly fits its cells
      // and names. Because oldCount is already 1, no defaults are written.
      SetDataCount(GetTypeCount() - 1, 1);
    }
  }
  InvalidateNumberCells();
}

void Game_Database::ApplyItemLayout(int32_t type, const std::vector<int32_t>& kinds, int32_t itemCount,
                                    const std::vector<int32_t>& defaults) {
  // A missing type is ignored without a report.
  if (!InRange(type, types.size())) return;
  itemCount = std::max(itemCount, 0);
  Game_DatabaseType& entry = types[type];
  const int32_t oldCount = static_cast<int32_t>(entry.itemCodes.size());
  // New items start with code 0, which is neither kind until the loop below numbers them.
  entry.itemCodes.resize(static_cast<size_t>(itemCount), 0);
  if (Game_DatabaseTypeDef* def = InRange(type, typeDefs.size()) ? &typeDefs[type] : nullptr) {
    const size_t size = static_cast<size_t>(itemCount);
    def->itemNames.resize(size);
    def->itemStringLists.resize(size);
    def->itemValueLists.resize(size);
    def->itemTexts.resize(size);
    def->itemDefaults.resize(size, 0);
  }
  // Every item is renumbered in order. Example: kinds {1, 2, 1} give codes 1000, 2000, 1001. An
  // item with neither kind keeps its previous code.
  int32_t nextNumber = DB_ITEM_CODE_NUMBER;
  int32_t nextString = DB_ITEM_CODE_STRING;
  for (int32_t item = 0; item < itemCount && InRange(item, kinds.size()); ++item) {
    if (kinds[item] == DB_ITEM_KIND_NUMBER) entry.itemCodes[item] = nextNumber++;
    if (kinds[item] == DB_ITEM_KIND_STRING) entry.itemCodes[item] = nextString++;
  }
  // The cells the new items add, the same for every data; each data's lists
  // then grow once, as they make a new block on each growth.
  std::vector<int32_t> addedNumbers;
  uint32_t addedTexts = 0;
  // This loop only runs when items are added, so shrinking the layout leaves each data's lists at
  // their old length.
  for (int32_t item = std::max(oldCount, 0); item < itemCount; ++item) {
    const int32_t itemKind = InRange(item, kinds.size()) ? kinds[item] : 0;
    // A numeric item without a given default starts at 0.
    if (itemKind == DB_ITEM_KIND_NUMBER) addedNumbers.push_back(InRange(item, defaults.size()) ? defaults[item] : 0);
    if (itemKind == DB_ITEM_KIND_STRING) ++addedTexts;
  }
  for (Game_DatabaseData& data : entry.data) {
    if (!addedNumbers.empty()) {
      const size_t kept = data.numbers.size();
      data.numbers.resize(kept + addedNumbers.size());
      // The new numbers go after the kept ones, so the new items take the highest slots, in
      // agreement with the renumbering above.
      std::copy(addedNumbers.begin(), addedNumbers.end(), data.numbers.begin() + kept);
    }
    // New text cells start empty; only their count is needed.
    if (addedTexts != 0) data.texts.resize(data.texts.size() + addedTexts);
  }
  // Invalidated even when nothing was added, since the item codes may have been renumbered.
  InvalidateNumberCells();
}
