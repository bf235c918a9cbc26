// Sounds played by file name: each is lent one of the last data of its type
// (a file slot) and then played by that number.
#include "presentation/SoundManager.h"

#include <algorithm>

#include "platform/Saturating.h"
#include "presentation/MidiPlayer.h"
#include "presentation/SoundManagerParts.h"

using namespace sound_parts;

// Sounds named by file are loaded once per resolved path and kept in a path-to-handle map, one for
// effects and one for music and background sound, then lent to one of the last DB_FILE_SOUND_SLOTS
// data of their type so that Play can use them by number. PlayFile takes the slot from a rotating
// per-kind counter, loads through LoadFile, finds the handle with HandleOfFile and writes the
// entry's items; for music already playing it only changes its parameters through
// ChangePlayingFile. ReleaseFile undoes a load in every table holding the handle. Any kind other
// than SE uses the music map here.
int32_t SoundManager::HandleOfFile(int32_t kind, const std::string& name) const {
  const auto& names = kind == SOUND_KIND_SE ? effectsByFileName : musicByFileName;
  const auto found = names.find(ResolveEventFilePath(name));
  return found == names.end() ? 0 : found->second;
}

std::vector<std::string> SoundManager::FileNamesLoaded() const {
  std::vector<std::string> names;
  for (const auto* byName : {&musicByFileName, &effectsByFileName}) {
    // Music names come before effects, each in the map's sorted order.
    for (const auto& entry : *byName) names.push_back(entry.first);
  }
  return names;
}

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
  // An already loaded path is not read again; PlayFile releases it first when it asks for a new
  // start position.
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
    // MIDI list indexes are data numbers plus one, as in PlayMidiBgm; a MIDI file gets no handle
    // and no entry in the name map.
    GetMidiPlayer().AddListFromMemory(bytes.data(), bytes.size(), slot + 1);
    return;
  }
  if (kind == SOUND_KIND_BGM) GetMidiPlayer().DeleteListItem(slot + 1);
  const int32_t handle = PlatformLoadSound(bytes.data(), bytes.size(), SE_VOICES, -1);
  if (handle == -1) return;
  names[path] = handle;
  // Every later tempo percent scales this base frequency.
  baseFrequency[handle] = PlatformGetSoundFrequency(handle);
  if (kind == SOUND_KIND_BGM) ReadLoopTags(handle, bytes);
}

int32_t SoundManager::ChangePlayingFile(int32_t kind, int32_t handle, const std::string& name, int32_t fadeFrames,
                                        int32_t volume, int32_t tempo, int32_t startPosition) {
  if (kind == SOUND_KIND_BGM) {
    // Music counts as the same when the wave piece is on this handle or the MIDI piece has this
    // file name; otherwise 0 tells PlayFile to play it anew.
    const bool sameWave = !bgmIsMidi && handle != 0 && handle == bgm.currentHandle;
    const bool sameMidi = bgmIsMidi && name == gSystem.bgmFileName;
    if (!sameWave && !sameMidi) return 0;
  } else if (handle == 0 || handle != bgs.currentHandle) {
    return 0;
  }
  MusicFields music = Music(kind);
  // Fade 30 gives 31 counted frames, and a fade of -1 or below still gives 1; the new fade starts
  // from the old target.
  music.fade.left = music.fade.total = std::max(1, SaturatingAdd32(fadeFrames, 1));
  music.fade.start[0] = music.previousVolume = music.fade.target[0];
  Channel(kind).tempo = tempo;
  // Volume 80 under a master percent of 50 targets 40, and that scaled value also becomes the save
  // volume below.
  music.fade.target[0] = PercentOf(volume, music.masterPercent);
  if (kind == SOUND_KIND_BGM && bgmIsMidi) {
    // Tempo 150 gives a MIDI master tempo of 1.5; a start position restarts the list item with no
    // key shift.
    GetMidiPlayer().SetMasterTempo(static_cast<float>(tempo * 0.01));
    if (startPosition != 0) {
      GetMidiPlayer().Stop();
      GetMidiPlayer().Play(midiListIndex, startPosition, 0);
    }
  } else {
    if (startPosition != 0) PlatformSetSoundPosition(handle, startPosition);
    PlatformSetSoundFrequency(handle, PercentOf(baseFrequency[handle], tempo));
  }
  music.systemVolume = music.fade.target[0];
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
  gSceneState.fileSounds.volume = volume;
  // The counter is made non-negative first: -3 becomes 7 with ten slots.
  const int32_t next =
      ((gSceneState.fileSounds.count[kind] % DB_FILE_SOUND_SLOTS) + DB_FILE_SOUND_SLOTS) % DB_FILE_SOUND_SLOTS;
  const int32_t first = gSceneState.fileSounds.firstSlot[kind];
  // A type with fewer data than file slots has none to lend.
  if (first < 0) return -1;
  // With first slot 90 and next 7 the slot is 97, and the type is lengthened to hold it.
  const int32_t slot = first + next;
  const int32_t type = TypeOf(kind);
  if (gSystemDatabase.GetDataCount(type) <= slot) gSystemDatabase.SetDataCount(type, slot + 1);
  std::erase(text, '\r');
  const size_t lineBreak = text.find('\n');
  // An empty text, or a break at index 0 or 1, leaves a name shorter than two characters and is
  // refused.
  if (text.empty() || lineBreak == 0 || lineBreak == 1) return -1;
  std::string name = text;
  if (lineBreak != std::string::npos) {
    std::vector<std::string> lines;
    size_t begin = 0;
    // For example, "a.ogg\n80\n120" gives name a.ogg, volume 80 and tempo 120 and keeps the loop
    // start; a line with no number reads 0.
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
    // A still-playing effect that loses its slot goes to the displaced list, where StopAll stops
    // and deletes it.
    if (old != 0 && old != handle && PlatformIsSoundPlaying(old) >= 1) displacedSeHandles.push_back(old);
  }
  SetHandleOfNumber(kind, slot, handle);
  gSystemDatabase.SetString(type, slot, ITEM_FILE, name);
  gSystemDatabase.SetNumber(type, slot, ITEM_VOLUME, volume);
  gSystemDatabase.SetNumber(type, slot, ITEM_TEMPO, tempo);
  if (kind != SOUND_KIND_SE) gSystemDatabase.SetNumber(type, slot, ITEM_LOOP, loopStart);
  // Clears the file item of the slot before this one, cyclically: with next 0 it clears first + 9.
  gSystemDatabase.SetString(type, first + (next + DB_FILE_SOUND_SLOTS - 1) % DB_FILE_SOUND_SLOTS, ITEM_FILE, "");
  gSceneState.fileSounds.count[kind] = (next + 1) % DB_FILE_SOUND_SLOTS;
  return slot;
}

void SoundManager::ReleaseFile(const std::string& name) {
  const std::string path = ResolveEventFilePath(name);
  for (auto* names : {&musicByFileName, &effectsByFileName}) {
    const auto found = names->find(path);
    if (found == names->end()) continue;
    const int32_t handle = found->second;
    names->erase(found);
    // Every data number lent this handle forgets it, and channels holding it drop it, so no fade
    // or stop reaches the deleted sound.
    for (auto& numbers : handlesByNumber)
      std::erase_if(numbers, [handle](const auto& e) { return e.second == handle; });
    if (handle == bgm.currentHandle) bgm.currentHandle = 0;
    if (handle == bgs.currentHandle) bgs.currentHandle = 0;
    if (handle == bgm.previousHandle) bgm.previousHandle = 0;
    if (handle == bgs.previousHandle) bgs.previousHandle = 0;
    DeleteHandle(handle);
  }
}
