// A SoundFont cut down to the presets of a song, made from a damaged file.
// The subset made is read back whole through the reader FluidSynth uses; it
// must itself be a SoundFont the builder takes, and cutting it again to the
// same programs must give it back byte for byte.
#include <cstdlib>

#include "platform/sound/SoundFontSubset.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using platform_sound::MidiPrograms;
using platform_sound::SoundFontSubset;

std::vector<uint8_t> ReadWhole(const SoundFontSubset& subset) {
  std::vector<uint8_t> bytes(static_cast<size_t>(subset.Size()));
  if (!subset.Read(0, bytes.data(), subset.Size()) || subset.Read(subset.Size() - 1, bytes.data(), 2)) std::abort();
  return bytes;
}

void Read(const uint8_t* data, size_t size) {
  fuzz::WriteGameFile("font.sf2", data, size);
  MidiPrograms programs;
  programs.set(5);
  programs.set(40);
  for (const MidiPrograms& chosen : {programs, MidiPrograms().set()}) {
    const auto subset = SoundFontSubset::Make(fuzz::GameFolder() + "font.sf2", chosen);
    if (!subset) continue;
    const std::vector<uint8_t> bytes = ReadWhole(*subset);
    fuzz::WriteGameFile("subset.sf2", bytes.data(), bytes.size());
    const auto again = SoundFontSubset::Make(fuzz::GameFolder() + "subset.sf2", chosen);
    if (!again || ReadWhole(*again) != bytes) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
