// The variable database's save section: every type's item layout and values.
// The definitions are not saved; loading reads them again from the game's
// files, and a save made before items were added gets them at their defaults.
#include "core/Globals.h"
#include "data/DataFileReader.h"
#include "data/Game_Database.h"
#include "data/Game_DatabaseFile.h"
#include "data/SaveStream.h"

namespace {

constexpr uint8_t DB_SAVE_SECTION_MARK = 111;
constexpr int32_t DB_SAVE_RECORD_MARKER = -2;

// A count read from a save that the bytes left can hold, each element taking
// at least minimumBytes; anything else counts as running past the end.
bool ReadSaveCount(SaveStream& stream, int64_t minimumBytes, int32_t& count) {
  if (!stream.ReadInt32(count)) return false;
  const int64_t left = stream.End() - stream.Position();
  const bool fits = count >= 0 && (minimumBytes == 0 || count <= left / minimumBytes);
  if (!fits) stream.SetOverrun();
  return fits;
}

bool LoadType(SaveStream& stream, Game_DatabaseType& type) {
  int32_t itemCount = 0;
  if (!stream.ReadInt32(itemCount)) return false;
  if (itemCount < 0) {
    if (itemCount < -1 && !stream.ReadInt32(type.dataNameSource)) return false;
    type.recordMarker = itemCount;
    if (!ReadSaveCount(stream, 4, itemCount)) return false;
  } else if (itemCount > (stream.End() - stream.Position()) / 4) {
    stream.SetOverrun();
    return false;
  }
  type.itemCodes.assign(static_cast<size_t>(itemCount), 0);
  for (int32_t& code : type.itemCodes) {
    if (!stream.ReadInt32(code)) return false;
  }
  const int32_t numberCount = type.CountItemsOfKind(DB_ITEM_KIND_NUMBER);
  const int32_t textCount = type.CountItemsOfKind(DB_ITEM_KIND_STRING);
  int32_t dataCount = 0;
  if (!ReadSaveCount(stream, 4 * (int64_t{numberCount} + textCount), dataCount)) return false;
  // Item-less data take no bytes; as in the files, no more of them than IDs can address.
  if (numberCount + textCount == 0 && dataCount > DB_MAX_DATA_WITHOUT_ITEMS) {
    stream.SetOverrun();
    return false;
  }
  type.data.assign(static_cast<size_t>(dataCount), Game_DatabaseData{{}, {}});
  std::vector<std::string> texts;
  for (Game_DatabaseData& data : type.data) {
    data.numbers.assign(static_cast<size_t>(numberCount), 0);
    for (int32_t& number : data.numbers) {
      if (!stream.ReadInt32(number)) return false;
    }
    texts.assign(static_cast<size_t>(textCount), std::string());
    for (std::string& text : texts) {
      if (!stream.ReadString32(text)) return false;
    }
    data.texts.Assign(texts);
  }
  return true;
}

// The game's definitions of the variable database, read as its files were stored.
void ReadGameDefinitions(Game_Database& database) {
  const std::string path = gDataFolderName + "BasicData/CDataBase.project";
  DataFileReader reader;
  if (!reader.LoadFile(path)) EndForMissingDatabaseFile(path);
  ReadDatabaseDefinitions(reader, database, gVariableDbFileForm);
}

}  // namespace

void Game_Database::SaveState(SaveStream& stream) {
  stream.WriteByte(DB_SAVE_SECTION_MARK);
  stream.WriteInt32(GetTypeCount());
  for (Game_DatabaseType& type : types) {
    type.recordMarker = DB_SAVE_RECORD_MARKER;
    stream.WriteInt32(DB_SAVE_RECORD_MARKER);
    stream.WriteInt32(type.dataNameSource);
    stream.WriteInt32(static_cast<int32_t>(type.itemCodes.size()));
    for (int32_t code : type.itemCodes) stream.WriteInt32(code);
    stream.WriteInt32(static_cast<int32_t>(type.data.size()));
    const size_t numberCount = static_cast<size_t>(type.CountItemsOfKind(DB_ITEM_KIND_NUMBER));
    const size_t textCount = static_cast<size_t>(type.CountItemsOfKind(DB_ITEM_KIND_STRING));
    for (Game_DatabaseData& data : type.data) {
      if (data.numbers.size() < numberCount) data.numbers.resize(numberCount, 0);
      if (data.texts.size() < textCount) data.texts.resize(static_cast<uint32_t>(textCount));
      for (size_t slot = 0; slot < numberCount; ++slot) stream.WriteInt32(data.numbers[slot]);
      const std::vector<std::string> texts = data.texts.ToVector();
      for (size_t slot = 0; slot < textCount; ++slot) stream.WriteString32(texts[slot]);
    }
  }
}

bool Game_Database::LoadState(SaveStream& stream, bool definitionsRead) {
  uint8_t mark = 0;
  int32_t typeCount = 0;
  InvalidateNumberCells();
  if (!stream.ReadByte(mark) || !ReadSaveCount(stream, 8, typeCount)) return false;
  types.assign(static_cast<size_t>(typeCount), Game_DatabaseType());
  for (Game_DatabaseType& type : types) {
    if (!LoadType(stream, type)) return false;
  }

  if (!definitionsRead) ReadGameDefinitions(*this);
  if (types.empty()) return true;
  if (types.size() < typeDefs.size()) SetTypeCount(static_cast<int32_t>(typeDefs.size()));
  for (size_t type = 0; type < typeDefs.size() && type < types.size() && type < gVariableDbItemKinds.size(); ++type) {
    const std::vector<int32_t>& kinds = gVariableDbItemKinds[type];
    if (kinds.size() > types[type].itemCodes.size()) {
      const std::vector<int32_t> noDefaults;
      const std::vector<int32_t>& defaults =
          type < gVariableDbItemDefaults.size() ? gVariableDbItemDefaults[type] : noDefaults;
      ApplyItemLayout(static_cast<int32_t>(type), kinds, static_cast<int32_t>(kinds.size()), defaults);
    }
  }
  return true;
}
