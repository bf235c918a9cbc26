// Database files. The ".dat" file holds each type's item layout and every
// value; the ".project" file the type definitions (names, settings, defaults).
// Both are read front to back; every count is checked against the bytes left
// before anything is sized from it.

#include "data/Game_DatabaseFile.h"
#include "core/EndRun.h"
#include "core/Globals.h"
#include "core/Scramble.h"
#include "data/DataFileReader.h"
#include "data/DataMessages.h"
#include "data/Game_Database.h"
#include "data/Game_VariablesReport.h"

// Form of the variable database's ".dat" file, copied from Load; the save reader rereads that
// database's ".project" file in this same form.
Game_DatabaseFileForm gVariableDbFileForm;
// For each variable type, each item's kind (its code divided by DB_ITEM_CODE_NUMBER), taken at
// load; the save reader compares its size with a save's item count to add the items a save lacks.
std::vector<std::vector<int32_t>> gVariableDbItemKinds;
// For each variable type, each item's default from the definitions, or 0 where the type has no
// definition or the definition has fewer defaults than the type has items.
std::vector<std::vector<int32_t>> gVariableDbItemDefaults;
// Each variable type's data count as loaded from the files.
std::vector<int32_t> gVariableDbDataCounts;

namespace {

// Versions are accepted from DB_VERSION_FIRST to DB_VERSION_LAST inclusive; the same range checks
// both the version byte after the header and the closing byte.
constexpr uint8_t DB_VERSION_FIRST = 0xC0;
constexpr uint8_t DB_VERSION_LAST = 0xC2;
// Versions from this one on carry the per-item settings in the definition file.
constexpr uint8_t DB_VERSION_ITEM_SETTINGS = 0xC1;
// Form B: the block after the header starts at offset 10; its length at 15,
// its bytes at 19.
constexpr int32_t FORM_B_BLOCK_BYTES = 19;

bool IsDatabaseVersion(uint8_t value) { return value >= DB_VERSION_FIRST && value <= DB_VERSION_LAST; }

// Shown by Load when the ".dat" file breaks off after a valid version byte, or when the ".project"
// file breaks off.
void ShowDamagedMessage(const std::string& baseName) {
  ShowDataLoadMessage("MsgBox", u"データベースファイル\n%sが\n破損しているか、バージョンが古い可能性があります。",
                      {baseName}, DataMessageButtons::DATA_MESSAGE_OK);
}

// The byte count a data record takes at least: four per numeric or string item.
int64_t MinimumDataBytes(const Game_DatabaseType& type) {
  // Counts are widened to 64 bits before the multiply so a large item count cannot overflow; e.g.
  // 3 numbers and 2 strings give 20. Items of any other kind take no bytes in a record, so a type
  // with none of these two kinds gives 0.
  return 4 * (int64_t{type.CountItemsOfKind(DB_ITEM_KIND_NUMBER)} + type.CountItemsOfKind(DB_ITEM_KIND_STRING));
}

// A data count that the bytes left can hold; anything else marks the reader damaged.
int32_t ReadDataCount(DataFileReader& reader, int64_t minimumBytes) {
  // A negative count always fails; e.g. with 100 bytes left and 20 bytes per record, at most 5
  // records fit.
  const int32_t count = reader.ReadInt32();
  const bool fits = minimumBytes > 0 ? (count >= 0 && count <= reader.Remaining() / minimumBytes)
                                     : (count >= 0 && count <= DB_MAX_DATA_WITHOUT_ITEMS);
  if (!fits) reader.MarkDamaged();
  // A rejected count becomes 0, so the caller sizes nothing from it and sees the damage on its
  // next check.
  return fits ? count : 0;
}

// The record starts with an item count or a negative marker; only a marker below -1 is followed by
// a data name source, and any marker is followed by the real item count. Item codes, the data
// count and then each record's numbers and strings come next.
bool ReadType(DataFileReader& reader, Game_DatabaseType& type) {
  int32_t itemCount = reader.ReadInt32();
  if (itemCount < 0) {
    if (itemCount < -1) type.dataNameSource = reader.ReadInt32();
    type.recordMarker = itemCount;
    itemCount = reader.ReadCount(4);
  } else if (itemCount > reader.Remaining() / 4) {
    reader.MarkDamaged();
  }
  // Checked before the resize, so a damaged count never sizes the code vector.
  if (reader.IsDamaged()) return false;
  type.itemCodes.resize(static_cast<size_t>(itemCount));
  for (int32_t& code : type.itemCodes) code = reader.ReadInt32();
  // Counted only after the codes are read, since the codes decide how many numbers and strings
  // each record holds.
  const int32_t numberCount = type.CountItemsOfKind(DB_ITEM_KIND_NUMBER);
  const int32_t textCount = type.CountItemsOfKind(DB_ITEM_KIND_STRING);
  const int32_t dataCount = ReadDataCount(reader, MinimumDataBytes(type));
  type.data.assign(static_cast<size_t>(dataCount), Game_DatabaseData{{}, {}});
  // One buffer is reused for every record: its strings are read into it and then packed into the
  // record by Assign.
  std::vector<std::string> texts(static_cast<size_t>(textCount));
  for (Game_DatabaseData& data : type.data) {
    data.numbers.resize(static_cast<size_t>(numberCount));
    for (int32_t& number : data.numbers) number = reader.ReadInt32();
    for (std::string& text : texts) text = reader.ReadString();
    data.texts.Assign(texts);
    if (reader.IsDamaged()) return false;
  }
  return !reader.IsDamaged();
}

// Reads `count` entries with `readOne`, keeping those below `keep`; the rest
// are read past so that the cursor stays in step with the file.
template <typename ReadOne>
void ReadKeepingFirst(const DataFileReader& reader, int32_t count, size_t keep, ReadOne readOne) {
  // Stops at the first damage so that no later entry is read from a broken cursor.
  for (int32_t index = 0; index < count && !reader.IsDamaged(); ++index) {
    readOne(index, static_cast<size_t>(index) < keep);
  }
}

// Five counted sections follow in order: setting bytes, item texts, string lists, value lists and
// defaults. A section with fewer entries than items leaves the rest as ReadTypeDef reset them;
// extra entries are read and dropped.
void ReadItemSettings(DataFileReader& reader, Game_DatabaseTypeDef& def) {
  const size_t itemCount = def.itemNames.size();
  const int32_t settingCount = reader.ReadCount(1);
  ReadKeepingFirst(reader, settingCount, def.itemSettingBytes.size(), [&](int32_t index, bool keep) {
    const uint8_t value = reader.ReadByte();
    if (keep) def.itemSettingBytes[static_cast<size_t>(index)] = value;
  });
  const int32_t textCount = reader.ReadCount(4);
  ReadKeepingFirst(reader, textCount, itemCount, [&](int32_t index, bool keep) {
    std::string text = reader.ReadString();
    if (keep) def.itemTexts[static_cast<size_t>(index)] = std::move(text);
  });
  const int32_t stringListCount = reader.ReadCount(4);
  ReadKeepingFirst(reader, stringListCount, itemCount, [&](int32_t index, bool keep) {
    // The inner list is always read in full, even when it is dropped, so the next entry starts in
    // the right place.
    std::vector<std::string> list(static_cast<size_t>(reader.ReadCount(4)));
    for (std::string& text : list) text = reader.ReadString();
    if (keep) def.itemStringLists[static_cast<size_t>(index)] = std::move(list);
  });
  const int32_t valueListCount = reader.ReadCount(4);
  ReadKeepingFirst(reader, valueListCount, itemCount, [&](int32_t index, bool keep) {
    std::vector<int32_t> list(static_cast<size_t>(reader.ReadCount(4)));
    for (int32_t& value : list) value = reader.ReadInt32();
    if (keep) def.itemValueLists[static_cast<size_t>(index)] = std::move(list);
  });
  const int32_t defaultCount = reader.ReadCount(4);
  ReadKeepingFirst(reader, defaultCount, itemCount, [&](int32_t index, bool keep) {
    const int32_t value = reader.ReadInt32();
    if (keep) def.itemDefaults[static_cast<size_t>(index)] = value;
  });
}

// Name, item names, data names and memo come in that order, then the item settings when the
// version has them.
void ReadTypeDef(DataFileReader& reader, Game_DatabaseTypeDef& def, bool withItemSettings) {
  def.name = reader.ReadString();
  def.itemNames.assign(static_cast<size_t>(reader.ReadCount(4)), std::string());
  for (std::string& name : def.itemNames) name = reader.ReadString();
  const int32_t nameCount = reader.ReadCount(4);
  def.dataNames.clear();
  for (int32_t i = 0; i < nameCount; ++i) def.dataNames.push_back(reader.ReadString());
  const size_t itemCount = def.itemNames.size();
  // The per-item vectors are reset to the item count before the settings are read, so items
  // without settings keep an empty text, empty lists and a default of 0.
  def.itemTexts.assign(itemCount, std::string());
  def.itemStringLists.assign(itemCount, {});
  def.itemValueLists.assign(itemCount, {});
  def.itemDefaults.assign(itemCount, 0);
  def.memo = reader.ReadString();
  if (withItemSettings) ReadItemSettings(reader, def);
}

}  // namespace

void EndForMissingDatabaseFile(const std::string& path) {
  ShowDataLoadMessage(
      Translated(u"読み込みエラー"),
      u"データベースファイル読み込みに失敗、強制終了します。\n\r\n\r%s\r\nのファイルがあるか確認してください", {path},
      DataMessageButtons::DATA_MESSAGE_OK);
  // Declared [[noreturn]], so callers continue only when the file opened.
  EndRun(1);
}

void UnscrambleProjectBytes(std::span<uint8_t> bytes, int8_t seed) {
  // The editor scrambles the definition file with the C runtime generator
  // seeded by the signed seed byte; one draw per byte.
  SeedMsvcRandom(static_cast<uint32_t>(static_cast<int32_t>(seed)));
  for (uint8_t& byte : bytes) byte ^= static_cast<uint8_t>(NextMsvcRandom() & 0xFF);
}

// Reads the header, then the version byte, the type count, each type and a closing version byte,
// in that order.
bool ReadDatabaseValues(DataFileReader& reader, Game_Database& database, Game_DatabaseFileForm& form) {
  if (!reader.OpenHeader('M')) return false;
  form.textIsUtf8 = reader.textIsUtf8;
  form.projectScrambled = reader.Form() == DataHeaderForm::DATA_HEADER_FORM_B;
  form.projectSeed = 0;
  // The seed is taken only when the header read has moved past that offset, so the byte lies
  // within the part of the file already read.
  if (form.projectScrambled && reader.Position() > FORM_B_BLOCK_BYTES) {
    form.projectSeed = static_cast<int8_t>(reader.ByteAt(FORM_B_BLOCK_BYTES));
  }
  // Stored before the check so that Load can tell a file that is not a database from one that
  // breaks off.
  form.version = reader.ReadByte();
  if (!IsDatabaseVersion(form.version)) return false;
  database.types.assign(static_cast<size_t>(reader.ReadCount(8)), Game_DatabaseType());
  for (size_t index = 0; index < database.types.size(); ++index) {
    if (!ReadType(reader, database.types[index])) {
      // The type that failed is dropped; the types before it stay.
      database.types.resize(index);
      return false;
    }
  }
  return IsDatabaseVersion(reader.ReadByte()) && !reader.IsDamaged();
}

bool ReadDatabaseDefinitions(DataFileReader& reader, Game_Database& database, const Game_DatabaseFileForm& form) {
  if (form.projectScrambled) {
    // Unscrambled in place before the first read, since every following read takes its bytes from
    // the same buffer.
    UnscrambleProjectBytes(reader.Bytes(), form.projectSeed);
  }
  // The text encoding comes from the ".dat" header.
  reader.textIsUtf8 = form.textIsUtf8;
  database.typeDefs.assign(static_cast<size_t>(reader.ReadCount(16)), Game_DatabaseTypeDef());
  // Versions 0xC1 and 0xC2 carry the item settings; 0xC0 does not.
  const bool withItemSettings = form.version >= DB_VERSION_ITEM_SETTINGS;
  for (Game_DatabaseTypeDef& def : database.typeDefs) {
    ReadTypeDef(reader, def, withItemSettings);
    if (reader.IsDamaged()) return false;
  }
  return !reader.IsDamaged();
}

bool Game_Database::Load(const std::string& baseName) {
  const std::string valuesPath = gDataFolderName + baseName + ".dat";
  const std::string definitionsPath = gDataFolderName + baseName + ".project";
  Game_DatabaseFileForm form;
  DataFileReader reader;
  // A missing file ends the program here, so the reads below always have a loaded file.
  if (!reader.LoadFile(valuesPath)) EndForMissingDatabaseFile(valuesPath);
  types.clear();
  typeDefs.clear();
  InvalidateNumberCells();
  const bool valuesRead = ReadDatabaseValues(reader, *this, form);
  if (!valuesRead) {
    // A file that is not a database at all stays empty and silent; one that
    // breaks off keeps the types read so far.
    if (!IsDatabaseVersion(form.version)) {
      types.clear();
      return false;
    }
    ShowDamagedMessage(baseName);
    return false;
  }
  // The byte sum is checked only after the values parse.
  if (!reader.VerifyByteSum()) AbandonDamagedFile(valuesPath);
  reader.Release();
  // Set only after the values are read in full; a failed read leaves fileForm as it was.
  fileForm = form;

  // The same reader is reloaded with the definition file after its buffer is released.
  if (!reader.LoadFile(definitionsPath)) EndForMissingDatabaseFile(definitionsPath);
  if (!ReadDatabaseDefinitions(reader, *this, form)) {
    ShowDamagedMessage(baseName);
    return false;
  }
  return true;
}

void AddFileSoundSlots(Game_Database& systemDatabase) {
  for (int32_t type = DB_SYSTEM_TYPE_BGM; type <= DB_SYSTEM_TYPE_SE; ++type) {
    // Each type from BGM through SE inclusive gains DB_FILE_SOUND_SLOTS data after those read from
    // the file.
    systemDatabase.SetDataCount(type, systemDatabase.GetDataCount(type) + DB_FILE_SOUND_SLOTS);
  }
}

// The system and user databases are always rebuilt; the variable database and its snapshots are
// rebuilt only when keepVariableDb is false.
void LoadDatabases(bool keepVariableDb) {
  gSystemDatabase = Game_Database();
  gSystemDatabase.kind = DB_KIND_SYSTEM;
  gUserDatabase = Game_Database();
  gUserDatabase.kind = DB_KIND_USER;
  // The results of Load are not checked; a database whose files fail keeps whatever Load left in
  // it.
  gSystemDatabase.Load("BasicData/SysDataBase");
  gUserDatabase.Load("BasicData/DataBase");
  AddFileSoundSlots(gSystemDatabase);
  if (keepVariableDb) return;

  gVariableDatabase = Game_Database();
  gVariableDatabase.kind = DB_KIND_VARIABLE;
  gVariableDatabase.Load("BasicData/CDataBase");
  gVariableDbFileForm = gVariableDatabase.fileForm;
  gVariableDbItemKinds.assign(gVariableDatabase.types.size(), {});
  gVariableDbItemDefaults.assign(gVariableDatabase.types.size(), {});
  gVariableDbDataCounts.clear();
  for (size_t type = 0; type < gVariableDatabase.types.size(); ++type) {
    const int32_t typeNumber = static_cast<int32_t>(type);
    gVariableDbDataCounts.push_back(gVariableDatabase.GetDataCount(typeNumber));
    const std::vector<int32_t>& codes = gVariableDatabase.types[type].itemCodes;
    const Game_DatabaseTypeDef* def =
        type < gVariableDatabase.typeDefs.size() ? &gVariableDatabase.typeDefs[type] : nullptr;
    for (size_t item = 0; item < codes.size(); ++item) {
      gVariableDbItemKinds[type].push_back(codes[item] / DB_ITEM_CODE_NUMBER);
      const bool hasDefault = def != nullptr && item < def->itemDefaults.size();
      gVariableDbItemDefaults[type].push_back(hasDefault ? def->itemDefaults[item] : 0);
    }
  }
}
