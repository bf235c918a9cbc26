#pragma once
// Save files and the save-slot cache.
//
// A save file is a 20-byte header (three scramble seeds, the byte sum of
// the plain body, 'U' for UTF-8 texts, filler) and a scrambled body: byte
// 0x19, the game title and the save version, the seven sections, byte 0x19.
// Slot n >= 1 is the file "<base>NN.sav" below the game folder ("Save/
// SaveData" unless an event names another base); slot 0 is the base itself.
//
// The cache maps a file's path to its snapshot, so that events read and
// change variables of a slot without loading it, and a slot is read from
// disk once. A load into the live game is checked whole first: a file that
// fails any check leaves the game exactly as it was.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "save/Game_Snapshot.h"

inline constexpr const char* SAVE_DEFAULT_BASE_NAME = "Save/SaveData";
inline constexpr uint8_t SAVE_BODY_MARK = 0x19;
inline constexpr int32_t SAVE_HEADER_BYTES = 20;
// Bytes a body may leave unread after its last section (the closing byte
// among them).
inline constexpr int32_t SAVE_SLACK_BYTES = 200;
// The largest save file: a larger one is not written, and a file over it is
// broken and set aside unread. The largest picture list the format holds
// (32,767 records of at most 33,190 bytes: 102 whole numbers, 13 bytes and a
// text at its 16-bit limit; 1.09 GB) and the largest variable database that
// variable IDs address (100 types of 10,000 data of 100 items, 4 bytes each:
// 0.40 GB) come to 1.49 GB; the other sections of such a game add a few
// megabytes. Texts of variables and database cells, which have no limit of
// their own, fill the rest up to 1.5 GiB.
inline constexpr int64_t SAVE_FILE_MAX_BYTES = int64_t{3} << 29;

// What the live game does around an applied load that the save files
// cannot do themselves (the layers above provide them; null skips).
struct LiveLoadSteps {
  // Test play: the common events read again and prepared.
  void (*reloadCommonEvents)() = nullptr;
  // The frame-skip level of the fresh system record applied.
  void (*applyFrameSkip)(int32_t level) = nullptr;
};

class SaveManager {
 public:
  // Writes the snapshot cached for the slot's file (with capture, the live
  // game copied into it first). True also during replay playback, which
  // writes nothing. A refused name, too little disk space or a failed write
  // (the old file then stays whole) give false.
  bool WriteSaveFile(int32_t slot, bool capture, const std::string& baseName);
  // Reads a file: with apply for the live game, with replay into the cache
  // and starting its recorded input, with neither into the cache only (a
  // file read before, or missing before, is not read again). An applied
  // file is read and checked now; the live game takes it at
  // ApplyPendingLoad, after the interpreters of the frame have returned, so
  // that no running interpreter is destroyed under its own command.
  bool ReadSaveFile(int32_t slot, bool apply, bool replay, const std::string& baseName);
  bool HasPendingLoad() const { return pending_.active; }
  void ApplyPendingLoad(const LiveLoadSteps& steps);

  int32_t ReadSavedNumber(int32_t slot, int32_t variableId, const std::string& baseName);
  std::string ReadSavedString(int32_t slot, int32_t variableId, const std::string& baseName);
  void WriteSavedNumber(int32_t slot, int32_t variableId, int32_t value, const std::string& baseName);
  void WriteSavedString(int32_t slot, int32_t variableId, const std::string& text, const std::string& baseName);

  // Empties the cache and both flag maps.
  void Clear();

  // The absolute path of a slot's file; empty for a negative slot or a base
  // name that would leave the game folder.
  static std::string SavePath(int32_t slot, const std::string& baseName);

  std::map<std::string, Game_Snapshot> slotCache;
  std::map<std::string, uint8_t> loadedFlags;
  std::map<std::string, uint8_t> missingFlags;
  std::string currentPath;

 private:
  enum class ReadMode { CacheOnly, Replay, Apply };
  bool ReadFile(int32_t slot, ReadMode mode, const std::string& baseName);
  // The cache entry of a slot about to change (a new save when its file was
  // missing or broken); null for a slot that names no file.
  Game_Snapshot* PrepareSlotForChange(int32_t slot, const std::string& baseName);
  // Writes a changed slot back from the cache.
  void RewriteSlot(int32_t slot, const std::string& baseName);

  // A checked file waiting for the live game.
  struct PendingLoad {
    bool active = false;
    int32_t slot = 0;
    std::vector<uint8_t> body;  // the plain file, header included
    int32_t sectionsStart = 0;
    int16_t version = 0;
    bool textIsUtf8 = true;
  };
  PendingLoad pending_;
};

extern SaveManager gSaveManager;
