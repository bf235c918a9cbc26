#pragma once
// The list of all common events, indexed by id, and its two files:
// CommonEvent.dat (read at every reset point) and ".common" block files
// (inserted by an event command).
#include <cstdint>
#include <string>
#include <vector>

#include "data/Game_CommonEvent.h"

class DataFileReader;

// Magic numbers of ".common" files: text in the data's code page, or UTF-8.
constexpr int32_t COMMON_BLOCK_MAGIC_CODE_PAGE = 0x030C386C;
constexpr int32_t COMMON_BLOCK_MAGIC_UTF8 = 0x030C386D;

// Most common events a list holds; a file or block asking for more is
// damaged. (Self variables address common events 0 to 9,999 only.)
constexpr int32_t COMMON_EVENT_MAX_COUNT = 100000;

class Game_CommonEvents {
 public:
  Game_CommonEvents();

  int32_t GetCount() const { return static_cast<int32_t>(events_.size()); }
  Game_CommonEvent& operator[](size_t index) { return events_[index]; }
  const Game_CommonEvent& operator[](size_t index) const { return events_[index]; }
  // The common event with this id, or null.
  const Game_CommonEvent* Find(int32_t id) const;

  // An empty list gets one new record with id 0.
  void EnsureNotEmpty();
  // Grows with new records or truncates; every record's id becomes its index.
  void Resize(int32_t count);
  void Free();

  std::vector<Game_CommonEvent>& Events() { return events_; }
  const std::vector<Game_CommonEvent>& Events() const { return events_; }

  bool operator==(const Game_CommonEvents&) const = default;

 private:
  std::vector<Game_CommonEvent> events_;
};

extern Game_CommonEvents gCommonEvents;

// Reads gDataFolderName + path (below the game folder) into gCommonEvents and
// rebuilds the name index. False when the file cannot be opened (with a
// message), has a wrong version or closing byte (silently) or holds a damaged
// record (with a message naming the file).
bool LoadCommonEvents(const std::string& path = "BasicData/CommonEvent.dat");
// The same over a file in memory into any list; filePath names it in messages
// and for the byte-sum check.
bool ParseCommonEvents(DataFileReader& reader, Game_CommonEvents& list, const std::string& filePath);

// Reads a ".common" file into gCommonEvents from slot firstIndex on. Returns
// the stored record count, or -1 when the file cannot be opened or has another
// magic number. The list grows to cover the block; a damaged record ends the
// reading there, keeping the records read before it.
int32_t LoadCommonEventBlock(const std::string& path, int32_t firstIndex);
int32_t ParseCommonEventBlock(DataFileReader& reader, Game_CommonEvents& list, int32_t firstIndex);

// Empties the name index and the index of inserted files, then fills the name
// index from the list: name -> id for every named event, the higher id
// winning on equal names.
void RebuildCommonEventNameIndex(const Game_CommonEvents& list);
