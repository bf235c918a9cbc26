// Reading and writing values by variable ID. The good paths of the frequent
// ranges (numeric variables, database cells) come first and build no text;
// report texts are made only when a fault is reported.
#include "data/Game_Variables.h"

#include "core/ErrorReport.h"
#include "core/Random.h"
#include "data/Game_CommonEvents.h"
#include "data/Game_Database.h"
#include "data/Game_VariablesReport.h"
#include "data/VariableIds.h"

// The constinit requires the StartTag constructor, which is constexpr, so the global holds its
// start state before any dynamic initializer runs. The default constructor would call Reset, which
// reads gCommonEvents and gSystemDatabase.
constinit Game_Variables gVariables{Game_Variables::StartTag{}};

namespace {

// A negative index is rejected before the cast, so it can never wrap to a large size_t and pass
// the size test.
bool InRange(int32_t index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

bool IsCommonSelfStringSlot(int32_t slot) {
  return slot >= COMMON_SELF_STRING_FIRST && slot < COMMON_SELF_STRING_FIRST + COMMON_SELF_STRING_COUNT;
}

// The parts of an ID inside one database range.
struct DatabaseCell {
  int32_t type;
  int32_t data;
  int32_t item;
};

// The offset is split into decimal fields: the millions give the type, the next four digits
// divided by 100 give the data, and the last two digits give the item. For example, offset 2003405
// gives type 2, data 34 and item 5.
DatabaseCell SplitDatabaseId(int32_t offset) { return {offset / 1000000, (offset % 1000000) / 100, offset % 100}; }

std::string IdText(int32_t id) { return std::to_string(id); }

// The database a database-range ID names and the first ID of its range; null
// outside the three ranges. The override only replaces the variable DB.
Game_Database* DatabaseForId(int32_t id, Game_Database* databaseOverride, int32_t& cellBase) {
  // cellBase receives the first ID of the matched range, and callers subtract it, so
  // SplitDatabaseId always sees an offset from the start of one database's range.
  if (id >= VAR_ID_USER_DB_BASE && id < VAR_ID_VARIABLE_DB_BASE) {
    cellBase = VAR_ID_USER_DB_BASE;
    return &gUserDatabase;
  }
  if (id >= VAR_ID_VARIABLE_DB_BASE && id < VAR_ID_UNUSED_DB_BASE) {
    cellBase = VAR_ID_VARIABLE_DB_BASE;
    return databaseOverride != nullptr ? databaseOverride : &gVariableDatabase;
  }
  if (id >= VAR_ID_SYSTEM_DB_BASE && id < VAR_ID_ABOVE_SYSTEM_DB) {
    cellBase = VAR_ID_SYSTEM_DB_BASE;
    return &gSystemDatabase;
  }
  return nullptr;
}

}  // namespace

// Reset reads gCommonEvents and gSystemDatabase, so this constructor needs both to exist already.
Game_Variables::Game_Variables() : system(&gSystem) { Reset(); }

void Game_Variables::Reset() {
  mapSelfVariables.clear();
  stringVariables.clear();
  const size_t commonEventCount = static_cast<size_t>(gCommonEvents.GetCount());
  // Each common event gets COMMON_SELF_SLOT_COUNT numeric slots set to zero and
  // COMMON_SELF_STRING_COUNT empty texts.
  commonSelfNumbers.assign(commonEventCount, std::vector<int32_t>(COMMON_SELF_SLOT_COUNT, 0));
  commonSelfStrings.assign(commonEventCount, std::vector<std::string>(COMMON_SELF_STRING_COUNT));
  variableSets.assign(VAR_ID_VARIABLE_SET_COUNT, {});
  // The System DB gives the sizes of the sets as the data counts of types 14 to 23.
  if (gSystemDatabase.GetTypeCount() >= DB_SYSTEM_TYPE_VARIABLE_SIZES + 2) {
    for (int32_t set = 0; set < VAR_ID_VARIABLE_SET_COUNT; ++set) {
      const int32_t size = gSystemDatabase.GetDataCount(DB_SYSTEM_TYPE_VARIABLE_SIZES + set);
      // A set whose type count is zero or negative stays empty, so VariableSetCell gives null for
      // each of its IDs and StoreVariable reports each write to it.
      if (size > 0) variableSets[static_cast<size_t>(set)].assign(static_cast<size_t>(size), 0);
    }
  }
  // Every list above has been reassigned, so any cell pointer handed out earlier may point into
  // freed storage; invalidating here tells those holders to fetch their cells again.
  InvalidateNumberCells();
}

int32_t Game_Variables::GetNumber(int32_t id, int32_t mapId) { return ReadNumber(id, mapId, nullptr); }

int32_t Game_Variables::GetNumber(int32_t id, Game_Database* databaseOverride) {
  return ReadNumber(id, VARIABLE_CURRENT_MAP, databaseOverride);
}

bool Game_Variables::SetNumber(int32_t id, int32_t value, int32_t mapId) {
  return WriteNumber(id, value, mapId, nullptr);
}

bool Game_Variables::SetNumber(int32_t id, int32_t value, Game_Database* databaseOverride) {
  return WriteNumber(id, value, VARIABLE_CURRENT_MAP, databaseOverride);
}

// The ranges are tested from the most frequent down: every ID at or above VAR_ID_USER_DB_BASE goes
// to a database, then normal and spare variables, then literals, and only the rest go to
// ReadRareNumber.
int32_t Game_Variables::ReadNumber(int32_t id, int32_t mapId, Game_Database* databaseOverride) {
  if (id >= VAR_ID_USER_DB_BASE) {
    int32_t cellBase = 0;
    Game_Database* database = DatabaseForId(id, databaseOverride, cellBase);
    // An ID in the database region that falls between the three ranges reads 0 and is not
    // reported.
    if (database == nullptr) return 0;
    const DatabaseCell cell = SplitDatabaseId(id - cellBase);
    // Reading the live variable DB creates the data it names.
    if (cellBase == VAR_ID_VARIABLE_DB_BASE && databaseOverride == nullptr &&
        cell.data >= database->GetDataCount(cell.type)) {
      database->SetDataCount(cell.type, cell.data + 1);
    }
    return database->GetNumber(cell.type, cell.data, cell.item);
  }
  if (id >= VAR_ID_VARIABLE_BASE && id <= VAR_ID_VARIABLE_END) {
    const int32_t* cell = VariableSetCell(id);
    return cell != nullptr ? *cell : 0;
  }
  // An ID below VAR_ID_REFERENCE_MIN names no place; it stands for its own value.
  if (id < VAR_ID_REFERENCE_MIN) return id;
  return ReadRareNumber(id, mapId);
}

int32_t Game_Variables::ReadRareNumber(int32_t id, int32_t mapId) {
  // The checks are ordered so that each test of an upper bound only sees IDs that every earlier
  // branch has already excluded.
  if (id <= VAR_ID_MAP_SELF_END) {
    const int32_t mapIndex = MapIndex(mapId);
    // Within the range, the last five digits give the event and the slot. For example, a remainder
    // of 1234 gives event 123 and slot 4.
    const int32_t event = (id % 100000) / 10;
    const int32_t slot = id % 10;
    // A missing map, event or slot reads 0 and is not created; only StoreMapSelfVariable grows
    // these lists.
    if (!InRange(mapIndex, mapSelfVariables.size())) return 0;
    const auto& events = mapSelfVariables[static_cast<size_t>(mapIndex)];
    if (!InRange(event, events.size())) return 0;
    const auto& slots = events[static_cast<size_t>(event)];
    return InRange(slot, slots.size()) ? slots[static_cast<size_t>(slot)] : 0;
  }
  if (id <= VAR_ID_OLD_COMMON_SELF_END) {
    ReportError(Translated(u"読込先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です、読み込めません"), "");
    return 0;
  }
  if (id >= VAR_ID_COMMON_SELF_BASE && id <= VAR_ID_COMMON_SELF_END) {
    const auto [commonEvent, slot] = SplitCommonSelfId(id);
    const int32_t* cell = CommonSelfNumberCell(commonEvent, slot);
    return cell != nullptr ? *cell : 0;
  }
  if (id >= VAR_ID_STRING_BASE && id <= VAR_ID_STRING_END) {
    ReportError(FormatTranslated(u"「変数」呼び出し時の呼び出しIDが不適切です => ID %d", id), "");
    // A string-variable ID read as a number is reported and gives -1, not 0.
    return -1;
  }
  if (id >= VAR_ID_RANDOM_BASE && id <= VAR_ID_RANDOM_END) {
    const uint32_t draw = static_cast<uint32_t>(Random(RANDOM_NEXT));
    // The draw is taken as unsigned so that the remainder is never negative. The last ID of the
    // range, BASE+9, gives a value from 0 to 9.
    return static_cast<int32_t>(draw % static_cast<uint32_t>(id - VAR_ID_RANDOM_BASE + 1));
  }
  if (id >= VAR_ID_SYSTEM_VALUE_BASE && id <= VAR_ID_SYSTEM_VALUE_END) {
    // The system value number is the ID's last six digits. System strings at GetString use the
    // last five digits instead.
    return GetSystemValue(id % 1000000);
  }
  if (id >= VAR_ID_EVENT_INFO_BASE && id <= VAR_ID_PARTY_INFO_END) return GetCharacterInfoNumber(id);
  return 0;
}

std::string Game_Variables::GetString(int32_t id, Game_Database* databaseOverride) {
  if (id >= VAR_ID_STRING_BASE && id <= VAR_ID_STRING_END) {
    // A string variable beyond the list reads as empty text, with no report.
    const int32_t index = id % 1000000;
    return InRange(index, stringVariables.size()) ? stringVariables[static_cast<size_t>(index)] : std::string();
  }
  if (id >= VAR_ID_USER_DB_BASE) {
    int32_t cellBase = 0;
    Game_Database* database = DatabaseForId(id, databaseOverride, cellBase);
    // An ID in the database region but in none of its ranges gives "<<ERROR>>" without a report.
    if (database == nullptr) return "<<ERROR>>";
    const DatabaseCell cell = SplitDatabaseId(id - cellBase);
    if (cellBase == VAR_ID_VARIABLE_DB_BASE && databaseOverride == nullptr &&
        cell.data >= database->GetDataCount(cell.type)) {
      database->SetDataCount(cell.type, cell.data + 1);
    }
    return database->GetString(cell.type, cell.data, cell.item);
  }
  if (id >= VAR_ID_OLD_COMMON_SELF_BASE && id <= VAR_ID_OLD_COMMON_SELF_END) {
    ReportError(Translated(u"読込先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です、読み込めません"), "");
    return "<<ERROR>>";
  }
  if (id >= VAR_ID_COMMON_SELF_BASE && id <= VAR_ID_COMMON_SELF_END) {
    const auto [commonEvent, slot] = SplitCommonSelfId(id);
    // A numeric slot read as text gives "<<ERROR>>" unreported. A common event beyond the list
    // gives empty text.
    if (!IsCommonSelfStringSlot(slot)) return "<<ERROR>>";
    if (!InRange(commonEvent, commonSelfStrings.size())) return std::string();
    const auto& texts = commonSelfStrings[static_cast<size_t>(commonEvent)];
    const int32_t position = slot - COMMON_SELF_STRING_FIRST;
    return InRange(position, texts.size()) ? texts[static_cast<size_t>(position)] : std::string();
  }
  if (id >= VAR_ID_SYSTEM_STRING_BASE && id <= VAR_ID_SYSTEM_STRING_END) return GetSystemString(id % 100000);
  if (id >= VAR_ID_EVENT_INFO_BASE && id <= VAR_ID_PARTY_INFO_END) {
    std::string name;
    // Fields other than the graphic field, and a link that finds no graphic, fall through to
    // "<<ERROR>>".
    if (GetCharacterGraphicName(id, name)) return name;
  }
  return "<<ERROR>>";
}

bool Game_Variables::WriteNumber(int32_t id, int32_t value, int32_t mapId, Game_Database* databaseOverride) {
  // The same range order as ReadNumber applies. Literals and unused ranges reach the final false
  // without a report.
  if (id >= VAR_ID_USER_DB_BASE) return SetDatabaseNumber(id, value, databaseOverride);
  if (id >= VAR_ID_VARIABLE_BASE && id <= VAR_ID_VARIABLE_END) return StoreVariable(id, value);
  if (id >= VAR_ID_MAP_SELF_BASE && id <= VAR_ID_MAP_SELF_END) return StoreMapSelfVariable(id, value, MapIndex(mapId));
  if (id >= VAR_ID_COMMON_SELF_BASE && id <= VAR_ID_COMMON_SELF_END) {
    const auto [commonEvent, slot] = SplitCommonSelfId(id);
    if (IsCommonSelfStringSlot(slot)) {
      ReportError(Translated(u"整数をコモンセルフの文字列域に代入しようとしました"), IdText(id));
      return false;
    }
    int32_t* cell = CommonSelfNumberCell(commonEvent, slot);
    // A common event or slot beyond its list is refused silently and is never grown. String slots,
    // by contrast, grow in SetString.
    if (cell == nullptr) return false;
    *cell = value;
    return true;
  }
  if (id >= VAR_ID_SYSTEM_VALUE_BASE && id <= VAR_ID_SYSTEM_VALUE_END) return SetSystemValue(id % 1000000, value);
  if (id >= VAR_ID_EVENT_INFO_BASE && id <= VAR_ID_PARTY_INFO_END) return SetCharacterInfoNumber(id, value);
  return false;
}

bool Game_Variables::StoreVariable(int32_t id, int32_t value) {
  if (int32_t* cell = VariableSetCell(id)) {
    *cell = value;
    return true;
  }
  // A range past the last variable fails here for each of its destinations.
  if (LineReportsAreHeld()) {
    ReportErrorAt({}, {}, {});
    return false;
  }
  // For example, an offset of VAR_ID_VARIABLE_SET_SIZE*2+7 gives set 2 and index 7. The message
  // then asks for spare set 2 to hold 8 variables.
  const int32_t offset = id - VAR_ID_VARIABLE_BASE;
  const int32_t set = offset / VAR_ID_VARIABLE_SET_SIZE;
  const int32_t index = offset % VAR_ID_VARIABLE_SET_SIZE;
  // This report names the location first and the message second.
  const std::string message =
      set == 0 ? FormatTranslated(
                     u"エラー：以下の変数の保存領域が確保されていません、通常変数のサイズを%d個に増やしてください",
                     index + 1)
               : FormatTranslated(
                     u"エラー：以下の変数の保存領域が確保されていません、予備変数%dのサイズを%d個に増やしてください",
                     set, index + 1);
  ReportErrorAt(ErrorLocation(), message, IdText(id));
  return false;
}

bool Game_Variables::StoreMapSelfVariable(int32_t id, int32_t value, int32_t mapIndex) {
  // Without a map (none given and no current map) there is nowhere to store.
  if (mapIndex < 0) return false;
  const size_t map = static_cast<size_t>(mapIndex);
  const size_t event = static_cast<size_t>((id % 100000) / 10);
  const size_t slot = static_cast<size_t>(id % 10);
  // Each level grows on demand, and new slots start at 0. A slot index is at most 9, so a slot
  // list never exceeds ten entries.
  if (mapSelfVariables.size() <= map) mapSelfVariables.resize(map + 1);
  auto& events = mapSelfVariables[map];
  if (events.size() <= event) events.resize(event + 1);
  auto& slots = events[event];
  if (slots.size() <= slot) slots.resize(slot + 1, 0);
  slots[slot] = value;
  return true;
}

bool Game_Variables::SetDatabaseNumber(int32_t id, int32_t value, Game_Database* databaseOverride) {
  int32_t cellBase = 0;
  Game_Database* database = DatabaseForId(id, databaseOverride, cellBase);
  if (database == nullptr) {
    ReportError(FormatTranslated(u"格納先 %d 代入値 %d  変数処理:エラー、代入できません", id, value), "");
    return false;
  }
  const DatabaseCell cell = SplitDatabaseId(id - cellBase);
  // Unlike a read, a write grows the data count of any database it reaches, including the user DB,
  // the system DB and an override.
  if (cell.data >= database->GetDataCount(cell.type)) database->SetDataCount(cell.type, cell.data + 1);
  // When the database refuses the number, the message is chosen by which of the three ranges the
  // ID fell in.
  if (database->SetNumber(cell.type, cell.data, cell.item, value)) return true;
  const char16_t* message =
      cellBase == VAR_ID_VARIABLE_DB_BASE ? u"可変DBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました"
      : cellBase == VAR_ID_USER_DB_BASE ? u"ユーザDBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました"
                                        : u"システムDBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました";
  ReportError(Translated(message), FormatTranslated(u"格納先 %d", id));
  return false;
}

// The limit itself is allowed: exactly 67108864 bytes passes. One byte more is reported, with the
// size given as the detail.
bool AcceptStringWrite(size_t size) {
  if (size <= static_cast<size_t>(STRING_SENSIBLE_BYTES)) return true;
  ReportError(Translated(u"エラー：文字列が大きくなりすぎるため、代入を行いませんでした"), std::to_string(size));
  return false;
}

void Game_Variables::SetString(int32_t id, Game_Database* databaseOverride, const std::string& text) {
  // The size is checked before the range, so an oversized text is refused with this one report
  // whatever the ID names.
  if (!AcceptStringWrite(text.size())) return;
  if (id >= VAR_ID_STRING_BASE && id <= VAR_ID_STRING_END) {
    const size_t index = static_cast<size_t>(id % 1000000);
    // String variables grow to reach any index in their range. The new entries between are empty
    // texts.
    if (stringVariables.size() <= index) stringVariables.resize(index + 1);
    stringVariables[index] = text;
    return;
  }
  if (id >= VAR_ID_USER_DB_BASE) {
    // An ID in the database region that lies between the ranges skips every branch and reaches the
    // final report.
    if (id < VAR_ID_UNUSED_DB_BASE || (id >= VAR_ID_SYSTEM_DB_BASE && id < VAR_ID_ABOVE_SYSTEM_DB)) {
      SetDatabaseString(id, databaseOverride, text);
      return;
    }
  } else if (id >= VAR_ID_OLD_COMMON_SELF_BASE && id <= VAR_ID_OLD_COMMON_SELF_END) {
    ReportError(Translated(u"格納先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数指定]です､格納できません"), "");
    return;
  } else if (id >= VAR_ID_COMMON_SELF_BASE && id <= VAR_ID_COMMON_SELF_END) {
    const CommonSelfSlot split = SplitCommonSelfId(id);
    const size_t commonEvent = static_cast<size_t>(split.commonEvent);
    const int32_t slot = split.slot;
    if (!IsCommonSelfStringSlot(slot)) {
      ReportError(Translated(u"文字列をコモンセルフの整数域に代入しようとしました"),
                  FormatTranslated(u"格納先 %d", id));
      return;
    }
    // Unlike numeric self variables, the string lists grow to reach the common event. Each new
    // list gets COMMON_SELF_STRING_COUNT empty texts.
    if (commonSelfStrings.size() <= commonEvent) {
      commonSelfStrings.resize(commonEvent + 1, std::vector<std::string>(COMMON_SELF_STRING_COUNT));
    }
    auto& texts = commonSelfStrings[commonEvent];
    const size_t position = static_cast<size_t>(slot - COMMON_SELF_STRING_FIRST);
    // position is below COMMON_SELF_STRING_COUNT because the slot test above passed, so resizing
    // to that count always reaches it.
    if (texts.size() <= position) texts.resize(COMMON_SELF_STRING_COUNT);
    texts[position] = text;
    return;
  } else if (id >= VAR_ID_SYSTEM_STRING_BASE && id <= VAR_ID_SYSTEM_STRING_END) {
    SetSystemString(id % 100000, text);
    return;
  } else if (id >= VAR_ID_EVENT_INFO_BASE && id <= VAR_ID_PARTY_INFO_END) {
    SetCharacterGraphicName(id, text);
    return;
  }
  ReportError(FormatTranslated(
                  u"格納先 %d 代入値「%s」  文字列操作：「文字列」を格納すべき場所に「変数」を代入しようとしました", id,
                  text.c_str()),
              "");
}

void Game_Variables::SetDatabaseString(int32_t id, Game_Database* databaseOverride, const std::string& text) {
  int32_t cellBase = 0;
  Game_Database* database = DatabaseForId(id, databaseOverride, cellBase);
  const DatabaseCell cell = SplitDatabaseId(id - cellBase);
  // The data count grows first, as in SetDatabaseNumber; the database's SetString then decides
  // whether the item takes text.
  if (cell.data >= database->GetDataCount(cell.type)) database->SetDataCount(cell.type, cell.data + 1);
  if (database->SetString(cell.type, cell.data, cell.item, text)) return;
  const char16_t* message =
      cellBase == VAR_ID_VARIABLE_DB_BASE ? u"可変DBの「変数」を格納すべき場所に「文字列」を代入しようとしました"
      : cellBase == VAR_ID_USER_DB_BASE ? u"ユーザDBの「変数」を格納すべき場所に「文字列」を代入しようとしました"
                                        : u"システムDBの「変数」を格納すべき場所に「文字列」を代入しようとしました";
  ReportError(Translated(message), FormatTranslated(u"格納先 %d", id));
}

// No override is taken here, and unlike ReadNumber this does not grow the variable DB's data
// count.
int32_t* Game_Variables::GetNumberCell(int32_t id, int32_t currentCommonEvent) {
  if (id >= VAR_ID_USER_DB_BASE) {
    int32_t cellBase = 0;
    Game_Database* database = DatabaseForId(id, nullptr, cellBase);
    if (database == nullptr) return nullptr;
    const DatabaseCell cell = SplitDatabaseId(id - cellBase);
    return database->GetNumberCell(cell.type, cell.data, cell.item);
  }
  if (id >= VAR_ID_VARIABLE_BASE && id <= VAR_ID_VARIABLE_END) return VariableSetCell(id);
  // The remaining ranges name a common event's self variables, so they need a running common
  // event. Without one (negative), the result is null.
  if (currentCommonEvent < 0) return nullptr;
  int32_t commonEvent = -1;
  int32_t slot = -1;
  // This range names a slot of the running common event: the ID minus the base is the slot.
  if (id >= VAR_ID_THIS_COMMON_SELF_BASE && id < VAR_ID_THIS_COMMON_SELF_BASE + COMMON_SELF_SLOT_COUNT) {
    commonEvent = currentCommonEvent;
    slot = id - VAR_ID_THIS_COMMON_SELF_BASE;
  } else if (id >= VAR_ID_COMMON_SELF_BASE && id <= VAR_ID_COMMON_SELF_END) {
    const CommonSelfSlot split = SplitCommonSelfId(id);
    commonEvent = split.commonEvent;
    slot = split.slot;
  }
  // When neither range matched, commonEvent stays -1, and CommonSelfNumberCell returns null for
  // it.
  return CommonSelfNumberCell(commonEvent, slot);
}

int32_t* Game_Variables::VariableSetCell(int32_t id) {
  if (id < VAR_ID_VARIABLE_BASE || id > VAR_ID_VARIABLE_END) return nullptr;
  const int32_t offset = id - VAR_ID_VARIABLE_BASE;
  const int32_t set = offset / VAR_ID_VARIABLE_SET_SIZE;
  const int32_t index = offset % VAR_ID_VARIABLE_SET_SIZE;
  // The set must exist, and the index must lie within that set's size from Reset or LoadState.
  if (!InRange(set, variableSets.size()) || !InRange(index, variableSets[static_cast<size_t>(set)].size())) {
    return nullptr;
  }
  return &variableSets[static_cast<size_t>(set)][static_cast<size_t>(index)];
}

int32_t* Game_Variables::CommonSelfNumberCell(int32_t commonEvent, int32_t slot) {
  // Text slots are rejected first, so a number cell never aliases a self string.
  if (IsCommonSelfStringSlot(slot) || !InRange(commonEvent, commonSelfNumbers.size())) return nullptr;
  std::vector<int32_t>& numbers = commonSelfNumbers[static_cast<size_t>(commonEvent)];
  return InRange(slot, numbers.size()) ? &numbers[static_cast<size_t>(slot)] : nullptr;
}

bool IsNumberVariableId(int32_t id) {
  // The text slots of the running common event come before the broad test below, which would
  // otherwise count them as numbers.
  if (id >= VAR_ID_THIS_COMMON_SELF_BASE + COMMON_SELF_STRING_FIRST &&
      id < VAR_ID_THIS_COMMON_SELF_BASE + COMMON_SELF_STRING_FIRST + COMMON_SELF_STRING_COUNT) {
    return false;
  }
  // Everything below the string range counts as a number, including literals and map self
  // variables.
  if (id < VAR_ID_STRING_BASE) return true;
  if (id >= VAR_ID_COMMON_SELF_BASE && id <= VAR_ID_COMMON_SELF_END)
    return !IsCommonSelfStringSlot(SplitCommonSelfId(id).slot);
  // The common self range was tested first, so the remaining IDs up to VAR_ID_STRING_END are
  // string variables.
  if (id <= VAR_ID_STRING_END) return false;
  if (id >= VAR_ID_EVENT_INFO_BASE && id <= VAR_ID_THIS_EVENT_INFO_END) {
    // Only the graphic field, the last digit, holds text in this range.
    return id % 10 != CHARACTER_INFO_GRAPHIC_FIELD;
  }
  if (id >= VAR_ID_SYSTEM_STRING_BASE && id <= VAR_ID_SYSTEM_STRING_END) return false;
  int32_t cellBase = 0;
  const Game_Database* database = DatabaseForId(id, nullptr, cellBase);
  // IDs in no database range count as numbers.
  if (database == nullptr) return true;
  const DatabaseCell cell = SplitDatabaseId(id - cellBase);
  // Within a database, the item's declared kind decides.
  return database->GetItemKind(cell.type, cell.item) == DB_ITEM_KIND_NUMBER;
}
