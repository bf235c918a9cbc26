#pragma once
// MIDI music: a General MIDI synthesizer that renders inside the mixer, a list
// of songs kept by number, and a standard MIDI file reader for lengths and
// positions. Songs play from a position in milliseconds with a key shift and
// loop at their end. Main thread only.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Readies the synthesizer without starting it: its library's file must be
// where the loader looks, and a General MIDI SoundFont with a SoundFont's
// header is chosen: the first "*.sf2" of gameFolder (in folded-name order),
// then the system's SoundFonts. With the environment variable
// GAME_TEST_SOUNDFONT a path replaces the search ("none": no SoundFont). 0
// when ready (also when it was before), 1 when the library or a SoundFont is
// missing. When the library cannot be opened or takes none of the SoundFonts
// at the first song, nothing is loaded from then on.
int32_t PlatformMidiLoad(const std::string& gameFolder);
bool PlatformMidiIsLoaded();
// Stops and frees the synthesizer and the list.
void PlatformMidiUnload();

// Keeps a copy of a standard MIDI file under listIndex (replacing one there).
// 0, or 1 when the bytes are no MIDI file or nothing is loaded.
int32_t PlatformMidiAddSong(int32_t listIndex, const void* bytes, size_t size);
void PlatformMidiDeleteSong(int32_t listIndex);
void PlatformMidiClearSongs();

// Plays the song from positionMs (looping) with its notes shifted by keyShift
// semitones (-24..24; the drum channel keeps its keys). 0, or 1 for a missing
// song.
int32_t PlatformMidiPlay(int32_t listIndex, int32_t positionMs, int32_t keyShift);
void PlatformMidiStop();
void PlatformMidiPause();    // keeps the position
void PlatformMidiRestart();  // resumes a pause
// 1.0 normal speed.
void PlatformMidiSetTempo(double factor);
// -127 (or less) silent ... 0 full; half a decibel a step.
void PlatformMidiSetMasterVolume(int32_t volume);

struct PlatformMidiStatus {
  int32_t state = 0;  // 0 stopped, 1 playing, 2 paused
  int32_t tick = 0;
  int32_t positionMs = 0;  // in the song, at its own tempo; INT32_MAX past that
  int32_t loopCount = 0;
};
PlatformMidiStatus PlatformMidiGetStatus();

struct PlatformMidiSongInfo {
  int32_t format = 0;
  int32_t lengthMs = 0;  // INT32_MAX for a longer song
  int32_t totalTicks = 0;
  int32_t division = 0;  // ticks per quarter note
};
// False for a missing song.
bool PlatformMidiGetSongInfo(int32_t listIndex, PlatformMidiSongInfo* info);
// The SoundFonts the synthesizer holds: 0 before the first song plays, then 1.
int32_t PlatformMidiCountSoundFonts();

// ---- The standard MIDI file reader (also used for lengths without a synthesizer)

struct MidiTempoChange {
  int64_t tick = 0;
  int32_t microsecondsPerQuarter = 500000;
};
struct MidiFileInfo {
  int32_t format = 0;
  int32_t trackCount = 0;
  int32_t division = 0;  // ticks per quarter note
  int64_t totalTicks = 0;
  std::vector<MidiTempoChange> tempoMap;  // sorted by tick, starts at tick 0
  // The programs the song's program changes select, on any channel, and
  // program 0 when a channel may sound with the program every channel
  // starts with.
  std::bitset<128> programs;
};
// False when the bytes are no standard MIDI file the synthesizer plays: SMPTE
// time, a damaged or missing track, 128 tracks or more.
bool PlatformReadMidiFile(const void* bytes, size_t size, MidiFileInfo* info);
// Milliseconds at a tick and the tick at a time, by the tempo map.
int64_t PlatformMidiTickToMs(const MidiFileInfo& info, int64_t tick);
int64_t PlatformMidiMsToTick(const MidiFileInfo& info, int64_t milliseconds);
