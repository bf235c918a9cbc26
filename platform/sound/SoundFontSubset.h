#pragma once
// A SoundFont cut down to the presets a song can select: a file that exists
// only in memory, handed to FluidSynth under a name of its own. It holds the
// original's INFO list, the original's sample list (its bytes stay in the
// original file and are read from there) and preset and instrument tables
// rebuilt for the chosen presets. FluidSynth keeps every preset and
// instrument zone of a SoundFont in memory, a full generator table each; a
// General MIDI SoundFont holds some 200 presets and a song uses a handful.
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/MidiLibrary.h"

namespace platform_sound {

using MidiPrograms = std::bitset<128>;

class SoundFontSubset {
 public:
  ~SoundFontSubset();
  SoundFontSubset(const SoundFontSubset&) = delete;
  SoundFontSubset& operator=(const SoundFontSubset&) = delete;

  // The subset of the SoundFont at path holding every preset (any bank)
  // whose program is in programs, and program 0 of every bank where a
  // program of the song is missing from bank 0 (its fallback); null when the
  // file is no SoundFont this reader takes whole (damaged, cut short, chunks
  // out of order or out of bounds): the caller then loads the file itself.
  static std::shared_ptr<const SoundFontSubset> Make(const std::string& path, const MidiPrograms& programs);

  int64_t Size() const { return size_; }
  // Copies count bytes at offset of the subset's file; false when they reach
  // past its end or the original cannot be read.
  bool Read(int64_t offset, void* out, int64_t count) const;

 private:
  SoundFontSubset() = default;

  int file_ = -1;                 // the original, for the sample list
  std::vector<uint8_t> head_;     // RIFF header and INFO list
  int64_t samplesAt_ = 0;         // the sample list's place in the original
  int64_t samplesSize_ = 0;       // its size, chunk header included
  std::vector<uint8_t> presets_;  // the rebuilt preset and instrument list
  int64_t size_ = 0;
};

// The name FluidSynth is given for a subset of the SoundFont at path.
std::string NameSoundFontSubset(const std::string& path);
// Makes the subset readable under its name, in place of any subset served
// there before; a null subset stops serving the name.
void ServeSoundFontSubset(const std::string& name, std::shared_ptr<const SoundFontSubset> subset);
// A SoundFont loader that opens only the names served; the synth owns it.
// Added before the synth loads its first SoundFont, it is asked first.
void AddSoundFontSubsetLoader(const MidiLibrary& fluid, fluid_settings_t* settings, fluid_synth_t* synth);

}  // namespace platform_sound
