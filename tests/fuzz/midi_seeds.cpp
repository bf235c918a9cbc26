// MIDI songs with tempo changes, several channels and programs; songs the
// synthesizer cannot play, damaged songs it plays, and two too long for 32
// bits of milliseconds.
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/support/CraftedMidi.h"
#include "tools/fixture/SoundWriter.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  fixture::MidiSong song;
  song.notes = {{0, 480, 60, 100, 0}, {240, 960, 64, 80, 1}, {960, 120, 67, 127, 9}};
  seeds.Add("plain.mid", fixture::MakeMidi(song));
  song.division = 96;
  song.program = 40;
  song.tempos = {{0, 400000}, {480, 700000}, {900, 250000}};
  seeds.Add("tempos.mid", fixture::MakeMidi(song));
  for (const auto& songs : {midi_test::UnplayableSongs(), midi_test::DamagedPlayableSongs(), midi_test::LongSongs()}) {
    for (const midi_test::NamedSong& crafted : songs) seeds.Add("mid_" + crafted.name + ".mid", crafted.bytes);
  }
}
