// Short tones as 16-bit and float WAV (with and without loop tags), mono and
// stereo, and as Ogg Vorbis with comments.
#include "tests/fuzz/FuzzSeeds.h"
#include "tools/fixture/SoundWriter.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  const fixture::SoundSignal mono = fixture::SineSignal(440, 0.02, 0.5, 22050, 1);
  const fixture::SoundSignal stereo = fixture::SineSignal(660, 0.02, 0.5, 44100, 2);
  seeds.Add("mono.wav", fixture::MakeWav(mono));
  seeds.Add("stereo_float.wav", fixture::MakeWav(stereo, "", true));
  seeds.Add("tagged.wav", fixture::MakeWav(mono, "LOOPSTART=100 LOOPLENGTH=200"));
  seeds.Add("mono.ogg", fixture::MakeOggVorbis(mono));
  seeds.Add("tagged.ogg", fixture::MakeOggVorbis(stereo, {"LOOPSTART=10", "LOOPLENGTH=300"}));
}
