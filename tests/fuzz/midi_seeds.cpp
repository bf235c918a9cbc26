// MIDI files of a few notes on several channels, with tempo changes.
#include "tests/fuzz/FuzzSeeds.h"
#include "tools/fixture/SoundWriter.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  fixture::MidiSong song;
  song.channelPrograms = {{1, 32}};
  song.tempos = {{0, 500000}, {480, 250000}};
  for (int32_t beat = 0; beat < 4; ++beat) {
    song.notes.push_back({beat * 480, 480, 60 + beat, 100, 0});
    song.notes.push_back({beat * 480, 240, 36, 90, 1});
  }
  seeds.Add("song.mid", fixture::MakeMidi(song));
  fixture::MidiSong one;
  one.notes.push_back({0, 960, 69, 110, 0});
  seeds.Add("one.mid", fixture::MakeMidi(one));
}
