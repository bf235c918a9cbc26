// Voices made as songs need them: a chord of more notes than the synthesizer
// starts with sounds sample for sample as on one with every voice made at
// once.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/sound/MidiLibrary.h"
#include "platform/sound/MidiVoices.h"
#include "tests/platform/sound/SongRender.h"
#include "tools/fixture/SoundFontWriter.h"
#include "tools/fixture/SoundWriter.h"
#include "tools/fixture/TempFolder.h"

namespace {

using platform_sound::MIDI_FIRST_VOICES;
using platform_sound::MIDI_MAX_VOICES;
using sound_test::SongRender;

TEST(MidiVoicesTest, AChordBeyondTheFirstVoicesSoundsAsWithEveryVoiceMadeAtOnce) {
  const MidiLibrary* fluid = OpenMidiLibrary();
  if (fluid == nullptr) GTEST_SKIP() << "FluidSynth cannot be opened";
  for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
    fluid->fluid_set_log_function(level, nullptr, nullptr);
  const fixture::TempFolder folder("midi_voices");
  const std::string path = folder / "small.sf2";
  ASSERT_TRUE(fixture::WriteBytes(path, fixture::MakeSoundFont(fixture::MakeSmallSoundFont())));
  // Some 200 voices: 140 notes, in seven rolled groups of twenty, on
  // channels whose programs start one voice a note or two.
  fixture::MidiSong song;
  song.program = 5;
  song.channelPrograms = {{1, 40}, {2, 70}, {3, 40}, {4, 5}, {5, 40}, {6, 70}};
  for (int32_t i = 0; i < 140; ++i) song.notes.push_back({10 + (i / 20) * 3, 1900, 30 + i / 7, 100, i % 7});

  SongRender everyVoice(*fluid);
  SongRender growing(*fluid, MIDI_FIRST_VOICES, true);
  SongRender fixedFirst(*fluid, MIDI_FIRST_VOICES, false);
  const std::vector<uint8_t> midi = fixture::MakeMidi(song);
  std::vector<float> renders[3];
  SongRender* synths[3] = {&everyVoice, &growing, &fixedFirst};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(synths[i]->Load(path));
    renders[i] = synths[i]->Play(midi, sound_test::SONG_RENDER_RATE);
  }
  EXPECT_EQ(growing.Voices(), MIDI_MAX_VOICES);
  EXPECT_EQ(std::memcmp(renders[0].data(), renders[1].data(), renders[0].size() * sizeof(float)), 0);
  // The chord needs more than the first voices: without room made, notes
  // take each other's.
  EXPECT_NE(std::memcmp(renders[0].data(), renders[2].data(), renders[0].size() * sizeof(float)), 0);
}

}  // namespace
