/*
 * Reads the tile-set data file: a version byte choosing format 1 to 4, a set count, and each set's
 * name, image names, tags and chip flags, then a closing byte and a byte-sum check. Each set is
 * widened to the format-4 layout as it is read, and ConvertChipNumber maps chip numbers onto that
 * layout.
 */
#include "data/Game_TileSet.h"

#include <cstdio>

#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "core/Globals.h"
#include "core/Scramble.h"
#include "data/DataFileReader.h"
#include "data/DataMessages.h"

namespace {

constexpr uint8_t TILE_SET_VERSION_FIRST = 0xCF;  // format 1
constexpr uint8_t TILE_SET_VERSION_LAST = 0xD2;   // format 4
constexpr uint8_t TILE_SET_CLOSING = 0xCF;
constexpr uint8_t TILE_SET_SEPARATOR = 0xFF;
// Smallest stored set: nine empty names, the separator, two counts, one byte.
constexpr int32_t TILE_SET_MIN_BYTES = 46;

void ReadNames(DataFileReader& reader, std::vector<std::string>& names, int first, int count) {
  // Writes by index, so names must already hold index first + count - 1.
  for (int i = first; i < first + count; ++i) names[static_cast<size_t>(i)] = reader.ReadString();
}

template <typename T>
void InsertZeros(std::vector<T>& list, size_t at, size_t count) {
  // Lists shorter than the insertion point get their zeros at the end.
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(at, list.size())), count, T(0));
}

}  // namespace

Game_TileSet::Game_TileSet() : tags(TILE_SET_DEFAULT_CHIPS) {
  for (size_t i = 0; i < tags.size(); ++i) tags[i] = static_cast<uint8_t>(i);
}

bool Game_TileSet::Read(DataFileReader& reader, int format) {
  name = reader.ReadString();
  ReadNames(reader, imageFileNames, 0, 8);
  if (format >= 3) ReadNames(reader, imageFileNames, 8, 8);
  if (format == 4) ReadNames(reader, imageFileNames, 16, 16);
  const uint8_t separator = reader.ReadByte();
  if (reader.IsDamaged()) return false;
  if (separator != TILE_SET_SEPARATOR) {
    ShowDataLoadMessage("", u"タイルセットのロードに失敗しました、ファイル破損の可能性があります", {},
                        DataMessageButtons::DATA_MESSAGE_OK);
  }
  const int32_t tagCount = reader.ReadCount(1);
  if (reader.IsDamaged()) return false;
  // Tags only grow: when fewer are stored, the later ones keep their earlier values, the identity
  // tags of a fresh record.
  if (static_cast<size_t>(tagCount) > tags.size()) tags.resize(static_cast<size_t>(tagCount));
  reader.ReadBytes(tags.data(), tagCount);
  reader.Skip(1);
  const int32_t flagCount = reader.ReadCount(format >= 2 ? 4 : 1);
  if (reader.IsDamaged()) return false;
  chipFlags.assign(static_cast<size_t>(flagCount), 0);
  // Format 1 stores each chip's flags in one byte, later formats in four.
  for (int32_t& flags : chipFlags) flags = format >= 2 ? reader.ReadInt32() : reader.ReadByte();

  if (format < 3) {
    // Formats 1 and 2 hold eight images, so zeros at entry 8 make room for images 8 to 15. The
    // flag rule below touches only stored flags, since the inserted ones are zero.
    InsertZeros(tags, 8, 8);
    InsertZeros(chipFlags, 8, 8);
    for (int32_t& flags : chipFlags) {
      if (flags & (CHIP_FLAG_0x010 | CHIP_FLAG_0x100)) flags |= CHIP_FLAG_0x200;
    }
  }
  if (format < 4) {
    // Formats below 4 lack images 16 to 31; for example, 40 format-1 flags become 48 and then 64.
    InsertZeros(tags, 16, 16);
    InsertZeros(chipFlags, 16, 16);
  }
  return !reader.IsDamaged();
}

bool ParseTileSets(DataFileReader& reader, Game_TileSetList& list, const std::string& filePath) {
  if (!reader.OpenHeader('M')) return false;
  const uint8_t version = reader.ReadByte();
  if (reader.IsDamaged() || version < TILE_SET_VERSION_FIRST || version > TILE_SET_VERSION_LAST) return false;
  const int format = version - TILE_SET_VERSION_FIRST + 1;
  const int32_t count = reader.ReadCount(TILE_SET_MIN_BYTES);
  bool read = !reader.IsDamaged();
  std::vector<Game_TileSet>& sets = list.Sets();
  sets.clear();
  for (int32_t i = 0; i < count && read; ++i) {
    // Every set is read into a fresh record, so a second load gives what the
    // first did.
    read = sets.emplace_back().Read(reader, format);
  }
  // A bad byte sum goes to AbandonDamagedFile and still returns true; a failed set or a wrong
  // closing byte shows the message below and returns false.
  if (read && reader.ReadByte() == TILE_SET_CLOSING && !reader.IsDamaged()) {
    if (!reader.VerifyByteSum()) AbandonDamagedFile(filePath);
    return true;
  }
  ShowDataLoadMessage(u"ファイル読み込みエラー", u"タイルセットデータの読み込みに失敗しました", {},
                      DataMessageButtons::DATA_MESSAGE_OK_CANCEL);
  return false;
}

bool LoadTileSets(Game_TileSetList& list) {
  const std::string filePath = gDataPath + "BasicData/TileSetData.dat";
  DataFileReader reader;
  if (!reader.LoadFile(filePath)) return false;
  return ParseTileSets(reader, list, filePath);
}

int32_t ConvertChipNumber(int32_t chip, const std::string& location) {
  // Chips 8 and up move past the 24 inserted slots (8 becomes 32). Chips -11 to -34 name those
  // slots, -11 giving 8 and -34 giving 31. Other negatives are reported and give 0.
  if (chip >= 8) return chip + 24;
  if (chip >= 0) return chip;
  if (chip <= -11 && chip >= -34) return -3 - chip;
  char detail[256];
  std::snprintf(detail, sizeof detail, MessageCatalogue::Translate(u"変換しようとしたチップ番号 [%d]"), chip);
  ReportErrorAt(MessageCatalogue::Translate(u"チップ番号変換に失敗しました、開発者に連絡してください"), location,
                detail);
  return 0;
}
