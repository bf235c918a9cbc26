// SoundFonts with presets in several banks, shared instruments, global
// zones and modulators.
#include "tests/fuzz/FuzzSeeds.h"
#include "tools/fixture/SoundFontWriter.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  fixture::SoundFont font = fixture::MakeSmallSoundFont();
  seeds.Add("small.sf2", fixture::MakeSoundFont(font));
  font.presets.resize(2);
  seeds.Add("two_presets.sf2", fixture::MakeSoundFont(font));
}
