#pragma once
// The game's background music (BGM), background sound (BGS) and sound
// effects (SE). Sounds are named by System DB numbers: type 1 lists the BGM,
// type 2 the BGS, type 3 the SE; item 0 is the file (relative to the data
// folder), item 1 the volume in percent (0 = 100), item 2 the tempo in
// percent (0 = unchanged), item 3 the loop start in milliseconds for music
// (0 = the file's loop tags) and the key shift of a MIDI piece. A sound
// played by file name is registered in one of the last ten data of its type
// (the file slots) and then played by that number. MIDI music goes to the
// MIDI player; everything else is a platform sound handle (0 = none).
//
// Fades count frames: counter = total = fade + 1, down by gFrameTicks per
// update to 0, then -1 (idle). Volumes are percents; the platform volume is
// trunc(percent × volumeFactor), factor 2.5 for data version 211 on, else 1.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/FrameChange.h"

enum SoundKind : int32_t {
  SOUND_KIND_BGM = 0,
  SOUND_KIND_BGS = 1,
  SOUND_KIND_SE = 2,
};

inline constexpr int32_t SOUND_STOP = -1;
// PlayFile's answer when nothing is left for the caller to play.
inline constexpr int32_t SOUND_FILE_NOTHING_TO_PLAY = -10;

class SoundManager {
 public:
  SoundManager() = default;
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;
  // A fresh manager over the live one (the reset point, which has deleted
  // every sound before).
  SoundManager& operator=(SoundManager&&) = default;

  // Plays or stops (number -1 or 65535). Music: fadeOrDelay is the fade in
  // frames, startPosition milliseconds (0 = from the start). SE: fadeOrDelay
  // is a delay in frames; a group other than 0 plays on a duplicate handle,
  // and StopAll(group) stops the group's effects.
  void Play(int32_t kind, int32_t number, int32_t fadeOrDelay, int32_t startPosition, int32_t group);
  // Plays an SE by number when its entry names a file; negative numbers do
  // nothing.
  void PlayByDatabaseNumber(int32_t number);
  bool Preload(int32_t kind, int32_t number);
  bool Release(int32_t kind, int32_t number);
  void StopAll(int32_t group);
  // everything: every sound; otherwise only sounds that are not playing.
  void ReleaseAll(bool everything);
  void UpdateFrame();

  // Registers a file by name in the kind's next file slot and returns that
  // number for Play; -1 when refused; SOUND_FILE_NOTHING_TO_PLAY for
  // "INITIALIZE" and when only the playing piece's parameters changed. A text
  // with line breaks holds name, volume, tempo and loop start, one a line.
  int32_t PlayFile(int32_t kind, int32_t fadeFrames, int32_t loopStart, int32_t volume, int32_t tempo,
                   int32_t startPosition, std::string text);
  void LoadFile(int32_t kind, int32_t slot, const std::string& name);
  void ReleaseFile(const std::string& name);
  // The handle loaded for a file name (the data folder + the name), 0 when none.
  int32_t HandleOfFile(int32_t kind, const std::string& path) const;
  // Makes handle the sound of a data number (the reload path re-registers
  // music played by file name this way).
  void SetHandleOfNumber(int32_t kind, int32_t number, int32_t handle);

  int32_t CountLoaded() const;
  void ResizeTables();
  void Reset();
  void ClearPlayingLists();

  // Volume changes of the playing music (kind 0 BGM, 1 BGS).
  void ChangeMusicVolume(int32_t kind, int32_t percent);
  void ChangeMasterVolume(int32_t kind, int32_t percent);
  void SetMusicVolumeNow(int32_t kind, int32_t percent);

  // The tempo of the playing music in percent, and a new one for it
  // (system values 96 and 98): the MIDI tempo or the handle's frequency.
  int32_t MusicTempo(int32_t kind) const { return kind == SOUND_KIND_BGM ? bgm.tempo : bgs.tempo; }
  void SetMusicTempo(int32_t kind, int32_t percent);
  // Play position and length in milliseconds of the current music (kind 0)
  // or background sound (kind 1); 0 when none plays.
  int32_t MusicPositionMs(int32_t kind) const;
  int32_t MusicLengthMs(int32_t kind) const;

  // The MIDI master volume curve.
  int32_t AdjustVolume(int32_t volume) const;

  // Queries for the information operations: the handle of a data number (0
  // when none), and whether the BGM plays through the MIDI player.
  int32_t HandleOfNumber(int32_t kind, int32_t number) const;
  // What is loaded, for the test-play overlay: per kind (0..2) the data
  // numbers with their handles, and the names of the sounds loaded by file
  // name (music, then effects).
  const std::map<int32_t, int32_t>& HandlesByNumber(int32_t kind) const { return handlesByNumber[kind]; }
  std::vector<std::string> FileNamesLoaded() const;
  int32_t MidiListIndex() const { return midiListIndex; }

 private:
  struct MusicFields;
  MusicFields Music(int32_t kind);

  void PrepareDatabaseSounds();
  void ReadLoopTags(int32_t handle, const std::vector<uint8_t>& bytes);
  void ReleaseHandle(int32_t kind, int32_t handle);
  void DeleteHandle(int32_t handle);
  int32_t BgmKind(int32_t number) const;
  void SetBgmKind(int32_t number, int32_t kind);
  bool IsFileSlot(int32_t kind, int32_t number) const;
  bool SoundOn(int32_t kind) const;
  int32_t PlatformVolume(int32_t percent) const;

  void PlayBgm(int32_t number, int32_t fade, int32_t startPosition);
  void PlayMidiBgm(int32_t number, int32_t fade, int32_t startPosition);
  void PlayWaveMusic(int32_t kind, int32_t number, int32_t fade, int32_t startPosition);
  void StopMusic(int32_t kind, int32_t fade);
  void PlayBgs(int32_t number, int32_t fade, int32_t startPosition);
  void PlaySe(int32_t number, int32_t delay, int32_t group);
  void UpdateMusicFade(int32_t kind);
  void UpdateEffects();
  int32_t ChangePlayingFile(int32_t kind, int32_t handle, const std::string& name, int32_t fadeFrames, int32_t volume,
                            int32_t tempo, int32_t startPosition);

  std::map<int32_t, int32_t> handlesByNumber[3];
  std::map<int32_t, int32_t> baseFrequency;
  std::map<int32_t, int64_t> loopStartSamples;
  std::map<int32_t, int64_t> loopEndSamples;
  // The manager's own state of the music or the background sound.
  struct MusicChannel {
    int32_t previousHandle = 0;  // the piece fading out
    int32_t currentHandle = 0;
    // The volume's fade from its start to its target; the count rests at -1.
    CountedChange<1> fade{{100}, {0}, -1, -1};
    int32_t tempo = 100;
    int32_t previousVolume = 0;
  };
  MusicChannel bgm;
  MusicChannel bgs;
  MusicChannel& Channel(int32_t kind) { return kind == SOUND_KIND_BGM ? bgm : bgs; }
  std::vector<int32_t> seHandles;  // -1: a delayed stop
  std::vector<int32_t> seDelays;   // -1 once started
  std::vector<int32_t> seGroups;
  std::vector<int32_t> bgmKinds;  // 1 MIDI, 0 wave, -1 a missing MIDI file
  bool bgmIsMidi = false;
  bool previousBgmWasMidi = false;
  int32_t loadedSeCount = 0;
  bool databaseSoundsPrepared = false;
  int32_t midiListIndex = 0;
  std::vector<int32_t> displacedSeHandles;
  double volumeFactor = 2.5;
  std::map<std::string, int32_t> musicByFileName;
  std::map<std::string, int32_t> effectsByFileName;
};

extern SoundManager gSoundManager;
