#pragma once
// The MIDI player behind the sound manager: a thin wrapper over the
// platform's synthesizer. Until Load has found the synthesizer's library and
// a SoundFont, and again from a first song that could not start it, every
// call does nothing, and those with a result return MIDI_PLAYER_MISSING, so
// MIDI stays silent while the game runs on. Songs are kept in a list by number (BGM data
// number + 1, or file slot + 1).
#include <cstddef>
#include <cstdint>

inline constexpr int32_t MIDI_PLAYER_MISSING = 15;
inline constexpr int32_t MIDI_STATUS_BYTES = 20;
inline constexpr int32_t MIDI_SONG_INFO_BYTES = 36;

class MidiPlayer {
 public:
  // 0 when ready (also when it was before), 1 when the synthesizer's library
  // or a usable SoundFont is missing.
  int32_t Load();
  bool IsLoaded() const;
  int32_t OpenDevice(int32_t device);
  int32_t Play(int32_t listIndex, int32_t position, int32_t keyShift);
  void Stop();
  void Pause();
  void Restart();
  int32_t SetMasterTempo(float tempo);
  void SetMasterVolume(int32_t volume);
  // The 20-byte status record: int32 state at 0, tick at 4, position in
  // milliseconds at 8, loop count at 12.
  void GetPlayerStatus(uint8_t* buffer);
  int32_t AddListFromMemory(const void* bytes, size_t size, int32_t listIndex);
  void DeleteListItem(int32_t listIndex);
  void ClearList();
  // The 36-byte information record: int32 format at 0, length in
  // milliseconds at 4, total ticks at 8, division at 12.
  int32_t GetSmfInformation(uint8_t* buffer, int32_t listIndex);
};

MidiPlayer& GetMidiPlayer();
