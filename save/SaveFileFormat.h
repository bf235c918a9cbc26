#pragma once
// The bytes of a save file: building one from a snapshot, and checking and
// reading one into a snapshot.
#include <cstdint>
#include <string>
#include <vector>

class Game_Snapshot;
struct SavedFieldLog;

// Offsets in the 20-byte header.
inline constexpr int32_t SAVE_SEED_OFFSETS[3] = {0, 3, 9};
inline constexpr int32_t SAVE_CHECK_OFFSET = 2;
inline constexpr int32_t SAVE_UTF8_OFFSET = 6;
inline constexpr int32_t SAVE_ZERO_OFFSET = 8;
inline constexpr uint8_t SAVE_UTF8_MARK = 'U';

// The whole scrambled file for the snapshot; empty when a section could not
// be written (too many pictures). A field log, when given, takes every
// numeric field written (data/SavedFieldLog.h).
std::vector<uint8_t> BuildSaveFile(Game_Snapshot& snapshot, const std::string& title,
                                   SavedFieldLog* fieldLog = nullptr);

// Unscrambles the body of a file in place (a file shorter than its header
// is left as it is).
void UnscrambleSaveFile(std::vector<uint8_t>& file);

enum class SaveBodyResult {
  SAVE_BODY_OK,
  SAVE_BODY_SHORT,          // ends inside the opening byte, the header or before the closing byte
  SAVE_BODY_BROKEN,         // a wrong mark, a section past the end or too many bytes left
  SAVE_BODY_OTHER_GAME,     // another game's title
  SAVE_BODY_NEWER_VERSION,  // written by a newer runtime
};

struct SaveBodyInfo {
  std::string title;
  int16_t version = 0;
  bool textIsUtf8 = true;
  int32_t sectionsStart = 0;  // offset of section 1
  int32_t end = 0;            // offset after the closing byte
};

// Reads an unscrambled file into the snapshot (which is reset first) and
// checks it: marks, header, every section inside the data, at most the
// allowed slack after the last section.
SaveBodyResult ReadSaveBody(const std::vector<uint8_t>& file, const std::string& gameTitle, Game_Snapshot& snapshot,
                            SaveBodyInfo& info);

// Whether the byte sum of the body (up to the closing byte) matches the
// header's check byte; files with all seeds 0 carry no sum.
bool SaveSumMatches(const std::vector<uint8_t>& file, const SaveBodyInfo& info);
