/*
 * Loads one map file into this record, either from gDataPath or from bytes already in memory; both
 * paths meet in Parse, which clears the record, checks the map header and the version byte ('e' or
 * 'f'), then has ReadBody read the header fields, the optional tile layers and the events. Any
 * read failure leaves the record cleared and shows a message. A byte-sum mismatch after a good
 * read still returns true; it only reaches AbandonDamagedFile.
 */
#include "data/Game_MapData.h"

#include <algorithm>

#include "catalogue/MessageCatalogue.h"
#include "core/Globals.h"
#include "core/Scramble.h"
#include "data/CommandListEdits.h"
#include "data/DataFileReader.h"
#include "data/DataMessages.h"

namespace {

// The int32 that stands where the first tile would be when the file stores no layers; the layers
// then stay all MAP_TILE_EMPTY.
constexpr int32_t MAP_LAYERS_ABSENT = -1;
// Smallest stored sizes, used to refuse counts that cannot fit the file.
constexpr int64_t MAP_EVENT_MIN_BYTES = 30;
constexpr int64_t EVENT_PAGE_MIN_BYTES = 69;

}  // namespace

// The event arrives from ReadBody holding its one default page, so the first stored page is read
// into it and only later pages are appended; a stored count of 0 runs no page read.
bool Game_MapEventData::Read(DataFileReader& reader) {
  reader.Skip(1);
  reader.Skip(4);
  id = reader.ReadInt32();
  name = reader.ReadString();
  x = reader.ReadInt32();
  y = reader.ReadInt32();
  pageCount = reader.ReadInt32();
  const int32_t optionCount = reader.ReadCount(1);
  if (reader.IsDamaged()) return false;
  // Options only grow: with fewer stored bytes than it holds, the trailing options keep their
  // values.
  if (static_cast<size_t>(optionCount) > options.size()) options.resize(static_cast<size_t>(optionCount));
  reader.ReadBytes(options.data(), optionCount);
  // The product is 64-bit, so a huge page count cannot wrap past the size check.
  if (pageCount < 0 || pageCount * EVENT_PAGE_MIN_BYTES > reader.Remaining()) {
    reader.MarkDamaged();
    return false;
  }
  for (int32_t i = 0; i < pageCount; ++i) {
    if (i > 0) pages.emplace_back();
    if (!pages.back().Read(reader)) return false;
  }
  reader.Skip(1);
  return !reader.IsDamaged();
}

// Example with MAP_MAX_CELLS: 4096 by 4096 is 16,777,216 cells, exactly 1 << 24, and is accepted;
// 4097 by 4096 is refused.
bool IsMapSizeAccepted(int32_t width, int32_t height, int64_t maxCells) {
  return width >= 0 && height >= 0 && width <= MAP_MAX_SIDE && height <= MAP_MAX_SIDE &&
         static_cast<int64_t>(width) * height <= maxCells;
}

Game_MapData::Game_MapData() { RebuildLayers(); }

void Game_MapData::RebuildLayers() {
  // Negative sides count as 0, giving empty layers instead of a wrapped size.
  const int64_t cells = static_cast<int64_t>(std::max(header.width, 0)) * std::max(header.height, 0);
  for (std::vector<int32_t>& layer : layers) layer.assign(static_cast<size_t>(cells), MAP_TILE_EMPTY);
}

void Game_MapData::DestroyMembers() {
  events.clear();
  // Swapping with an empty vector releases the storage, which clear alone would keep.
  for (std::vector<int32_t>& layer : layers) std::vector<int32_t>().swap(layer);
  header = Game_MapDataHeader();
  header.text = MessageCatalogue::Translate(u"なし");
}

// After ReadBody's stable sort, the first match among equal ids is the one that came first in the
// file.
int Game_MapData::FindEventIndex(int32_t eventId) const {
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].id == eventId) return static_cast<int>(i);
  }
  return -1;
}

bool Game_MapData::Load(const std::string& fileName) {
  const std::string path = gDataPath + fileName;
  DataFileReader reader;
  if (!reader.LoadFile(path)) {
    // Neither message path touches the record, since Parse has not run yet.
    if (fileName.empty()) {
      ShowDataLoadMessage(u"読み込みエラー", u"マップファイル名が設定されていないマップに移動しようとしました。", {},
                          DataMessageButtons::DATA_MESSAGE_OK_CANCEL);
    } else {
      ShowDataLoadMessage(u"読み込みエラー", u"マップファイル %s がありません", {path},
                          DataMessageButtons::DATA_MESSAGE_OK_CANCEL);
    }
    return false;
  }
  return Parse(reader, fileName, path, MAP_MAX_CELLS);
}

bool Game_MapData::LoadFromBytes(const std::vector<uint8_t>& bytes, const std::string& fileName,
                                 const std::string& path, int64_t maxCells) {
  DataFileReader reader(bytes);
  return Parse(reader, fileName, path, maxCells);
}

bool Game_MapData::Parse(DataFileReader& reader, const std::string& fileName, const std::string& path,
                         int64_t maxCells) {
  // Cleared first so nothing of the previous map survives a partial read.
  DestroyMembers();
  CountCommandListEdit();
  bool read = reader.OpenMapHeader();
  if (read) {
    reader.Skip(4);
    const uint8_t version = reader.ReadByte();
    read = (version == 'e' || version == 'f') && ReadBody(reader, maxCells);
  }
  if (!read) {
    // Cleared again to drop whatever the failed read had already filled in.
    DestroyMembers();
    ShowDataLoadMessage(u"マップ移動エラー",
                        u"エラー：マップデータ %s が破損しているか、\r\nマップファイル形式ではありません。", {fileName},
                        DataMessageButtons::DATA_MESSAGE_OK);
    return false;
  }
  if (!reader.VerifyByteSum()) AbandonDamagedFile(path);
  return true;
}

bool Game_MapData::ReadBody(DataFileReader& reader, int64_t maxCells) {
  header.text = reader.ReadString();
  header.tileSetNumber = reader.ReadInt32();
  header.width = reader.ReadInt32();
  header.height = reader.ReadInt32();
  header.eventCount = reader.ReadInt32();
  // 64-bit so that the cell product of two int32 sides cannot overflow.
  const int64_t cells = static_cast<int64_t>(header.width) * header.height;
  if (reader.IsDamaged() || !IsMapSizeAccepted(header.width, header.height, maxCells) || header.eventCount < 0 ||
      header.eventCount * MAP_EVENT_MIN_BYTES > reader.Remaining()) {
    return false;
  }
  const int32_t position = reader.Position();
  // Peeks one int32: if it is not the absent marker it was the first tile, so the reader goes back
  // to it; the marker itself is consumed.
  const bool layersStored = reader.ReadInt32() != MAP_LAYERS_ABSENT;
  if (layersStored) {
    reader.Seek(position);
    // Checked before the layers are made: a short file must not make them.
    if (cells * MAP_LAYER_COUNT * 4 > reader.Remaining()) return false;
  }
  RebuildLayers();
  if (layersStored) {
    // Stored layer by layer, column by column, row by row: the order of the
    // layers' own storage.
    for (std::vector<int32_t>& layer : layers) {
      for (int32_t& tile : layer) tile = reader.ReadInt32();
    }
  }
  for (int32_t i = 0; i < header.eventCount; ++i) {
    Game_MapEventData& event = events.emplace_back();
    if (!event.Read(reader)) return false;
  }
  // Ascending ids; equal ids keep their file order.
  std::stable_sort(events.begin(), events.end(),
                   [](const Game_MapEventData& a, const Game_MapEventData& b) { return a.id < b.id; });
  reader.Skip(1);
  return !reader.IsDamaged();
}
