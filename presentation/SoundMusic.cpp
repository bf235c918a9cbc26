// The music (wave or MIDI) and the background sound: playing, stopping, the
// fades between pieces, volume and tempo changes, position and length.
#include "presentation/SoundManager.h"

#include <algorithm>
#include <cstring>

#include "core/DataVersions.h"
#include "core/Globals.h"
#include "data/Game_BasicData.h"
#include "platform/PlatformWindow.h"
#include "platform/Saturating.h"
#include "presentation/MidiPlayer.h"
#include "presentation/SoundManagerParts.h"

using namespace sound_parts;

// The music and the background sound each keep a channel whose fade runs from a start volume to a
// target, while the replaced piece is held as the previous handle so that UpdateMusicFade fades it
// out as the new one fades in and releases it when the count reaches 0. PlayBgm and PlayBgs move
// the current handle to previous, then stop through StopMusic or start through PlayWaveMusic or,
// for MIDI music, PlayMidiBgm. Music returns references into the channel and the gSystem and
// gSceneState save fields, so writes through it change those fields, and any kind other than BGM
// selects the background sound. The volume and tempo changers only set targets and counts for the
// following updates.
SoundManager::MusicFields SoundManager::Music(int32_t kind) {
  MusicChannel& c = Channel(kind);
  const bool isBgm = kind == SOUND_KIND_BGM;
  return {c.previousHandle,
          c.currentHandle,
          c.fade,
          c.previousVolume,
          isBgm ? gSystem.bgmVolume : gSystem.bgsVolume,
          isBgm ? gSceneState.bgmDatabaseVolume : gSceneState.bgsDatabaseVolume,
          isBgm ? gSystem.bgmVolumePercent : gSystem.bgsVolumePercent,
          c.tempo,
          isBgm ? gSystem.currentBgmNumber : gSystem.currentBgsNumber,
          isBgm ? gSystem.bgmFileName : gSystem.bgsFileName,
          isBgm ? gSystem.bgmTempo : gSystem.bgsTempo,
          isBgm ? gSystem.bgmLoopValue : gSystem.bgsLoopValue};
}

int32_t SoundManager::BgmKind(int32_t number) const {
  // Numbers outside the table read as wave.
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

int32_t SoundManager::AdjustVolume(int32_t volume) const {
  // Older data halve values below 1 (-100 gives -50); newer data halve only the part below -110,
  // so -127 gives -127 - (-17)/2 = -119.
  if (gBasicData.DataVersion() < DATA_VERSION_2_11) return volume < 1 ? volume / 2 : volume;
  return volume < -110 ? volume - (volume + 110) / 2 : volume;
}

void SoundManager::PlayBgm(int32_t number, int32_t fade, int32_t startPosition) {
  if (number == gSystem.currentBgmNumber) {
    // The same piece neither restarts nor fades, unless a position is given.
    if (number == SOUND_STOP) return;
    // Only the position restarts: MIDI plays again from startPosition, and a wave handle is
    // stopped, moved and looped again.
    if (startPosition != 0) {
      if (bgmIsMidi) {
        GetMidiPlayer().Stop();
        GetMidiPlayer().Play(midiListIndex, startPosition, 0);
      } else if (bgm.currentHandle != 0) {
        PlatformStopSound(bgm.currentHandle);
        PlatformSetSoundPosition(bgm.currentHandle, startPosition);
        PlatformPlaySound(bgm.currentHandle, PLAY_TYPE_LOOP, false);
      }
    }
    // The entry volume is read again even without a restart, entry 0 meaning 100.
    gSceneState.bgmDatabaseVolume = PercentOr100(ItemNumber(SOUND_KIND_BGM, number, ITEM_VOLUME));
    return;
  }
  // A piece still fading out is cut and released now unless it is the one asked for, so at most
  // one outgoing piece fades.
  if (bgm.previousHandle != 0 && bgm.previousHandle != HandleOfNumber(SOUND_KIND_BGM, number)) {
    PlatformSetSoundVolume(bgm.previousHandle, 0);
    ReleaseHandle(SOUND_KIND_BGM, bgm.previousHandle);
    bgm.previousHandle = 0;
  }
  // When the earlier outgoing piece was MIDI and the one about to go out is wave, the MIDI player
  // is stopped, since the flag is overwritten next and no update would fade it.
  if (previousBgmWasMidi && !bgmIsMidi) {
    GetMidiPlayer().Stop();
    PlatformWait(1);
  }
  previousBgmWasMidi = bgmIsMidi;
  bgm.previousHandle = bgm.currentHandle;
  if (number == SOUND_STOP) {
    bgmIsMidi = false;
    StopMusic(SOUND_KIND_BGM, fade);
    return;
  }
  // Other negative numbers are recorded as current but play nothing.
  gSystem.currentBgmNumber = number;
  if (number < 0) return;
  const int32_t kind = BgmKind(number);
  if (kind == BGM_MIDI) {
    // A MIDI entry plays only when the MIDI player is available; otherwise, as for a missing MIDI
    // file, the number stays current but nothing sounds.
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
  // The outgoing piece fades from the last target.
  music.previousVolume = music.fade.target[0];
  music.fade.target[0] = 0;
  const int32_t number = music.currentNumber;
  // A file slot keeps its handle, which the name map still holds.
  if (fade == 0 && music.currentHandle != 0 && !IsFileSlot(kind, number)) {
    PlatformDeleteSound(music.currentHandle);
    handlesByNumber[kind].erase(number);
    baseFrequency.erase(music.currentHandle);
    // The caller has just made the current handle the previous one; clearing it keeps the update
    // away from the deleted sound.
    if (music.previousHandle == music.currentHandle) music.previousHandle = 0;
  }
  music.currentNumber = SOUND_STOP;
  music.currentHandle = 0;
  // Fade 0 gives a count of 1, so the update still runs once at 1 and once at 0.
  music.fade.left = music.fade.total = SaturatingAdd32(fade, 1);
  music.fade.start[0] = 0;
  music.fileName.clear();
}

void SoundManager::PlayMidiBgm(int32_t number, int32_t fade, int32_t startPosition) {
  MidiPlayer& midi = GetMidiPlayer();
  bgmIsMidi = true;
  bgm.currentHandle = 0;
  bgm.previousVolume = bgm.fade.target[0];
  // The player starts silent, and the fade update raises its master volume.
  midi.SetMasterVolume(MIDI_SILENT);
  const int32_t tempo = PercentOr100(ItemNumber(SOUND_KIND_BGM, number, ITEM_TEMPO));
  bgm.tempo = tempo;
  midi.SetMasterTempo(static_cast<float>(tempo * 0.01));
  const int32_t volume = PercentOr100(ItemNumber(SOUND_KIND_BGM, number, ITEM_VOLUME));
  gSceneState.bgmDatabaseVolume = volume;
  // Entry volume 80 at a BGM percent of 50 targets 40.
  bgm.fade.target[0] = PercentOf(volume, gSystem.bgmVolumePercent);
  bgm.fade.start[0] = 0;
  bgm.fade.left = bgm.fade.total = SaturatingAdd32(fade, 1);
  // For MIDI the loop item is the key shift, so 30 is clamped to 24.
  const int32_t keyShift =
      std::clamp(ItemNumber(SOUND_KIND_BGM, number, ITEM_LOOP), -MIDI_KEY_SHIFT_LIMIT, MIDI_KEY_SHIFT_LIMIT);
  midiListIndex = number + 1;
  midi.Play(midiListIndex, startPosition, keyShift);
  // A target of 0 pauses at once; the update restarts the player when the target rises.
  gSceneState.midiPaused = bgm.fade.target[0] == 0;
  if (gSceneState.midiPaused) midi.Pause();
  gSystem.bgmFileName = ItemText(SOUND_KIND_BGM, number, ITEM_FILE);
  gSystem.bgmVolume = volume;
  gSystem.bgmTempo = tempo;
  gSystem.bgmLoopValue = 0;
}

// A wave piece of music or a background sound. A background sound never falls
// silent by its own volume, has no loop end and always starts again, muted
// for the update to fade it in; music already playing on the same handle
// plays on.
void SoundManager::PlayWaveMusic(int32_t kind, int32_t number, int32_t fade, int32_t startPosition) {
  const bool bgm = kind == SOUND_KIND_BGM;
  MusicFields music = Music(kind);
  // The outgoing handle loses its file-name entry, so a later play of that file loads it anew.
  if (music.previousHandle != 0)
    std::erase_if(musicByFileName, [&](const auto& e) { return e.second == music.previousHandle; });
  const int32_t entryVolume = ItemNumber(kind, number, ITEM_VOLUME);
  const int32_t entryTempo = ItemNumber(kind, number, ITEM_TEMPO);
  const int32_t entryLoop = ItemNumber(kind, number, ITEM_LOOP);
  // When nothing can be loaded, the fade and save values still take the entry's raw volume, tempo
  // and loop, and the current handle stays as it was.
  if (!Preload(kind, number)) {
    music.fade.left = music.fade.total = SaturatingAdd32(fade, 1);
    music.fade.target[0] = entryVolume;
    music.systemVolume = entryVolume;
    music.systemTempo = entryTempo;
    music.systemLoopValue = entryLoop;
    return;
  }
  const int32_t handle = HandleOfNumber(kind, number);
  if (handle == 0) {
    Report(Translated(u"サウンドデータを正常に読み込めませんでした"), READ_ERROR);
    music.currentNumber = SOUND_STOP;
    music.fade.target[0] = music.previousVolume = music.fade.start[0] = 0;
    music.currentHandle = 0;
    music.fileName.clear();
    return;
  }
  music.currentHandle = handle;
  music.previousVolume = music.fade.target[0];
  const int32_t volume = PercentOr100(entryVolume);
  music.databaseVolume = volume;
  music.fade.target[0] = PercentOf(volume, music.masterPercent);
  if (!bgm) music.fade.target[0] = std::max(1, music.fade.target[0]);
  music.fade.start[0] = 0;
  music.fade.left = music.fade.total = SaturatingAdd32(fade, 1);
  // The loop start comes from the entry's milliseconds, else from the file's loop-tag samples,
  // else it is 0.
  if (entryLoop != 0) {
    PlatformSetSoundLoopStart(handle, entryLoop);
  } else {
    const auto start = loopStartSamples.find(handle);
    PlatformSetSoundLoopStartSamples(handle, start != loopStartSamples.end() ? start->second : 0);
  }
  if (const auto end = loopEndSamples.find(handle); bgm && end != loopEndSamples.end()) {
    PlatformSetSoundLoopEndSamples(handle, end->second);
  }
  // A tempo of 0 or below restores the file's own frequency (-1) and counts as 100.
  if (entryTempo > 0) {
    PlatformSetSoundFrequency(handle, PercentOf(baseFrequency[handle], entryTempo));
    music.tempo = entryTempo;
  } else {
    PlatformSetSoundFrequency(handle, -1);
    music.tempo = 100;
  }
  // Music whose handle is now the outgoing one keeps playing; a background sound always starts
  // again.
  const bool starts = !bgm || handle != music.previousHandle;
  if (bgm && starts) PlatformSetSoundVolume(handle, 0);
  // A start position plays from there, even for music that keeps playing.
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
  if (bgs.previousHandle != 0 && bgs.previousHandle != HandleOfNumber(SOUND_KIND_BGS, number)) {
    PlatformSetSoundVolume(bgs.previousHandle, 0);
    ReleaseHandle(SOUND_KIND_BGS, bgs.previousHandle);
    bgs.previousHandle = 0;
  }
  bgs.previousHandle = bgs.currentHandle;
  if (number == SOUND_STOP) {
    StopMusic(SOUND_KIND_BGS, fade);
    return;
  }
  gSystem.currentBgsNumber = number;
  if (number < 0) return;
  PlayWaveMusic(SOUND_KIND_BGS, number, fade, startPosition);
}

// One frame of the music's or the background sound's fade: the outgoing one
// fades out, the playing one in. Only music can be MIDI.
void SoundManager::UpdateMusicFade(int32_t kind) {
  MusicFields music = Music(kind);
  if (music.fade.left == -1) return;
  const bool previousWasMidi = kind == SOUND_KIND_BGM && previousBgmWasMidi;
  const bool isMidi = kind == SOUND_KIND_BGM && bgmIsMidi;
  const int32_t c = music.fade.left;
  const int32_t total = std::max(music.fade.total, 1);
  const double T = total;
  MidiPlayer& midi = GetMidiPlayer();
  auto fadeOutgoing = [&] {
    if (previousWasMidi) {
      // The MIDI volume is (previous - 110) × 1.27 less a share of 127 that grows as c falls:
      // previous 100 starts near -12.7 and ends near -139.7 at c 0, where the player stops.
      midi.SetMasterVolume(AdjustVolume(SaturateToInt32((music.previousVolume - 110.0) * 1.27 - (T - c) * 127 / T)));
      if (c == 0) midi.Stop();
    } else if (music.previousHandle != 0) {
      // The wave volume is c/T of the previous volume, e.g. 100 at c 15 of 31 gives about 48.4
      // percent.
      PlatformSetSoundVolume(music.previousHandle, PlatformVolume(SaturateToInt32(c / T * music.previousVolume)));
      if (c == 0) PlatformStopSound(music.previousHandle);
    }
  };
  if (music.currentNumber == SOUND_STOP) {
    fadeOutgoing();
  } else {
    // The same handle continues, so it is neither faded out nor released.
    if (music.previousHandle == music.currentHandle) {
      music.previousHandle = 0;
    } else if (!previousWasMidi || !isMidi) {
      fadeOutgoing();
    }
    if (music.currentHandle != 0) {
      // Not fade.Current(): the target's share is floored apart from the
      // start's, which rounds differently and is what is heard.
      const int64_t volume =
          static_cast<int64_t>((T - c) / T * music.fade.target[0]) + int64_t{c} * music.fade.start[0] / total;
      // With T 31, c 10, target 80 and start 20: floor(21/31 × 80) = 54, plus 10 × 20 / 31 = 6,
      // gives 60.
      PlatformSetSoundVolume(music.currentHandle, PlatformVolume(SaturateToInt32(volume)));
    } else if (isMidi) {
      // The player pauses only once the fade has ended with a zero target or a zero BGM percent.
      if ((bgm.fade.target[0] == 0 || gSystem.bgmVolumePercent == 0) && c == 0) {
        if (!gSceneState.midiPaused) midi.Pause();
        gSceneState.midiPaused = true;
      } else {
        if (gSceneState.midiPaused && bgm.fade.target[0] != 0) {
          midi.Restart();
          gSceneState.midiPaused = false;
        }
        const double level =
            (T - c) / T * bgm.fade.target[0] + static_cast<double>(int64_t{c} * bgm.fade.start[0] / total);
        // Level 100 gives (100 - 110) × 1.27, about -12.7, before AdjustVolume.
        midi.SetMasterVolume(AdjustVolume(SaturateToInt32((level - 110) * 1.27)));
      }
    }
  }
  // The outgoing piece is released only when the count reaches 0.
  if (c == 0 && music.previousHandle != 0) {
    ReleaseHandle(kind, music.previousHandle);
    music.previousHandle = 0;
  }
  // Count 31 at one tick a frame reads 30 down to 0, then -1 after the update run at 0.
  music.fade.left = c < 1 ? -1 : std::max(0, c - gFrameTicks);
}

void SoundManager::SetMusicTempo(int32_t kind, int32_t percent) {
  if (kind != SOUND_KIND_BGM && kind != SOUND_KIND_BGS) return;
  Channel(kind).tempo = percent;
  if (kind == SOUND_KIND_BGM && bgmIsMidi) GetMidiPlayer().SetMasterTempo(static_cast<float>(percent * 0.01));
  const int32_t handle = Channel(kind).currentHandle;
  // Without a handle or a base frequency only the stored tempo changes; otherwise base 44100 at 50
  // gives 22050.
  if (handle == 0) return;
  const auto base = baseFrequency.find(handle);
  if (base == baseFrequency.end()) return;
  // Any tempo an event writes stays a defined frequency; the platform keeps it audible.
  const int64_t frequency = int64_t{base->second} * percent / 100;
  PlatformSetSoundFrequency(handle, SaturateToInt32(frequency));
}

int32_t SoundManager::MusicPositionMs(int32_t kind) const {
  const int32_t number = kind == SOUND_KIND_BGM ? gSystem.currentBgmNumber : gSystem.currentBgsNumber;
  // 0 when stopped or for a kind that is not music.
  if (number == SOUND_STOP || (kind != SOUND_KIND_BGM && kind != SOUND_KIND_BGS)) return 0;
  if (kind == SOUND_KIND_BGM && bgmIsMidi) {
    uint8_t status[MIDI_STATUS_BYTES] = {};
    GetMidiPlayer().GetPlayerStatus(status);
    int32_t position = 0;
    // The MIDI position is the four bytes at offset 8 of the player status, in host byte order.
    std::memcpy(&position, status + 8, sizeof position);
    return position;
  }
  // The wave handle is found by the current number, and a negative platform answer reads 0.
  return static_cast<int32_t>(std::max<int64_t>(0, PlatformGetSoundPosition(HandleOfNumber(kind, number))));
}

int32_t SoundManager::MusicLengthMs(int32_t kind) const {
  const int32_t number = kind == SOUND_KIND_BGM ? gSystem.currentBgmNumber : gSystem.currentBgsNumber;
  if (number == SOUND_STOP || (kind != SOUND_KIND_BGM && kind != SOUND_KIND_BGS)) return 0;
  if (kind == SOUND_KIND_BGM && bgmIsMidi) {
    uint8_t info[MIDI_SONG_INFO_BYTES] = {};
    GetMidiPlayer().GetSmfInformation(info, midiListIndex);
    int32_t length = 0;
    // The length is the four bytes at offset 4 of the song information.
    std::memcpy(&length, info + 4, sizeof length);
    return length;
  }
  return static_cast<int32_t>(std::max<int64_t>(0, PlatformGetSoundLength(HandleOfNumber(kind, number))));
}

void SoundManager::ChangeMusicVolume(int32_t kind, int32_t percent) {
  if (kind != SOUND_KIND_BGM && kind != SOUND_KIND_BGS) return;
  MusicFields music = Music(kind);
  // An idle channel gets a 3-frame change; a running fade keeps its remaining count.
  if (music.fade.left < 0) music.fade.left = music.fade.total = MUSIC_VOLUME_CHANGE_FRAMES;
  music.fade.start[0] = music.fade.target[0];
  music.systemVolume = percent;
  music.databaseVolume = percent;
  // Percent 60 under a master percent of 50 targets 30.
  music.fade.target[0] = PercentOf(percent, music.masterPercent);
}

void SoundManager::ChangeMasterVolume(int32_t kind, int32_t percent) {
  if (kind != SOUND_KIND_BGM && kind != SOUND_KIND_BGS) return;
  MusicFields music = Music(kind);
  // An idle channel takes the new target on the next update, with a count of 0.
  if (music.fade.left < 0) {
    music.fade.total = 1;
    music.fade.left = 0;
  }
  // Master 50 over an entry volume of 80 targets 40, and the save volume is left as it is.
  music.fade.target[0] = PercentOf(percent, music.databaseVolume);
}

void SoundManager::SetMusicVolumeNow(int32_t kind, int32_t percent) {
  if (kind != SOUND_KIND_BGM && kind != SOUND_KIND_BGS) return;
  MusicFields music = Music(kind);
  // Count 0 of 1 makes the next update give the full target, since (1 - 0)/1 × target leaves no
  // share for the start.
  music.fade.total = 1;
  music.fade.left = 0;
  music.systemVolume = percent;
  music.fade.target[0] = PercentOf(percent, music.masterPercent);
}
