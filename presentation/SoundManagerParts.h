#pragma once
// What the sound manager's files share: the System DB sound entries' item
// numbers and readers, the file checks and reports, and the fields that
// playing, stopping and fading share between the music and the background
// sound.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ErrorReport.h"
#include "core/FilesAndPaths.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "data/Game_Database.h"
#include "data/Game_VariablesReport.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformSound.h"
#include "platform/Saturating.h"
#include "presentation/SoundManager.h"

namespace sound_parts {

inline constexpr int32_t ITEM_FILE = 0;
inline constexpr int32_t ITEM_VOLUME = 1;
inline constexpr int32_t ITEM_TEMPO = 2;
inline constexpr int32_t ITEM_LOOP = 3;  // loop start in ms; a MIDI piece's key shift
inline constexpr int32_t STOP_NUMBER_WORD = 65535;
inline constexpr double NEWER_VOLUME_FACTOR = 2.5;
inline constexpr double OLDER_VOLUME_FACTOR = 1.0;
inline constexpr int32_t BGM_KIND_MARGIN = 20;
inline constexpr int32_t BGM_WAVE = 0;
inline constexpr int32_t BGM_MIDI = 1;
inline constexpr int32_t BGM_MIDI_MISSING = -1;
inline constexpr int32_t MIDI_SILENT = -127;
inline constexpr int32_t MIDI_KEY_SHIFT_LIMIT = 24;
inline constexpr int32_t LOOP_TAG_SCAN_BYTES = 1000;
inline constexpr int32_t MUSIC_VOLUME_CHANGE_FRAMES = 3;
// Sound effects kept loaded before an idle one is let go.
inline constexpr int32_t LOADED_SE_CAP = 30;
inline constexpr int32_t SE_VOICES = 3;

inline constexpr const char16_t* READ_ERROR = u"音声ファイル読み込みエラー";

inline int32_t TypeOf(int32_t kind) { return kind + 1; }

// Sound entries are read without the database's own reports: a missing
// cell reads as empty or 0.
inline std::string ItemText(int32_t kind, int32_t number, int32_t item) {
  const int32_t type = TypeOf(kind);
  if (number < 0 || number >= gSystemDatabase.GetDataCount(type)) return {};
  if (gSystemDatabase.GetItemKind(type, item) != DB_ITEM_KIND_STRING) return {};
  return gSystemDatabase.GetString(type, number, item);
}

inline int32_t ItemNumber(int32_t kind, int32_t number, int32_t item) {
  const int32_t* cell = gSystemDatabase.GetNumberCell(TypeOf(kind), number, item);
  return cell != nullptr ? *cell : 0;
}

inline int32_t PercentOr100(int32_t percent) { return percent == 0 ? 100 : percent; }

// An event or the data may set any volume, percent or tempo: their products
// and the fade steps between them are worked in 64 bits, and a result past
// the int32 range is held at its end.
inline int32_t PercentOf(int32_t volume, int32_t percent) { return SaturateToInt32(int64_t{volume} * percent / 100); }

inline bool NamesMidi(const std::string& name) {
  return name.find(".mid") != std::string::npos || name.find(".MID") != std::string::npos;
}

inline bool NamesImage(const std::string& name) {
  for (const char* extension : {".png", ".PNG", ".jpg", ".JPG"}) {
    if (name.find(extension) != std::string::npos) return true;
  }
  return false;
}

inline void Report(const std::string& message, const char16_t* caption) {
  ReportErrorAt(message, Translated(caption), ErrorLocation());
}

// Sound files are named relative to the data folder and read only inside
// the game folder, by the rule of every file an event names.
inline void ReportRefusedName(const std::string& name) { ReportRefusedEventFileName(name, ErrorLocation()); }

inline bool ReadSoundFile(const std::string& path, std::vector<uint8_t>& bytes) {
  return PlatformReadWholeFile(path, bytes, FILE_WHOLE_READ_LIMIT * 4);
}

inline void SetLoadMode(int32_t kind) {
  const bool effect = kind == SOUND_KIND_SE;
  PlatformSetSoundLoadConvert(effect ? 1 : 0);
  PlatformSetSoundLoadMode(effect ? SOUND_LOAD_DECODE_WHOLE : SOUND_LOAD_KEEP_COMPRESSED);
}

// Digits after a tag, up to the first other byte.
inline int64_t ReadDecimal(const std::vector<uint8_t>& bytes, size_t at) {
  int64_t value = 0;
  for (int digits = 0; at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && digits < 18; ++at, ++digits) {
    value = value * 10 + (bytes[at] - '0');
  }
  return value;
}

inline int32_t ParseLineNumber(const std::string& line) {
  char* end = nullptr;
  const long value = std::strtol(line.c_str(), &end, 10);
  return SaturateToInt32(int64_t{value});
}

}  // namespace sound_parts

// The fields of BGM or BGS that playing, stopping and the fades share.
struct SoundManager::MusicFields {
  int32_t& previousHandle;
  int32_t& currentHandle;
  CountedChange<1>& fade;
  int32_t& previousVolume;
  int32_t& systemVolume;    // the save value of gSystem
  int32_t& databaseVolume;  // the playing entry's own percent
  int32_t& masterPercent;
  int32_t& tempo;
  // The save values of gSystem.
  int32_t& currentNumber;
  std::string& fileName;
  int32_t& systemTempo;
  int32_t& systemLoopValue;
};
