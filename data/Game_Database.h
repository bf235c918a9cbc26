#pragma once
// The three databases of a game. Vocabulary: a database holds numbered types;
// a type holds numbered data; a data holds one value per item of its type,
// a number or a text. Item code 1000 + k puts an item in numeric slot k of
// every data, 2000 + k in string slot k.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/IndexedTexts.h"
#include "data/NumberCells.h"
#include "data/NumberList.h"
#include "data/PackedTexts.h"

class SaveStream;

inline constexpr int32_t DB_KIND_USER = 0;
inline constexpr int32_t DB_KIND_VARIABLE = 1;
inline constexpr int32_t DB_KIND_SYSTEM = 2;

// Slots of the name indexes, in the order of the database commands' selector.
inline constexpr int DB_SLOT_VARIABLE = 0;
inline constexpr int DB_SLOT_SYSTEM = 1;
inline constexpr int DB_SLOT_USER = 2;
inline constexpr int DB_SLOT_COUNT = 3;

inline constexpr int32_t DB_ITEM_CODE_NUMBER = 1000;
inline constexpr int32_t DB_ITEM_CODE_STRING = 2000;
inline constexpr int32_t DB_ITEM_KIND_NUMBER = 1;
inline constexpr int32_t DB_ITEM_KIND_STRING = 2;
inline constexpr int32_t DB_ITEM_SETTING_COUNT = 100;
// References of data names to other databases: source = base + type.
inline constexpr int32_t DB_NAME_SOURCE_SYSTEM = 10000;
inline constexpr int32_t DB_NAME_SOURCE_USER = 20000;
inline constexpr int32_t DB_NAME_SOURCE_VARIABLE = 30000;
inline constexpr int32_t DB_NAME_DEPTH_LIMIT = 50;
// System DB types the runtime reads itself.
inline constexpr int32_t DB_SYSTEM_TYPE_MAPS = 0;
inline constexpr int32_t DB_SYSTEM_TYPE_BGM = 1;
inline constexpr int32_t DB_SYSTEM_TYPE_BGS = 2;
inline constexpr int32_t DB_SYSTEM_TYPE_SE = 3;
inline constexpr int32_t DB_SYSTEM_TYPE_VARIABLE_SIZES = 14;  // types 14 to 23: sizes of the variable sets
// Cell IDs: base + type x DB_CELL_TYPE_STEP + data x DB_CELL_DATA_STEP + item.
inline constexpr int32_t DB_CELL_TYPE_STEP = 1000000;
inline constexpr int32_t DB_CELL_DATA_STEP = 100;
// Data numbers that cell IDs reach are below this; no type grows beyond it.
inline constexpr int32_t DB_DATA_NUMBER_LIMIT = 10000;
// Data appended to each sound type of the System DB for sounds played by file name.
inline constexpr int32_t DB_FILE_SOUND_SLOTS = 10;

// How a database's ".dat" file was stored; its ".project" file is read the same way.
struct Game_DatabaseFileForm {
  uint8_t version = 0;  // 0xC0 to 0xC2
  bool textIsUtf8 = false;
  // Form B: the ".project" file is scrambled with projectSeed, the first byte
  // of the block after the ".dat" header, taken as a signed value.
  bool projectScrambled = false;
  int8_t projectSeed = 0;
};

struct Game_DatabaseData {
  NumberList numbers;
  PackedTexts texts{std::string_view()};
};

struct Game_DatabaseType {
  std::vector<int32_t> itemCodes{DB_ITEM_CODE_STRING};
  std::vector<Game_DatabaseData> data{Game_DatabaseData()};
  int32_t recordMarker = -2;
  // 0 own names, 1 the data's first text, 2 the preceding type's names,
  // DB_NAME_SOURCE_* + t the names of type t of another database.
  int32_t dataNameSource = 0;

  int32_t CountItemsOfKind(int32_t kind) const;
};

struct Game_DatabaseTypeDef {
  std::string name;
  std::string memo;
  IndexedTexts dataNames{std::string_view()};
  std::vector<std::string> itemNames{std::string()};
  std::array<uint8_t, DB_ITEM_SETTING_COUNT> itemSettingBytes{};
  std::vector<std::string> itemTexts{std::string()};
  std::vector<std::vector<std::string>> itemStringLists{std::vector<std::string>()};
  std::vector<std::vector<int32_t>> itemValueLists{std::vector<int32_t>()};
  std::vector<int32_t> itemDefaults{0};
};

class Game_Database {
 public:
  // Files: "<data folder><baseName>.dat" and ".project". A missing file ends
  // the program with a message box; a damaged one keeps what was read.
  bool Load(const std::string& baseName);
  void Clear();

  // Counts and kinds; no reports.
  int32_t GetTypeCount() const;
  int32_t GetDataCount(int32_t type) const;               // -1 for a missing type or one without data
  int32_t GetItemCount(int32_t type) const;               // 0 for a missing type
  int32_t GetItemKind(int32_t type, int32_t item) const;  // -1 when missing
  int32_t* GetNumberCell(int32_t type, int32_t data, int32_t item);

  // Checked reads: a missing type, data or item is reported and sets gDatabaseReadFault.
  int32_t GetNumber(int32_t type, int32_t data, int32_t item) const;
  std::string GetString(int32_t type, int32_t data, int32_t item, std::string* alsoInto = nullptr) const;
  // Writes: false when the cell is missing or of the other kind; no report.
  bool SetNumber(int32_t type, int32_t data, int32_t item, int32_t value);
  bool SetString(int32_t type, int32_t data, int32_t item, const std::string& text);

  void SetDataCount(int32_t type, int32_t count);
  void SetTypeCount(int32_t count);
  void ApplyItemLayout(int32_t type, const std::vector<int32_t>& kinds, int32_t itemCount,
                       const std::vector<int32_t>& defaults);

  std::string GetTypeName(int32_t type) const;
  std::string GetItemName(int32_t type, int32_t item) const;
  std::string GetDataName(int32_t type, int32_t data, int32_t depth = 0) const;

  // Comma-separated text of data first ... first + count - 1 of a type: a
  // UTF-8 byte-order mark, a line of the item names in quotes, then a line
  // per data, texts in quotes (their quotes doubled), every field followed by
  // a comma, lines ended by CR LF. Values come from the checked reads.
  std::string BuildCsvText(int32_t type, int32_t first, int32_t count) const;
  // Writes that text to a path below the game folder through a new file
  // moved into place when whole; true only then. A path that could leave
  // the game folder writes nothing.
  bool ExportCsv(const std::string& path, int32_t type, int32_t first, int32_t count) const;
  // Reads the data lines of such a text (after its header line) into data
  // first, first + 1, ... of the type, at most count lines; with store false
  // it only counts. The number of data lines read. Fields beyond the items
  // are dropped, missing ones leave their items as they are.
  int32_t ImportCsv(std::string_view text, int32_t type, int32_t first, int32_t count, bool store);

  // Save section of the variable database. Loading takes the type
  // definitions from the game's files; with definitionsRead they were read
  // into this record from there just before and are kept as they are.
  void SaveState(SaveStream& stream);
  bool LoadState(SaveStream& stream, bool definitionsRead = false);

  // The name that messages give this database.
  std::string GetDisplayName() const;

  int32_t hasDefinitions = 1;
  int32_t kind = DB_KIND_VARIABLE;
  Game_Database* linkSystem = nullptr;
  Game_Database* linkUser = nullptr;
  Game_Database* linkVariable = nullptr;
  std::vector<Game_DatabaseType> types;
  std::vector<Game_DatabaseTypeDef> typeDefs;
  // How its files were stored; fileForm.projectSeed is the seed of a Form B
  // file (the first byte of the block after its header).
  Game_DatabaseFileForm fileForm;
  // Assigning a database moves its cells.
  NumberCellOwner cellOwner;

 private:
  const Game_DatabaseTypeDef* FindTypeDef(int32_t type) const;
  bool CheckCell(int32_t type, int32_t data, int32_t item) const;
  // The text cell, or nothing when it is missing or holds a number; no report.
  std::optional<std::string_view> FindString(int32_t type, int32_t data, int32_t item) const;
  // An upper bound of the bytes of the data lines first ... end - 1 of the text export.
  size_t CsvTextBytesAtMost(int32_t type, int64_t first, int64_t end, const std::vector<int32_t>& kinds) const;
  void FitDataToItems(Game_DatabaseType& type);
};

extern Game_Database gSystemDatabase;
extern Game_Database gUserDatabase;
extern Game_Database gVariableDatabase;

// Set by a failed checked read; the interpreter reports the place and clears it.
extern int32_t gDatabaseReadFault;

// Taken from the game's variable-database files when they are loaded; the save
// reader reads the definitions the same way and extends older saves with them.
extern Game_DatabaseFileForm gVariableDbFileForm;
extern std::vector<std::vector<int32_t>> gVariableDbItemKinds;
extern std::vector<std::vector<int32_t>> gVariableDbItemDefaults;
extern std::vector<int32_t> gVariableDbDataCounts;

// Name indexes by slot (DB_SLOT_*): type name -> type, and per type data and item names.
extern std::array<std::map<std::string, int32_t>, DB_SLOT_COUNT> gDbTypeNameIndex;
extern std::array<std::vector<std::map<std::string, int32_t>>, DB_SLOT_COUNT> gDbDataNameIndex;
extern std::array<std::vector<std::map<std::string, int32_t>>, DB_SLOT_COUNT> gDbItemNameIndex;

// Ten more data for each of the System DB's music, background-sound and
// sound-effect types: the slots of sounds played by file name.
void AddFileSoundSlots(Game_Database& systemDatabase);
// Start-up and reset-point loader: the System and User databases always, the
// variable database unless keepVariableDb.
void LoadDatabases(bool keepVariableDb);
void LinkDatabases();
// The database of a name-index slot (DB_SLOT_*); the User DB for any other slot.
Game_Database& DatabaseOfSlot(int32_t slot);
void ShiftDatabaseDataNameIndex(int slot, int32_t type, int32_t first, int32_t delta);

// The bytes of a database text file named relative to the game folder
// (archives included); a missing or refused file is reported and gives false.
bool ReadCsvFile(const std::string& path, std::string& text);

// Data of the variable database. Numbers outside the lists change nothing.
// One data back to its items' defaults; a missing type or a negative data is reported.
void InitVariableDbData(int32_t type, int32_t data);
// A type back to its data count at load, every data at its defaults.
void ResetVariableDbType(int32_t type);
// count fresh data (and empty names) before data at, growing the type to at
// first; false when the type would pass 10000 data.
bool InsertVariableDbData(int32_t type, int32_t at, int32_t count);
// Removes data at ... at + count - 1 (up to the end); names stay in place.
bool RemoveVariableDbData(int32_t type, int32_t at, int32_t count);
// The numbers and texts of data source over data destination (0 ... 9999),
// growing the type to reach it; names are not copied.
bool CopyVariableDbData(int32_t type, int32_t destination, int32_t source);
