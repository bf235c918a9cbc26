// Playing, fading and releasing the game's sounds. The per-frame update
// carries out the fades and starts delayed sound effects; everything else
// only sets the fields it reads.
#include "presentation/SoundManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/ErrorReport.h"
#include "core/FilesAndPaths.h"
#include "core/GameSettings.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "data/Game_BasicData.h"
#include "data/Game_Database.h"
#include "data/Game_VariablesReport.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformSound.h"
#include "platform/PlatformWindow.h"
#include "presentation/MidiPlayer.h"

SoundManager gSoundManager;

namespace {

constexpr int32_t ITEM_FILE = 0;
constexpr int32_t ITEM_VOLUME = 1;
constexpr int32_t ITEM_TEMPO = 2;
constexpr int32_t ITEM_LOOP = 3;  // loop start in ms; a MIDI piece's key shift
constexpr int32_t STOP_NUMBER_WORD = 65535;
constexpr int32_t NEWER_VOLUME_VERSION = 211;
constexpr double NEWER_VOLUME_FACTOR = 2.5;
constexpr double OLDER_VOLUME_FACTOR = 1.0;
constexpr int32_t BGM_KIND_MARGIN = 20;
constexpr int32_t BGM_WAVE = 0;
constexpr int32_t BGM_MIDI = 1;
constexpr int32_t BGM_MIDI_MISSING = -1;
constexpr int32_t MIDI_SILENT = -127;
constexpr int32_t MIDI_KEY_SHIFT_LIMIT = 24;
constexpr int32_t LOOP_TAG_SCAN_BYTES = 1000;
constexpr int32_t MUSIC_VOLUME_CHANGE_FRAMES = 3;
// Sound effects kept loaded before an idle one is let go.
constexpr int32_t LOADED_SE_CAP = 30;
constexpr int32_t SE_VOICES = 3;

const char16_t* const READ_ERROR = u"音声ファイル読み込みエラー";

int32_t TypeOf(int32_t kind) { return kind + 1; }

// Sound entries are read without the database's own reports: a missing
// cell reads as empty or 0.
std::string ItemText(int32_t kind, int32_t number, int32_t item) {
  const int32_t type = TypeOf(kind);
  if (number < 0 || number >= gSystemDatabase.GetDataCount(type)) return {};
  if (gSystemDatabase.GetItemKind(type, item) != DB_ITEM_KIND_STRING) return {};
  return gSystemDatabase.GetString(type, number, item);
}

int32_t ItemNumber(int32_t kind, int32_t number, int32_t item) {
  const int32_t* cell = gSystemDatabase.GetNumberCell(TypeOf(kind), number, item);
  return cell != nullptr ? *cell : 0;
}

int32_t PercentOr100(int32_t percent) { return percent == 0 ? 100 : percent; }

bool NamesMidi(const std::string& name) {
  return name.find(".mid") != std::string::npos || name.find(".MID") != std::string::npos;
}

bool NamesImage(const std::string& name) {
  for (const char* extension : {".png", ".PNG", ".jpg", ".JPG"}) {
    if (name.find(extension) != std::string::npos) return true;
  }
  return false;
}

void Report(const std::string& message, const char16_t* caption) {
  ReportErrorAt(message, Translated(caption), ErrorLocation());
}

// Sound files are named relative to the data folder and read only inside
// the game folder, by the rule of every file an event names.
void ReportRefusedName(const std::string& name) { ReportRefusedEventFileName(name, ErrorLocation()); }

bool ReadSoundFile(const std::string& path, std::vector<uint8_t>& bytes) {
  return PlatformReadWholeFile(path, bytes, FILE_WHOLE_READ_LIMIT * 4);
}

void SetLoadMode(int32_t kind) {
  const bool effect = kind == SOUND_KIND_SE;
  PlatformSetSoundLoadConvert(effect ? 1 : 0);
  PlatformSetSoundLoadMode(effect ? SOUND_LOAD_DECODE_WHOLE : SOUND_LOAD_KEEP_COMPRESSED);
}

// Digits after a tag, up to the first other byte.
int64_t ReadDecimal(const std::vector<uint8_t>& bytes, size_t at) {
  int64_t value = 0;
  for (int digits = 0; at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && digits < 18; ++at, ++digits) {
    value = value * 10 + (bytes[at] - '0');
  }
  return value;
}

int32_t ParseLineNumber(const std::string& line) {
  char* end = nullptr;
  const long value = std::strtol(line.c_str(), &end, 10);
  return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

// The fields of BGM or BGS that playing, stopping and the fades share.
struct SoundManager::MusicFields {
  int32_t& previousHandle;
  int32_t& currentHandle;
  int32_t& fadeCounter;
  int32_t& fadeTotal;
  int32_t& targetVolume;
  int32_t& fadeStartVolume;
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

SoundManager::MusicFields SoundManager::Music(int32_t kind) {
  if (kind == SOUND_KIND_BGM) {
    return {previousBgmHandle,
            currentBgmHandle,
            bgmFadeCounter,
            bgmFadeTotal,
            bgmTargetVolume,
            bgmFadeStartVolume,
            bgmPreviousVolume,
            gSystem.bgmVolume,
            gSceneState.bgmVolumePercent,
            gSystem.bgmVolumePercent,
            bgmTempo,
            gSystem.currentBgmNumber,
            gSystem.bgmFileName,
            gSystem.bgmTempo,
            gSystem.bgmLoopValue};
  }
  return {previousBgsHandle,
          currentBgsHandle,
          bgsFadeCounter,
          bgsFadeTotal,
          bgsTargetVolume,
          bgsFadeStartVolume,
          bgsPreviousVolume,
          gSystem.bgsVolume,
          gSceneState.bgsVolumePercent,
          gSystem.bgsVolumePercent,
          bgsTempo,
          gSystem.currentBgsNumber,
          gSystem.bgsFileName,
          gSystem.bgsTempo,
          gSystem.bgsLoopValue};
}

bool SoundManager::SoundOn(int32_t kind) const {
  const int32_t setting = gGameSettings.SEandBGM;
  if (kind == SOUND_KIND_SE) return setting == 1 || setting == 3;
  return setting == 2 || setting == 3;
}

bool SoundManager::IsFileSlot(int32_t kind, int32_t number) const {
  return number >= gSceneState.fileSoundFirstSlot[kind];
}

int32_t SoundManager::PlatformVolume(int32_t percent) const {
  return std::max(0, static_cast<int32_t>(percent * volumeFactor));
}

int32_t SoundManager::BgmKind(int32_t number) const {
  if (number < 0 || number >= static_cast<int32_t>(bgmKinds.size())) return BGM_WAVE;
  return bgmKinds[static_cast<size_t>(number)];
}

// The table was sized at the reset point; a database command may have made
// the type longer since.
void SoundManager::SetBgmKind(int32_t number, int32_t kind) {
  if (number < 0) return;
  if (number >= static_cast<int32_t>(bgmKinds.size())) bgmKinds.resize(static_cast<size_t>(number) + 1, BGM_WAVE);
  bgmKinds[static_cast<size_t>(number)] = kind;
}

int32_t SoundManager::HandleOfNumber(int32_t kind, int32_t number) const {
  if (kind < 0 || kind > 2) return 0;
  const auto found = handlesByNumber[kind].find(number);
  return found == handlesByNumber[kind].end() ? 0 : found->second;
}

void SoundManager::SetHandleOfNumber(int32_t kind, int32_t number, int32_t handle) {
  if (kind < 0 || kind > 2) return;
  if (handle == 0) {
    handlesByNumber[kind].erase(number);
  } else {
    handlesByNumber[kind][number] = handle;
  }
}

int32_t SoundManager::HandleOfFile(int32_t kind, const std::string& name) const {
  const auto& names = kind == SOUND_KIND_SE ? effectsByFileName : musicByFileName;
  const auto found = names.find(ResolveEventFilePath(name));
  return found == names.end() ? 0 : found->second;
}

int32_t SoundManager::CountLoaded() const {
  int32_t count = 0;
  for (const auto& numbers : handlesByNumber) {
    for (const auto& [number, handle] : numbers) count += handle != 0 ? 1 : 0;
  }
  return count;
}

std::vector<std::string> SoundManager::FileNamesLoaded() const {
  std::vector<std::string> names;
  for (const auto* byName : {&musicByFileName, &effectsByFileName}) {
    for (const auto& entry : *byName) names.push_back(entry.first);
  }
  return names;
}

int32_t SoundManager::AdjustVolume(int32_t volume) const {
  if (gBasicData.DataVersion() < NEWER_VOLUME_VERSION) return volume < 1 ? volume / 2 : volume;
  return volume < -110 ? volume - (volume + 110) / 2 : volume;
}

// ---- Play -------------------------------------------------------------------------

void SoundManager::Play(int32_t kind, int32_t number, int32_t fadeOrDelay, int32_t startPosition, int32_t group) {
  if (kind < SOUND_KIND_BGM || kind > SOUND_KIND_SE) return;
  // 65535 is the packed form of a stop; known as the current music it would
  // read as a piece.
  if (number == STOP_NUMBER_WORD) number = SOUND_STOP;
  if (!SoundOn(kind)) {
    // The request is remembered, so that the music is known when sound is on.
    if (kind == SOUND_KIND_BGM && number > -2) gSystem.currentBgmNumber = number;
    if (kind == SOUND_KIND_BGS) gSystem.currentBgsNumber = std::max(number, SOUND_STOP);
    return;
  }
  if (!databaseSoundsPrepared) PrepareDatabaseSounds();
  const int32_t fade = std::max(fadeOrDelay, 0);
  if (kind == SOUND_KIND_BGM) PlayBgm(number, fade, startPosition);
  if (kind == SOUND_KIND_BGS) PlayBgs(number, fade, startPosition);
  if (kind == SOUND_KIND_SE) PlaySe(number, fadeOrDelay, group);
}

void SoundManager::PlayByDatabaseNumber(int32_t number) {
  if (number < 0) return;
  if (!ItemText(SOUND_KIND_SE, number, ITEM_FILE).empty()) Play(SOUND_KIND_SE, number, 0, 0, -1);
}

void SoundManager::PlayBgm(int32_t number, int32_t fade, int32_t startPosition) {
  if (number == gSystem.currentBgmNumber) {
    // The same piece neither restarts nor fades, unless a position is given.
    if (number == SOUND_STOP) return;
    if (startPosition != 0) {
      if (bgmIsMidi) {
        GetMidiPlayer().Stop();
        GetMidiPlayer().Play(midiListIndex, startPosition, 0);
      } else if (currentBgmHandle != 0) {
        PlatformStopSound(currentBgmHandle);
        PlatformSetSoundPosition(currentBgmHandle, startPosition);
        PlatformPlaySound(currentBgmHandle, PLAY_TYPE_LOOP, false);
      }
    }
    gSceneState.bgmVolumePercent = PercentOr100(ItemNumber(SOUND_KIND_BGM, number, ITEM_VOLUME));
    return;
  }
  if (previousBgmHandle != 0 && previousBgmHandle != HandleOfNumber(SOUND_KIND_BGM, number)) {
    PlatformSetSoundVolume(previousBgmHandle, 0);
    ReleaseHandle(SOUND_KIND_BGM, previousBgmHandle);
    previousBgmHandle = 0;
  }
  if (previousBgmWasMidi && !bgmIsMidi) {
    GetMidiPlayer().Stop();
    PlatformWait(1);
  }
  previousBgmWasMidi = bgmIsMidi;
  previousBgmHandle = currentBgmHandle;
  if (number == SOUND_STOP) {
    bgmIsMidi = false;
    StopMusic(SOUND_KIND_BGM, fade);
    return;
  }
  gSystem.currentBgmNumber = number;
  if (number < 0) return;
  const int32_t kind = BgmKind(number);
  if (kind == BGM_MIDI) {
    if (gMidiAvailable == 1) PlayMidiBgm(number, fade, startPosition);
    return;
  }
  if (kind == BGM_MIDI_MISSING) return;
  bgmIsMidi = false;
  PlayWaveMusic(SOUND_KIND_BGM, number, fade, startPosition);
}

// The music or background sound stops, fading out over fade frames; with no
// fade a loaded entry (not a file slot) is let go at once.
void SoundManager::StopMusic(int32_t kind, int32_t fade) {
  MusicFields music = Music(kind);
  music.previousVolume = music.targetVolume;
  music.targetVolume = 0;
  const int32_t number = music.currentNumber;
  if (fade == 0 && music.currentHandle != 0 && !IsFileSlot(kind, number)) {
    PlatformDeleteSound(music.currentHandle);
    handlesByNumber[kind].erase(number);
    baseFrequency.erase(music.currentHandle);
    if (music.previousHandle == music.currentHandle) music.previousHandle = 0;
  }
  music.currentNumber = SOUND_STOP;
  music.currentHandle = 0;
  music.fadeCounter = music.fadeTotal = fade + 1;
  music.fadeStartVolume = 0;
  music.fileName.clear();
}

void SoundManager::PlayMidiBgm(int32_t number, int32_t fade, int32_t startPosition) {
  MidiPlayer& midi = GetMidiPlayer();
  bgmIsMidi = true;
  currentBgmHandle = 0;
  bgmPreviousVolume = bgmTargetVolume;
  midi.SetMasterVolume(MIDI_SILENT);
  const int32_t tempo = PercentOr100(ItemNumber(SOUND_KIND_BGM, number, ITEM_TEMPO));
  bgmTempo = tempo;
  midi.SetMasterTempo(static_cast<float>(tempo * 0.01));
  const int32_t volume = PercentOr100(ItemNumber(SOUND_KIND_BGM, number, ITEM_VOLUME));
  gSceneState.bgmVolumePercent = volume;
  bgmTargetVolume = volume * gSystem.bgmVolumePercent / 100;
  bgmFadeStartVolume = 0;
  bgmFadeCounter = bgmFadeTotal = fade + 1;
  const int32_t keyShift =
      std::clamp(ItemNumber(SOUND_KIND_BGM, number, ITEM_LOOP), -MIDI_KEY_SHIFT_LIMIT, MIDI_KEY_SHIFT_LIMIT);
  midiListIndex = number + 1;
  midi.Play(midiListIndex, startPosition, keyShift);
  gSceneState.midiPaused = bgmTargetVolume == 0;
  if (gSceneState.midiPaused) midi.Pause();
  gSystem.bgmFileName = ItemText(SOUND_KIND_BGM, number, ITEM_FILE);
  gSystem.bgmVolume = volume;
  gSystem.bgmTempo = tempo;
  gSystem.bgmLoopValue = 0;
  gSceneState.currentMidiNumber = number + 1;
}

// A wave piece of music or a background sound. A background sound never falls
// silent by its own volume, has no loop end and always starts again, muted
// for the update to fade it in; music already playing on the same handle
// plays on.
void SoundManager::PlayWaveMusic(int32_t kind, int32_t number, int32_t fade, int32_t startPosition) {
  const bool bgm = kind == SOUND_KIND_BGM;
  MusicFields music = Music(kind);
  if (music.previousHandle != 0)
    std::erase_if(musicByFileName, [&](const auto& e) { return e.second == music.previousHandle; });
  const int32_t entryVolume = ItemNumber(kind, number, ITEM_VOLUME);
  const int32_t entryTempo = ItemNumber(kind, number, ITEM_TEMPO);
  const int32_t entryLoop = ItemNumber(kind, number, ITEM_LOOP);
  if (!Preload(kind, number)) {
    music.fadeCounter = music.fadeTotal = fade + 1;
    music.targetVolume = entryVolume;
    music.systemVolume = entryVolume;
    music.systemTempo = entryTempo;
    music.systemLoopValue = entryLoop;
    return;
  }
  const int32_t handle = HandleOfNumber(kind, number);
  if (handle == 0) {
    Report(Translated(u"サウンドデータを正常に読み込めませんでした"), READ_ERROR);
    music.currentNumber = SOUND_STOP;
    music.targetVolume = music.previousVolume = music.fadeStartVolume = 0;
    music.currentHandle = 0;
    music.fileName.clear();
    return;
  }
  music.currentHandle = handle;
  music.previousVolume = music.targetVolume;
  const int32_t volume = PercentOr100(entryVolume);
  music.databaseVolume = volume;
  music.targetVolume = volume * music.masterPercent / 100;
  if (!bgm) music.targetVolume = std::max(1, music.targetVolume);
  music.fadeStartVolume = 0;
  music.fadeCounter = music.fadeTotal = fade + 1;
  if (entryLoop != 0) {
    PlatformSetSoundLoopStart(handle, entryLoop);
  } else {
    const auto start = loopStartSamples.find(handle);
    PlatformSetSoundLoopStartSamples(handle, start != loopStartSamples.end() ? start->second : 0);
  }
  if (const auto end = loopEndSamples.find(handle); bgm && end != loopEndSamples.end()) {
    PlatformSetSoundLoopEndSamples(handle, end->second);
  }
  if (entryTempo > 0) {
    PlatformSetSoundFrequency(handle, baseFrequency[handle] * entryTempo / 100);
    music.tempo = entryTempo;
  } else {
    PlatformSetSoundFrequency(handle, -1);
    music.tempo = 100;
  }
  const bool starts = !bgm || handle != music.previousHandle;
  if (bgm && starts) PlatformSetSoundVolume(handle, 0);
  if (startPosition >= 1) {
    PlatformSetSoundPosition(handle, startPosition);
    PlatformPlaySound(handle, PLAY_TYPE_LOOP, false);
  } else if (starts) {
    PlatformPlaySound(handle, PLAY_TYPE_LOOP, true);
  }
  if (!bgm) PlatformSetSoundVolume(handle, 0);
  music.fileName = ItemText(kind, number, ITEM_FILE);
  music.systemVolume = volume;
  music.systemTempo = music.tempo;
  music.systemLoopValue = entryLoop;
}

void SoundManager::PlayBgs(int32_t number, int32_t fade, int32_t startPosition) {
  if (number == gSystem.currentBgsNumber) return;
  if (previousBgsHandle != 0 && previousBgsHandle != HandleOfNumber(SOUND_KIND_BGS, number)) {
    PlatformSetSoundVolume(previousBgsHandle, 0);
    ReleaseHandle(SOUND_KIND_BGS, previousBgsHandle);
    previousBgsHandle = 0;
  }
  previousBgsHandle = currentBgsHandle;
  if (number == SOUND_STOP) {
    StopMusic(SOUND_KIND_BGS, fade);
    return;
  }
  gSystem.currentBgsNumber = number;
  if (number < 0) return;
  PlayWaveMusic(SOUND_KIND_BGS, number, fade, startPosition);
}

void SoundManager::PlaySe(int32_t number, int32_t delay, int32_t group) {
  if (gSystem.seVolumePercent <= 0) return;
  if (number >= 0) Preload(SOUND_KIND_SE, number);
  if (number == SOUND_STOP) {
    if (delay == 0) {
      StopAll(group);
    } else {
      seHandles.push_back(-1);
      seDelays.push_back(delay);
      seGroups.push_back(group);
    }
    return;
  }
  const int32_t entryHandle = HandleOfNumber(SOUND_KIND_SE, number);
  if (entryHandle == 0) return;
  const int32_t handle = group != 0 ? PlatformDuplicateSound(entryHandle, 1) : entryHandle;
  if (handle <= 0) return;
  seHandles.push_back(handle);
  seDelays.push_back(delay);
  seGroups.push_back(group);
  const int32_t entryVolume = ItemNumber(SOUND_KIND_SE, number, ITEM_VOLUME);
  const int32_t percent =
      entryVolume == 0 ? gSystem.seVolumePercent : std::max(1, entryVolume * gSystem.seVolumePercent / 100);
  PlatformSetSoundVolume(handle, PlatformVolume(percent));
  const int32_t entryTempo = ItemNumber(SOUND_KIND_SE, number, ITEM_TEMPO);
  PlatformSetSoundFrequency(handle, entryTempo == 0 ? -1 : baseFrequency[entryHandle] * entryTempo / 100);
}

// ---- Per-frame update -----------------------------------------------------------

void SoundManager::UpdateFrame() {
  volumeFactor = gBasicData.DataVersion() < NEWER_VOLUME_VERSION ? OLDER_VOLUME_FACTOR : NEWER_VOLUME_FACTOR;
  UpdateMusicFade(SOUND_KIND_BGM);
  UpdateMusicFade(SOUND_KIND_BGS);
  UpdateEffects();
}

// One frame of the music's or the background sound's fade: the outgoing one
// fades out, the playing one in. Only music can be MIDI.
void SoundManager::UpdateMusicFade(int32_t kind) {
  MusicFields music = Music(kind);
  if (music.fadeCounter == -1) return;
  const bool previousWasMidi = kind == SOUND_KIND_BGM && previousBgmWasMidi;
  const bool isMidi = kind == SOUND_KIND_BGM && bgmIsMidi;
  const int32_t c = music.fadeCounter;
  const int32_t total = std::max(music.fadeTotal, 1);
  const double T = total;
  MidiPlayer& midi = GetMidiPlayer();
  auto fadeOutgoing = [&] {
    if (previousWasMidi) {
      midi.SetMasterVolume(AdjustVolume(static_cast<int32_t>((music.previousVolume - 110) * 1.27 - (T - c) * 127 / T)));
      if (c == 0) midi.Stop();
    } else if (music.previousHandle != 0) {
      PlatformSetSoundVolume(music.previousHandle, PlatformVolume(static_cast<int32_t>(c / T * music.previousVolume)));
      if (c == 0) PlatformStopSound(music.previousHandle);
    }
  };
  if (music.currentNumber == SOUND_STOP) {
    fadeOutgoing();
  } else {
    if (music.previousHandle == music.currentHandle) {
      music.previousHandle = 0;
    } else if (!previousWasMidi || !isMidi) {
      fadeOutgoing();
    }
    if (music.currentHandle != 0) {
      const int32_t volume = static_cast<int32_t>((T - c) / T * music.targetVolume) + c * music.fadeStartVolume / total;
      PlatformSetSoundVolume(music.currentHandle, PlatformVolume(volume));
    } else if (isMidi) {
      if ((bgmTargetVolume == 0 || gSystem.bgmVolumePercent == 0) && c == 0) {
        if (!gSceneState.midiPaused) midi.Pause();
        gSceneState.midiPaused = true;
      } else {
        if (gSceneState.midiPaused && bgmTargetVolume != 0) {
          midi.Restart();
          gSceneState.midiPaused = false;
        }
        const double level = (T - c) / T * bgmTargetVolume + c * bgmFadeStartVolume / total;
        midi.SetMasterVolume(AdjustVolume(static_cast<int32_t>((level - 110) * 1.27)));
      }
    }
  }
  if (c == 0 && music.previousHandle != 0) {
    ReleaseHandle(kind, music.previousHandle);
    music.previousHandle = 0;
  }
  music.fadeCounter = c < 1 ? -1 : std::max(0, c - gFrameTicks);
}

void SoundManager::UpdateEffects() {
  size_t i = 0;
  while (i < seHandles.size()) {
    const int32_t handle = seHandles[i];
    const bool ended = handle != -1 && PlatformIsSoundPlaying(handle) < 1;
    if (ended) PlatformStopSound(handle);
    if (seDelays[i] == 0) {
      if (handle == -1) {
        StopAll(seGroups[i]);
        return;
      }
      PlatformPlaySound(handle, PLAY_TYPE_BACK, true);
    } else if (seDelays[i] < 0 && ended) {
      // A sound that another entry still waits to play stays loaded.
      if (std::count(seHandles.begin(), seHandles.end(), handle) == 1) ReleaseHandle(SOUND_KIND_SE, handle);
      // A duplicate belongs to this entry alone; it goes with it, so that
      // finished effects never pile up.
      if (seGroups[i] != 0) PlatformDeleteSound(handle);
      seHandles.erase(seHandles.begin() + static_cast<std::ptrdiff_t>(i));
      seDelays.erase(seDelays.begin() + static_cast<std::ptrdiff_t>(i));
      seGroups.erase(seGroups.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    seDelays[i] = seDelays[i] <= 0 ? -1 : std::max(0, seDelays[i] - gFrameTicks);
    ++i;
  }
}

// ---- Loading ----------------------------------------------------------------------

bool SoundManager::Preload(int32_t kind, int32_t number) {
  if (kind < SOUND_KIND_BGM || kind > SOUND_KIND_SE) return false;
  if (number == SOUND_STOP || !SoundOn(kind) || IsFileSlot(kind, number)) return true;
  if (HandleOfNumber(kind, number) != 0) return true;
  if (kind == SOUND_KIND_BGM && BgmKind(number) == BGM_MIDI) return false;
  if (number < 0) return false;
  SetLoadMode(kind);
  const std::string name = ItemText(kind, number, ITEM_FILE);
  const std::string path = ResolveEventFilePath(name);
  if (!name.empty() && path.empty()) {
    ReportRefusedName(name);
    return false;
  }
  if (name.empty() || PlatformGetFileSize(path) < 0) {
    if (name.empty()) {
      Report(FormatTranslated(
                 u"ｼｽﾃﾑDBﾀｲﾌﾟ%d-%d のファイル名を読み込もうとしましたが空欄です。ファイル名を設定してください。",
                 TypeOf(kind), number),
             READ_ERROR);
    } else {
      Report(FormatTranslated(u"ｼｽﾃﾑDBﾀｲﾌﾟ%d-%d:%s が見つかりません", TypeOf(kind), number, path.c_str()), READ_ERROR);
    }
    return false;
  }
  std::vector<uint8_t> bytes;
  if (!ReadSoundFile(path, bytes)) return false;
  if (kind == SOUND_KIND_BGS && NamesMidi(name)) {
    ReportErrorAt(Translated(u"音声ファイル読み込みエラー  BGSにMIDIが設定されています"), "", ErrorLocation());
    return false;
  }
  if (kind == SOUND_KIND_SE && NamesMidi(name)) {
    ReportErrorAt(Translated(u"音声ファイル読み込みエラー　SEにMIDIが設定されています"), "", ErrorLocation());
    return false;
  }
  const int32_t handle = PlatformLoadSound(bytes.data(), bytes.size(), SE_VOICES, -1);
  if (handle == -1) return false;
  handlesByNumber[kind][number] = handle;
  baseFrequency[handle] = PlatformGetSoundFrequency(handle);
  if (kind != SOUND_KIND_SE) {
    ReadLoopTags(handle, bytes);
    return true;
  }
  ++loadedSeCount;
  if (loadedSeCount > LOADED_SE_CAP) {
    // One idle effect (loaded, not playing, not waiting in the list) is let go.
    for (const auto& [other, otherHandle] : handlesByNumber[SOUND_KIND_SE]) {
      if (otherHandle == handle || PlatformIsSoundPlaying(otherHandle) >= 1) continue;
      if (std::find(seHandles.begin(), seHandles.end(), otherHandle) != seHandles.end()) continue;
      ReleaseHandle(SOUND_KIND_SE, otherHandle);
      break;
    }
  }
  return true;
}

void SoundManager::ReadLoopTags(int32_t handle, const std::vector<uint8_t>& bytes) {
  static constexpr std::string_view START_TAG = "LOOPSTART=";
  static constexpr std::string_view LENGTH_TAG = "LOOPLENGTH=";
  int64_t start = 0;
  int64_t length = 0;
  const size_t scan = std::min(bytes.size(), static_cast<size_t>(LOOP_TAG_SCAN_BYTES));
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (size_t at = 0; at < scan; ++at) {
    if (text.substr(at, START_TAG.size()) == START_TAG) start = ReadDecimal(bytes, at + START_TAG.size());
    if (text.substr(at, LENGTH_TAG.size()) == LENGTH_TAG) length = ReadDecimal(bytes, at + LENGTH_TAG.size());
  }
  if (start != 0) loopStartSamples[handle] = start;
  if (length != 0) loopEndSamples[handle] = start + length;
}

void SoundManager::PrepareDatabaseSounds() {
  databaseSoundsPrepared = true;
  if (bgmKinds.empty()) ResizeTables();
  const int32_t end =
      std::min(gSceneState.fileSoundFirstSlot[SOUND_KIND_BGM], gSystemDatabase.GetDataCount(TypeOf(SOUND_KIND_BGM)));
  for (int32_t number = 0; number < end; ++number) {
    const std::string name = ItemText(SOUND_KIND_BGM, number, ITEM_FILE);
    if (!NamesMidi(name)) continue;
    const std::string path = ResolveEventFilePath(name);
    if (path.empty() || PlatformGetFileSize(path) < 0) {
      Report(FormatTranslated(u"[初期化]MIDIファイル Type%d-%d:%s が見つかりません\n", TypeOf(SOUND_KIND_BGM), number,
                              (gDataPath + name).c_str()),
             u"MIDI読み込みエラー");
      SetBgmKind(number, BGM_MIDI_MISSING);
      continue;
    }
    if (!GetMidiPlayer().IsLoaded()) continue;
    std::vector<uint8_t> bytes;
    if (ReadSoundFile(path, bytes)) GetMidiPlayer().AddListFromMemory(bytes.data(), bytes.size(), number + 1);
    SetBgmKind(number, BGM_MIDI);
  }
}

// ---- Releasing ----------------------------------------------------------------------

void SoundManager::DeleteHandle(int32_t handle) {
  PlatformStopSound(handle);
  PlatformDeleteSound(handle);
  baseFrequency.erase(handle);
  loopStartSamples.erase(handle);
  loopEndSamples.erase(handle);
}

bool SoundManager::Release(int32_t kind, int32_t number) {
  if (kind < SOUND_KIND_BGM || kind > SOUND_KIND_SE) return false;
  const int32_t handle = HandleOfNumber(kind, number);
  if (handle == 0 || handle == currentBgmHandle || handle == currentBgsHandle) return false;
  DeleteHandle(handle);
  handlesByNumber[kind].erase(number);
  if (kind == SOUND_KIND_SE) loadedSeCount = std::max(0, loadedSeCount - 1);
  if (IsFileSlot(kind, number)) {
    auto& names = kind == SOUND_KIND_SE ? effectsByFileName : musicByFileName;
    const auto found = names.find(ResolveEventFilePath(ItemText(kind, number, ITEM_FILE)));
    if (found != names.end()) {
      if (found->second != handle) DeleteHandle(found->second);
      names.erase(found);
    }
  }
  return true;
}

void SoundManager::ReleaseHandle(int32_t kind, int32_t handle) {
  if (handle == 0) return;
  if (kind == SOUND_KIND_BGM && handle == currentBgmHandle) return;
  if (kind == SOUND_KIND_BGS && handle == currentBgsHandle) return;
  bool deleted = false;
  auto& numbers = handlesByNumber[kind];
  for (auto it = numbers.begin(); it != numbers.end(); ++it) {
    if (it->second != handle) continue;
    numbers.erase(it);
    DeleteHandle(handle);
    deleted = true;
    if (kind == SOUND_KIND_SE) loadedSeCount = std::max(0, loadedSeCount - 1);
    break;
  }
  auto& names = kind == SOUND_KIND_SE ? effectsByFileName : musicByFileName;
  for (auto it = names.begin(); it != names.end(); ++it) {
    if (it->second != handle) continue;
    names.erase(it);
    // Held by nothing else now; kept, it would stay loaded until the reset.
    if (!deleted) DeleteHandle(handle);
    break;
  }
}

void SoundManager::ReleaseAll(bool everything) {
  for (int32_t kind = SOUND_KIND_BGM; kind <= SOUND_KIND_SE; ++kind) {
    auto& numbers = handlesByNumber[kind];
    for (auto it = numbers.begin(); it != numbers.end();) {
      const int32_t handle = it->second;
      const bool listed =
          kind == SOUND_KIND_SE && std::find(seHandles.begin(), seHandles.end(), handle) != seHandles.end();
      if (!everything && (PlatformIsSoundPlaying(handle) >= 1 || listed)) {
        ++it;
        continue;
      }
      if (!everything) PlatformDeleteSound(handle);
      baseFrequency.erase(handle);
      loopStartSamples.erase(handle);
      loopEndSamples.erase(handle);
      std::erase_if(musicByFileName, [handle](const auto& e) { return e.second == handle; });
      std::erase_if(effectsByFileName, [handle](const auto& e) { return e.second == handle; });
      if (kind == SOUND_KIND_SE) loadedSeCount = std::max(0, loadedSeCount - 1);
      it = numbers.erase(it);
    }
  }
  if (everything) {
    PlatformDeleteAllSounds(0);
    musicByFileName.clear();
    effectsByFileName.clear();
    baseFrequency.clear();
    loopStartSamples.clear();
    loopEndSamples.clear();
    displacedSeHandles.clear();
    loadedSeCount = 0;
  }
}

void SoundManager::StopAll(int32_t group) {
  for (size_t i = 0; i < seHandles.size();) {
    if (group != -1 && seGroups[i] != group) {
      ++i;
      continue;
    }
    const int32_t handle = seHandles[i];
    if (handle != -1) {
      PlatformStopSound(handle);
      if (seGroups[i] != 0) PlatformDeleteSound(handle);
    }
    seHandles.erase(seHandles.begin() + static_cast<std::ptrdiff_t>(i));
    seDelays.erase(seDelays.begin() + static_cast<std::ptrdiff_t>(i));
    seGroups.erase(seGroups.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (group != 0 && group != -1) return;
  for (const auto& [number, handle] : handlesByNumber[SOUND_KIND_SE]) PlatformStopSound(handle);
  // A displaced effect is held by no slot; once stopped it is let go.
  for (const int32_t handle : displacedSeHandles) {
    PlatformStopSound(handle);
    PlatformDeleteSound(handle);
  }
  displacedSeHandles.clear();
}

void SoundManager::ReleaseFile(const std::string& name) {
  const std::string path = ResolveEventFilePath(name);
  for (auto* names : {&musicByFileName, &effectsByFileName}) {
    const auto found = names->find(path);
    if (found == names->end()) continue;
    const int32_t handle = found->second;
    names->erase(found);
    for (auto& numbers : handlesByNumber)
      std::erase_if(numbers, [handle](const auto& e) { return e.second == handle; });
    if (handle == currentBgmHandle) currentBgmHandle = 0;
    if (handle == currentBgsHandle) currentBgsHandle = 0;
    if (handle == previousBgmHandle) previousBgmHandle = 0;
    if (handle == previousBgsHandle) previousBgsHandle = 0;
    DeleteHandle(handle);
  }
}

void SoundManager::ClearPlayingLists() {
  seHandles.clear();
  seDelays.clear();
  seGroups.clear();
}

void SoundManager::ResizeTables() {
  const int32_t count = std::max(gSystemDatabase.GetDataCount(TypeOf(SOUND_KIND_BGM)), 0);
  bgmKinds.assign(static_cast<size_t>(count + BGM_KIND_MARGIN), BGM_WAVE);
  volumeFactor = NEWER_VOLUME_FACTOR;
}

void SoundManager::Reset() {
  ResizeTables();
  ReleaseAll(true);
  *this = SoundManager();
}

// ---- Play by file name ----------------------------------------------------------------

void SoundManager::LoadFile(int32_t kind, int32_t slot, const std::string& name) {
  if (kind < SOUND_KIND_BGM || kind > SOUND_KIND_SE) return;
  const bool midi = NamesMidi(name);
  // Only music has kinds; a background sound's slot is no piece of music.
  if (kind == SOUND_KIND_BGM) SetBgmKind(slot, midi ? BGM_MIDI : BGM_WAVE);
  auto& names = kind == SOUND_KIND_SE ? effectsByFileName : musicByFileName;
  const std::string path = ResolveEventFilePath(name);
  if (path.empty()) {
    ReportRefusedName(name);
    return;
  }
  if (names.contains(path)) return;
  if (NamesImage(name)) {
    Report(FormatTranslated(u"ｻｳﾝﾄﾞ:ﾌｧｲﾙ「%s」は画像ファイルの可能性があります", name.c_str()),
           u"音声ファイル読み込みエラー　強制終了の可能性があります");
  }
  if (PlatformGetFileSize(path) < 0) {
    if (!name.empty()) Report(FormatTranslated(u"ｻｳﾝﾄﾞ:ﾌｧｲﾙ「%s」が見つかりません\n", name.c_str()), READ_ERROR);
    return;
  }
  std::vector<uint8_t> bytes;
  if (!ReadSoundFile(path, bytes)) return;
  SetLoadMode(kind);
  if (kind == SOUND_KIND_BGM && midi) {
    GetMidiPlayer().AddListFromMemory(bytes.data(), bytes.size(), slot + 1);
    return;
  }
  if (kind == SOUND_KIND_BGM) GetMidiPlayer().DeleteListItem(slot + 1);
  const int32_t handle = PlatformLoadSound(bytes.data(), bytes.size(), SE_VOICES, -1);
  if (handle == -1) return;
  names[path] = handle;
  baseFrequency[handle] = PlatformGetSoundFrequency(handle);
  if (kind == SOUND_KIND_BGM) ReadLoopTags(handle, bytes);
}

int32_t SoundManager::ChangePlayingFile(int32_t kind, int32_t handle, const std::string& name, int32_t fadeFrames,
                                        int32_t volume, int32_t tempo, int32_t startPosition) {
  if (kind == SOUND_KIND_BGM) {
    const bool sameWave = !bgmIsMidi && handle != 0 && handle == currentBgmHandle;
    const bool sameMidi = bgmIsMidi && name == gSystem.bgmFileName;
    if (!sameWave && !sameMidi) return 0;
  } else if (handle == 0 || handle != currentBgsHandle) {
    return 0;
  }
  MusicFields music = Music(kind);
  music.fadeCounter = music.fadeTotal = std::max(1, fadeFrames + 1);
  music.fadeStartVolume = music.previousVolume = music.targetVolume;
  (kind == SOUND_KIND_BGM ? bgmTempo : bgsTempo) = tempo;
  music.targetVolume = volume * music.masterPercent / 100;
  if (kind == SOUND_KIND_BGM && bgmIsMidi) {
    GetMidiPlayer().SetMasterTempo(static_cast<float>(tempo * 0.01));
    if (startPosition != 0) {
      GetMidiPlayer().Stop();
      GetMidiPlayer().Play(midiListIndex, startPosition, 0);
    }
  } else {
    if (startPosition != 0) PlatformSetSoundPosition(handle, startPosition);
    PlatformSetSoundFrequency(handle, baseFrequency[handle] * tempo / 100);
  }
  music.systemVolume = music.targetVolume;
  (kind == SOUND_KIND_BGM ? gSystem.bgmTempo : gSystem.bgsTempo) = tempo;
  return SOUND_FILE_NOTHING_TO_PLAY;
}

int32_t SoundManager::PlayFile(int32_t kind, int32_t fadeFrames, int32_t loopStart, int32_t volume, int32_t tempo,
                               int32_t startPosition, std::string text) {
  if (kind < SOUND_KIND_BGM || kind > SOUND_KIND_SE) return -1;
  if (text == "INITIALIZE") {
    Play(SOUND_KIND_BGM, SOUND_STOP, 0, 0, -1);
    Play(SOUND_KIND_BGS, SOUND_STOP, 0, 0, -1);
    Reset();
    return SOUND_FILE_NOTHING_TO_PLAY;
  }
  gSceneState.fileSoundVolume = volume;
  const int32_t next =
      ((gSceneState.fileSoundCount[kind] % DB_FILE_SOUND_SLOTS) + DB_FILE_SOUND_SLOTS) % DB_FILE_SOUND_SLOTS;
  const int32_t first = gSceneState.fileSoundFirstSlot[kind];
  // A type with fewer data than file slots has none to lend.
  if (first < 0) return -1;
  const int32_t slot = first + next;
  const int32_t type = TypeOf(kind);
  if (gSystemDatabase.GetDataCount(type) <= slot) gSystemDatabase.SetDataCount(type, slot + 1);
  std::erase(text, '\r');
  const size_t lineBreak = text.find('\n');
  if (text.empty() || lineBreak == 0 || lineBreak == 1) return -1;
  std::string name = text;
  if (lineBreak != std::string::npos) {
    std::vector<std::string> lines;
    size_t begin = 0;
    for (size_t end = text.find('\n');; end = text.find('\n', begin)) {
      lines.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
      if (end == std::string::npos) break;
      begin = end + 1;
    }
    name = lines[0];
    if (lines.size() > 1) volume = ParseLineNumber(lines[1]);
    if (lines.size() > 2) tempo = ParseLineNumber(lines[2]);
    if (lines.size() > 3) loopStart = ParseLineNumber(lines[3]);
  }
  if (ResolveEventFilePath(name).empty()) {
    ReportRefusedName(name);
    return -1;
  }
  if (startPosition != 0) ReleaseFile(name);
  LoadFile(kind, slot, name);
  const int32_t handle = HandleOfFile(kind, name);
  if (kind != SOUND_KIND_SE) {
    const int32_t changed = ChangePlayingFile(kind, handle, name, fadeFrames, volume, tempo, startPosition);
    if (changed != 0) return changed;
  }
  if (kind == SOUND_KIND_SE) {
    const int32_t old = HandleOfNumber(kind, slot);
    if (old != 0 && old != handle && PlatformIsSoundPlaying(old) >= 1) displacedSeHandles.push_back(old);
  }
  SetHandleOfNumber(kind, slot, handle);
  gSystemDatabase.SetString(type, slot, ITEM_FILE, name);
  gSystemDatabase.SetNumber(type, slot, ITEM_VOLUME, volume);
  gSystemDatabase.SetNumber(type, slot, ITEM_TEMPO, tempo);
  if (kind != SOUND_KIND_SE) gSystemDatabase.SetNumber(type, slot, ITEM_LOOP, loopStart);
  gSystemDatabase.SetString(type, first + (next + DB_FILE_SOUND_SLOTS - 1) % DB_FILE_SOUND_SLOTS, ITEM_FILE, "");
  gSceneState.fileSoundCount[kind] = (next + 1) % DB_FILE_SOUND_SLOTS;
  return slot;
}

// ---- Tempo, position and length of the playing music ------------------------------------

void SoundManager::SetMusicTempo(int32_t kind, int32_t percent) {
  if (kind != SOUND_KIND_BGM && kind != SOUND_KIND_BGS) return;
  (kind == SOUND_KIND_BGM ? bgmTempo : bgsTempo) = percent;
  if (kind == SOUND_KIND_BGM && bgmIsMidi) GetMidiPlayer().SetMasterTempo(static_cast<float>(percent * 0.01));
  const int32_t handle = kind == SOUND_KIND_BGM ? currentBgmHandle : currentBgsHandle;
  if (handle == 0) return;
  const auto base = baseFrequency.find(handle);
  if (base == baseFrequency.end()) return;
  // Any tempo an event writes stays a defined frequency; the platform keeps it audible.
  const int64_t frequency = int64_t{base->second} * percent / 100;
  PlatformSetSoundFrequency(handle, static_cast<int32_t>(std::clamp<int64_t>(frequency, INT32_MIN, INT32_MAX)));
}

int32_t SoundManager::MusicPositionMs(int32_t kind) const {
  const int32_t number = kind == SOUND_KIND_BGM ? gSystem.currentBgmNumber : gSystem.currentBgsNumber;
  if (number == SOUND_STOP || (kind != SOUND_KIND_BGM && kind != SOUND_KIND_BGS)) return 0;
  if (kind == SOUND_KIND_BGM && bgmIsMidi) {
    uint8_t status[MIDI_STATUS_BYTES] = {};
    GetMidiPlayer().GetPlayerStatus(status);
    int32_t position = 0;
    std::memcpy(&position, status + 8, sizeof position);
    return position;
  }
  return static_cast<int32_t>(std::max<int64_t>(0, PlatformGetSoundPosition(HandleOfNumber(kind, number))));
}

int32_t SoundManager::MusicLengthMs(int32_t kind) const {
  const int32_t number = kind == SOUND_KIND_BGM ? gSystem.currentBgmNumber : gSystem.currentBgsNumber;
  if (number == SOUND_STOP || (kind != SOUND_KIND_BGM && kind != SOUND_KIND_BGS)) return 0;
  if (kind == SOUND_KIND_BGM && bgmIsMidi) {
    uint8_t info[MIDI_SONG_INFO_BYTES] = {};
    GetMidiPlayer().GetSmfInformation(info, midiListIndex);
    int32_t length = 0;
    std::memcpy(&length, info + 4, sizeof length);
    return length;
  }
  return static_cast<int32_t>(std::max<int64_t>(0, PlatformGetSoundLength(HandleOfNumber(kind, number))));
}

// ---- Volume changes of the playing music ------------------------------------------------

void SoundManager::ChangeMusicVolume(int32_t kind, int32_t percent) {
  if (kind != SOUND_KIND_BGM && kind != SOUND_KIND_BGS) return;
  MusicFields music = Music(kind);
  if (music.fadeCounter < 0) music.fadeCounter = music.fadeTotal = MUSIC_VOLUME_CHANGE_FRAMES;
  music.fadeStartVolume = music.targetVolume;
  music.systemVolume = percent;
  music.databaseVolume = percent;
  music.targetVolume = percent * music.masterPercent / 100;
}

void SoundManager::ChangeMasterVolume(int32_t kind, int32_t percent) {
  if (kind != SOUND_KIND_BGM && kind != SOUND_KIND_BGS) return;
  MusicFields music = Music(kind);
  if (music.fadeCounter < 0) {
    music.fadeTotal = 1;
    music.fadeCounter = 0;
  }
  music.targetVolume = percent * music.databaseVolume / 100;
}

void SoundManager::SetMusicVolumeNow(int32_t kind, int32_t percent) {
  if (kind != SOUND_KIND_BGM && kind != SOUND_KIND_BGS) return;
  MusicFields music = Music(kind);
  music.fadeTotal = 1;
  music.fadeCounter = 0;
  music.systemVolume = percent;
  music.targetVolume = percent * music.masterPercent / 100;
}
