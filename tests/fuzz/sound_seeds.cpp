// Short tones in every format the mixer reads: WAV (integer and float, with
// loop tags), Ogg Vorbis, Ogg Opus and MP3.
#include "tests/fuzz/FuzzSeeds.h"
#include "tools/fixture/SoundWriter.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  const fixture::SoundSignal mono = fixture::SineSignal(440.0, 0.05, 0.5, 22050, 1);
  const fixture::SoundSignal stereo = fixture::SineSignal(440.0, 0.05, 0.5, 48000, 2);
  seeds.Add("mono16.wav", fixture::MakeWav(mono));
  seeds.Add("tagged.wav", fixture::MakeWav(mono, "LOOPSTART=100 LOOPLENGTH=200"));
  seeds.Add("float.wav", fixture::MakeWav(stereo, "", true));
  seeds.Add("tone.ogg", fixture::MakeOggVorbis(stereo, {"LOOPSTART=10"}));
  seeds.Add("tone.opus", fixture::MakeOggOpus(stereo));
  seeds.Add("silence.mp3", fixture::MakeSilentMp3(3));
}
