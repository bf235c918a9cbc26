#include "data/Game_CommonEvents.h"

#include <algorithm>

#include "catalogue/MessageCatalogue.h"
#include "core/Globals.h"
#include "core/Scramble.h"
#include "data/CommandListEdits.h"
#include "data/DataFileReader.h"
#include "data/DataMessages.h"

namespace {

constexpr uint8_t COMMON_VERSION_8F = 0x8F;
constexpr uint8_t COMMON_VERSION_90 = 0x90;
constexpr uint8_t COMMON_VERSION_C9 = 0xC9;
// Smallest stored record, used to refuse counts that cannot fit the file.
constexpr int32_t COMMON_RECORD_MIN_BYTES = 29;

// Reads record slot index, growing the list by one new record when the slot
// is past its end.
bool ReadRecordInto(DataFileReader& reader, std::vector<Game_CommonEvent>& events, int32_t index) {
  if (static_cast<size_t>(index) >= events.size()) events.resize(static_cast<size_t>(index) + 1);
  Game_CommonEvent& event = events[static_cast<size_t>(index)];
  event.id = index;
  return event.Read(reader) && !reader.IsDamaged();
}

}  // namespace

Game_CommonEvents gCommonEvents;

Game_CommonEvents::Game_CommonEvents() : events_(1) { CountCommandListEdit(); }

const Game_CommonEvent* Game_CommonEvents::Find(int32_t id) const {
  return id >= 0 && id < GetCount() ? &events_[static_cast<size_t>(id)] : nullptr;
}

void Game_CommonEvents::EnsureNotEmpty() {
  if (events_.empty()) events_.emplace_back();
  CountCommandListEdit();
}

void Game_CommonEvents::Resize(int32_t count) {
  CountCommandListEdit();
  events_.resize(static_cast<size_t>(std::max(count, 0)));
  for (size_t i = 0; i < events_.size(); ++i) events_[i].id = static_cast<int32_t>(i);
}

void Game_CommonEvents::Free() {
  CountCommandListEdit();
  std::vector<Game_CommonEvent>().swap(events_);
}

bool ParseCommonEvents(DataFileReader& reader, Game_CommonEvents& list, const std::string& filePath) {
  if (!reader.OpenHeader('C')) return false;
  const uint8_t version = reader.ReadByte();
  if (version != COMMON_VERSION_8F && version != COMMON_VERSION_90 && version != COMMON_VERSION_C9) return false;
  const int32_t count = reader.ReadCount(COMMON_RECORD_MIN_BYTES);
  if (reader.IsDamaged() || count > COMMON_EVENT_MAX_COUNT) return false;
  // Records are read into their slots, which keep what they held before
  // (later sections may be absent); the list grows only as records are read.
  std::vector<Game_CommonEvent>& events = list.Events();
  if (events.size() > static_cast<size_t>(count)) events.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    if (!ReadRecordInto(reader, events, i)) {
      ShowDataLoadMessage("Error", u"コモンイベントファイル \"%s\"が破損しています。", {filePath},
                          DataMessageButtons::DATA_MESSAGE_OK);
      return false;
    }
  }
  list.Resize(count);
  const uint8_t closing = reader.ReadByte();
  if (reader.IsDamaged() || (closing != COMMON_VERSION_8F && closing != COMMON_VERSION_90)) return false;
  if (!reader.VerifyByteSum()) AbandonDamagedFile(filePath);
  return true;
}

bool LoadCommonEvents(const std::string& path) {
  const std::string filePath = gDataFolderName + path;
  // Streamed: a large game's events never sit beside the whole file.
  DataFileReader reader;
  if (!reader.StreamFile(filePath)) {
    ShowDataLoadMessage(u"読み込みエラー", u"コモンイベントデータの読み込みに失敗しました", {},
                        DataMessageButtons::DATA_MESSAGE_OK);
    return false;
  }
  if (!ParseCommonEvents(reader, gCommonEvents, filePath)) return false;
  RebuildCommonEventNameIndex(gCommonEvents);
  return true;
}

int32_t ParseCommonEventBlock(DataFileReader& reader, Game_CommonEvents& list, int32_t firstIndex) {
  const int32_t magic = reader.ReadInt32();
  if (reader.IsDamaged() || (magic != COMMON_BLOCK_MAGIC_CODE_PAGE && magic != COMMON_BLOCK_MAGIC_UTF8)) return -1;
  reader.textIsUtf8 = magic == COMMON_BLOCK_MAGIC_UTF8;
  const int32_t count = reader.ReadInt32();
  if (reader.IsDamaged() || count < 0 || firstIndex < 0 ||
      static_cast<int64_t>(firstIndex) + count > COMMON_EVENT_MAX_COUNT ||
      static_cast<int64_t>(count) * COMMON_RECORD_MIN_BYTES > reader.Remaining()) {
    return -1;
  }
  std::vector<Game_CommonEvent>& events = list.Events();
  for (int32_t i = 0; i < count; ++i) {
    // A damaged record leaves the cursor at an unknown place: what follows
    // would be garbage, so reading stops with the records read so far.
    if (!ReadRecordInto(reader, events, firstIndex + i)) break;
  }
  list.Resize(std::max(list.GetCount(), firstIndex + count));
  return count;
}

int32_t LoadCommonEventBlock(const std::string& path, int32_t firstIndex) {
  DataFileReader reader;
  if (!reader.LoadFile(path)) return -1;
  return ParseCommonEventBlock(reader, gCommonEvents, firstIndex);
}

void RebuildCommonEventNameIndex(const Game_CommonEvents& list) {
  gCommonEventNameIndex.clear();
  gInsertedCommonFiles.clear();
  for (const Game_CommonEvent& event : list.Events()) {
    if (!event.name.empty()) gCommonEventNameIndex[event.name] = event.id;
  }
}
