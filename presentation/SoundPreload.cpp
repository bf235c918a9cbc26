// Loading the database's sounds before they play, their loop tags, the MIDI
// list, and letting sounds go.
#include "presentation/SoundManager.h"

#include <algorithm>

#include "core/Globals.h"
#include "presentation/MidiPlayer.h"
#include "presentation/SoundManagerParts.h"

using namespace sound_parts;

// Returns true without loading for a stop number, a kind whose sound is off, a file slot, or a
// number that already has a handle. It returns false for a kind out of range, a MIDI BGM, a
// negative number, or a failure to resolve, find, read or load the file. A loaded handle is stored
// under its number, so a second call with the same number returns at the check after this one.
bool SoundManager::Preload(int32_t kind, int32_t number) {
  if (kind < SOUND_KIND_BGM || kind > SOUND_KIND_SE) return false;
  if (number == SOUND_STOP || !SoundOn(kind) || IsFileSlot(kind, number)) return true;
  if (HandleOfNumber(kind, number) != 0) return true;
  // A MIDI BGM gets no platform sound handle here; PrepareDatabaseSounds hands such files to the
  // MIDI player list instead.
  if (kind == SOUND_KIND_BGM && BgmKind(number) == BGM_MIDI) return false;
  if (number < 0) return false;
  SetLoadMode(kind);
  const std::string name = ItemText(kind, number, ITEM_FILE);
  const std::string path = ResolveEventFilePath(name);
  // A nonempty name that resolves to no path is reported as refused and stops here. An empty name
  // falls through to the blank-name report below.
  if (!name.empty() && path.empty()) {
    ReportRefusedName(name);
    return false;
  }
  // A negative file size means the resolved path has no readable file.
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
  // The MIDI checks come after the file is read, so a missing file is still reported as missing
  // first.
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
  // Base frequency and the loop points are keyed by handle, not number, and DeleteHandle erases
  // them again.
  handlesByNumber[kind][number] = handle;
  baseFrequency[handle] = PlatformGetSoundFrequency(handle);
  // Only BGM and BGS read loop tags. Only SE count toward LOADED_SE_CAP.
  if (kind != SOUND_KIND_SE) {
    ReadLoopTags(handle, bytes);
    return true;
  }
  ++loadedSeCount;
  // Loading one past the cap lets go of at most one idle effect. If every other loaded effect is
  // playing or listed in seHandles, nothing is released and the count stays above the cap, so each
  // later SE load tries again.
  if (loadedSeCount > LOADED_SE_CAP) {
    // One idle effect (loaded, not playing, not waiting in the list) is let go.
    for (const auto& [other, otherHandle] : handlesByNumber[SOUND_KIND_SE]) {
      if (otherHandle == handle || PlatformIsSoundPlaying(otherHandle) >= 1) continue;
      if (std::find(seHandles.begin(), seHandles.end(), otherHandle) != seHandles.end()) continue;
      // ReleaseHandle erases from the map this loop walks, so the loop must stop right after the
      // call.
      ReleaseHandle(SOUND_KIND_SE, otherHandle);
      break;
    }
  }
  return true;
}

// Only the first LOOP_TAG_SCAN_BYTES positions are tested as tag starts, but the view spans the
// whole buffer, so a tag that starts inside the window can end past it. A later tag overwrites an
// earlier one. With LOOPSTART=1000 and LOOPLENGTH=500, the start is 1000 and the end is 1500. With
// only LOOPLENGTH=500, the end is 500 and no start entry is made.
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

// Walks the BGM numbers below the first file slot and the database count. Each MIDI-named entry is
// marked BGM_MIDI_MISSING when its file is absent. Otherwise it is marked BGM_MIDI and its bytes
// are added to the MIDI player's list.
void SoundManager::PrepareDatabaseSounds() {
  databaseSoundsPrepared = true;
  if (bgmKinds.empty()) ResizeTables();
  const int32_t end =
      std::min(gSceneState.fileSounds.firstSlot[SOUND_KIND_BGM], gSystemDatabase.GetDataCount(TypeOf(SOUND_KIND_BGM)));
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
    // Without a loaded MIDI player, the entry keeps whatever kind it had.
    if (!GetMidiPlayer().IsLoaded()) continue;
    std::vector<uint8_t> bytes;
    // List ids are one-based: BGM number 0 is added as 1. A failed read still marks the entry
    // BGM_MIDI.
    if (ReadSoundFile(path, bytes)) GetMidiPlayer().AddListFromMemory(bytes.data(), bytes.size(), number + 1);
    SetBgmKind(number, BGM_MIDI);
  }
}

// Frees the platform sound and its per-handle data only. Callers must remove the handle from
// handlesByNumber and the file-name maps themselves.
void SoundManager::DeleteHandle(int32_t handle) {
  PlatformStopSound(handle);
  PlatformDeleteSound(handle);
  baseFrequency.erase(handle);
  loopStartSamples.erase(handle);
  loopEndSamples.erase(handle);
}

// Refuses a missing handle and the handles BGM or BGS is currently using, so a playing track is
// never deleted from under them.
bool SoundManager::Release(int32_t kind, int32_t number) {
  if (kind < SOUND_KIND_BGM || kind > SOUND_KIND_SE) return false;
  const int32_t handle = HandleOfNumber(kind, number);
  if (handle == 0 || handle == bgm.currentHandle || handle == bgs.currentHandle) return false;
  DeleteHandle(handle);
  handlesByNumber[kind].erase(number);
  // The max keeps the SE count from going below zero.
  if (kind == SOUND_KIND_SE) loadedSeCount = std::max(0, loadedSeCount - 1);
  // For a file slot, the file-name map entry for the same resolved name goes too. If that entry
  // held a different handle, that handle is deleted as well.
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

// Looks a handle up by value rather than by number. Only the current handle of its own kind is
// protected.
void SoundManager::ReleaseHandle(int32_t kind, int32_t handle) {
  if (handle == 0) return;
  if (kind == SOUND_KIND_BGM && handle == bgm.currentHandle) return;
  if (kind == SOUND_KIND_BGS && handle == bgs.currentHandle) return;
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
  // The file-name map is searched even when no number held the handle, so a handle known only by
  // file name is still freed.
  auto& names = kind == SOUND_KIND_SE ? effectsByFileName : musicByFileName;
  for (auto it = names.begin(); it != names.end(); ++it) {
    if (it->second != handle) continue;
    names.erase(it);
    // Held by nothing else now; kept, it would stay loaded until the reset.
    if (!deleted) DeleteHandle(handle);
    break;
  }
}

// With everything false, playing handles and effects still listed in seHandles stay, and every
// other handle is freed one by one. With everything true, every entry goes and the platform frees
// all sounds at once at the end.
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
      // In the full reset, deleting each sound is left to PlatformDeleteAllSounds below.
      if (!everything) PlatformDeleteSound(handle);
      baseFrequency.erase(handle);
      loopStartSamples.erase(handle);
      loopEndSamples.erase(handle);
      // A handle may also be held under a file name, so both name maps drop every entry with this
      // handle value.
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
    // The displaced SE list is cleared only in the full reset.
    displacedSeHandles.clear();
    loadedSeCount = 0;
  }
}
