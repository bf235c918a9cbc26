// The subset SoundFont: FluidSynth must play a song from the subset made for
// it exactly as from the whole file, sample for sample; a later song that
// needs more programs widens the subset in place; a SoundFont the subset
// builder refuses is loaded whole, as it always was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/PlatformMidi.h"
#include "platform/PlatformSound.h"
#include "platform/PlatformTest.h"
#include "platform/sound/MidiLibrary.h"
#include "platform/sound/SoundFontSubset.h"
#include "tests/platform/sound/SongRender.h"
#include "tests/presentation/sound/SoundTestSupport.h"
#include "tools/fixture/SoundFontWriter.h"
#include "tools/fixture/SoundWriter.h"
#include "tools/fixture/TempFolder.h"

namespace {

using platform_sound::MidiPrograms;
using platform_sound::SoundFontSubset;
constexpr int32_t RATE = sound_test::SONG_RENDER_RATE;
using sound_test::SongRender;

std::vector<uint8_t> ControlChange(int channel, int controller, int value) {
  return {static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(controller), static_cast<uint8_t>(value)};
}
std::vector<uint8_t> ProgramChange(int channel, int program) {
  return {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(program)};
}

// Program changes on several channels, a bank select, a program missing in
// its bank and one missing everywhere (both fall back), the drum channel,
// and General MIDI and GS resets with notes after them.
fixture::MidiSong MakeBusySong() {
  fixture::MidiSong song;
  song.program = 5;
  song.events = {
      {0, ProgramChange(1, 40)},
      {0, ProgramChange(2, 12)},
      {480, ControlChange(0, 0, 8)},
      {480, ProgramChange(0, 5)},
      {960, ControlChange(1, 0, 8)},
      {960, ProgramChange(1, 40)},
      {1440, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
      {1920, {0xF0, 0x0A, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}},
  };
  for (int32_t tick = 0; tick < 2400; tick += 240) {
    song.notes.push_back({tick, 200, 50 + tick / 120, 100, 0});
    song.notes.push_back({tick + 60, 300, 70 - tick / 240, 90, 1});
    song.notes.push_back({tick + 120, 100, 60, 80, 2});
    song.notes.push_back({tick, 120, 36 + tick / 480, 127, 9});
  }
  return song;
}

MidiPrograms ProgramsOf(const std::vector<uint8_t>& midi) {
  MidiFileInfo info;
  EXPECT_TRUE(PlatformReadMidiFile(midi.data(), midi.size(), &info));
  return info.programs;
}

class SoundFontSubsetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fluid_ = OpenMidiLibrary();
    if (fluid_ == nullptr) GTEST_SKIP() << "FluidSynth cannot be opened";
    for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
      fluid_->fluid_set_log_function(level, nullptr, nullptr);
  }

  // The song from the whole file and from the subset made for it; the
  // subset must be made and loaded, and be smaller.
  void ExpectSameSound(const std::string& path, const std::vector<uint8_t>& midi, int32_t frames) {
    const auto subset = SoundFontSubset::Make(path, ProgramsOf(midi));
    ASSERT_NE(subset, nullptr);
    EXPECT_LT(subset->Size(), static_cast<int64_t>(std::filesystem::file_size(path)));
    const std::string name = platform_sound::NameSoundFontSubset(path);
    platform_sound::ServeSoundFontSubset(name, subset);
    SongRender whole(*fluid_);
    SongRender part(*fluid_);
    ASSERT_TRUE(whole.Load(path));
    ASSERT_TRUE(part.Load(name));
    const std::vector<float> expected = whole.Play(midi, frames);
    const std::vector<float> got = part.Play(midi, frames);
    platform_sound::ServeSoundFontSubset(name, nullptr);
    EXPECT_GT(sound_test::Peak(expected), 0.01f);
    EXPECT_EQ(std::memcmp(expected.data(), got.data(), expected.size() * sizeof(float)), 0);
  }

  const MidiLibrary* fluid_ = nullptr;
  fixture::TempFolder folder_{"soundfont_subset"};
};

TEST_F(SoundFontSubsetTest, SmallSoundFontSoundsAsTheWholeFile) {
  const std::string path = folder_ / "small.sf2";
  ASSERT_TRUE(fixture::WriteBytes(path, fixture::MakeSoundFont(fixture::MakeSmallSoundFont())));
  ExpectSameSound(path, fixture::MakeMidi(MakeBusySong()), RATE * 3);
}

TEST_F(SoundFontSubsetTest, SystemSoundFontSoundsAsTheWholeFile) {
  std::string path;
  for (const char* candidate : {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"}) {
    if (std::filesystem::exists(candidate)) path = candidate;
  }
  if (path.empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  fixture::MidiSong song = MakeBusySong();
  song.program = 73;
  song.events.push_back({600, ProgramChange(2, 33)});
  ExpectSameSound(path, fixture::MakeMidi(song), RATE * 3);
}

// Program 0's presets are read only where a channel can sound with them;
// the song sounds the same either way.
TEST_F(SoundFontSubsetTest, ProgramZeroIsReadOnlyWhereAChannelCanSoundWithIt) {
  const std::string path = folder_ / "small.sf2";
  ASSERT_TRUE(fixture::WriteBytes(path, fixture::MakeSoundFont(fixture::MakeSmallSoundFont())));
  struct Case {
    const char* name;
    int program;      // channel 0's, set at tick 0
    int bareChannel;  // a channel that plays without a program change, or -1
    bool programZeroRead;
  } cases[] = {
      {"every channel's program before its notes", 5, -1, false},
      {"a program missing from bank 0 falls back to program 0", 12, -1, true},
      {"a channel playing with the program it starts with", 5, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::MidiSong song;
    song.program = c.program;
    song.channelPrograms = {{1, 40}};
    song.notes = {{10, 900, 60, 100, 0}, {20, 900, 67, 100, 1}};
    if (c.bareChannel >= 0) song.notes.push_back({30, 900, 64, 100, c.bareChannel});
    const std::vector<uint8_t> midi = fixture::MakeMidi(song);
    MidiPrograms withZero = ProgramsOf(midi);
    withZero.set(0);
    const auto made = SoundFontSubset::Make(path, ProgramsOf(midi));
    const auto madeWithZero = SoundFontSubset::Make(path, withZero);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(madeWithZero, nullptr);
    EXPECT_EQ(made->Size() == madeWithZero->Size(), c.programZeroRead);
    ExpectSameSound(path, midi, RATE);
  }
}

// Each damage is one the builder must see; FluidSynth then loads the file
// whole, or refuses it as it always did.
TEST_F(SoundFontSubsetTest, DamagedSoundFontsAreLoadedWhole) {
  const std::vector<uint8_t> good = fixture::MakeSoundFont(fixture::MakeSmallSoundFont());
  auto find = [&](const char* tag) {
    return static_cast<size_t>(std::search(good.begin(), good.end(), tag, tag + 4) - good.begin());
  };
  auto patchWord = [](std::vector<uint8_t> bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
    return bytes;
  };
  fixture::SoundFont twins = fixture::MakeSmallSoundFont();
  twins.presets.push_back(twins.presets[2]);  // a second bank 0 program 5
  const size_t phdr = find("phdr") + 8;
  const size_t pgen = find("pgen") + 8;
  const size_t shdr = find("shdr");
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"hydra cut short", std::vector<uint8_t>(good.begin(), good.end() - 30)},
      {"preset bag past the table", patchWord(good, phdr + 38 + 24, 200)},
      {"terminal bag past the table", patchWord(good, phdr + 6 * 38 + 24, 90)},
      {"instrument index out of range", patchWord(good, pgen + 2, 9)},
      {"sample table past its list", patchWord(good, shdr + 4, 46 * 1000)},
      {"lists out of order",
       [&] {
         std::vector<uint8_t> bytes = good;
         std::memcpy(bytes.data() + find("sdta"), "pdta", 4);
         return bytes;
       }()},
      {"two presets of one bank and program", fixture::MakeSoundFont(twins)},
  };
  const std::vector<uint8_t> midi = fixture::MakeMidi(MakeBusySong());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder_ / "damaged.sf2";
    ASSERT_TRUE(fixture::WriteBytes(path, c.bytes));
    EXPECT_EQ(SoundFontSubset::Make(path, ProgramsOf(midi)), nullptr);
    SongRender whole(*fluid_);
    const bool wholeLoads = whole.Load(path);
    PlatformTestSettings settings = PlatformGetTestSettings();
    const PlatformTestSettings saved = settings;
    settings.soundFontPath = path;
    PlatformSetTestSettings(settings);
    ASSERT_EQ(PlatformMidiLoad(""), 0);
    ASSERT_EQ(PlatformMidiAddSong(1, midi.data(), midi.size()), 0);
    EXPECT_EQ(PlatformMidiPlay(1, 0, 0) == 0, wholeLoads);
    if (wholeLoads) {
      EXPECT_GT(sound_test::Peak(sound_test::Render(RATE)), 0.01f);
    }
    PlatformMidiUnload();
    PlatformSetTestSettings(saved);
  }
}

// Through the game's MIDI calls: a second song needs program 40, which the
// first did not load. It must sound exactly as when the first song had
// loaded it already, with one SoundFont in the synth.
TEST_F(SoundFontSubsetTest, LaterSongWidensTheSubset) {
  const std::string path = folder_ / "small.sf2";
  ASSERT_TRUE(fixture::WriteBytes(path, fixture::MakeSoundFont(fixture::MakeSmallSoundFont())));
  PlatformTestSettings settings = PlatformGetTestSettings();
  const PlatformTestSettings saved = settings;
  settings.soundFontPath = path;
  PlatformSetTestSettings(settings);
  fixture::MidiSong first;
  first.program = 5;
  first.notes = {{0, 480, 60, 100, 0}, {240, 480, 72, 100, 0}};
  fixture::MidiSong second;
  second.program = 40;
  second.notes = {{0, 960, 60, 100, 0}, {120, 960, 67, 100, 0}};
  auto playBoth = [&](const fixture::MidiSong& firstSong) {
    PlatformDeleteAllSounds(0);
    EXPECT_EQ(PlatformMidiLoad(""), 0);
    const auto one = fixture::MakeMidi(firstSong);
    const auto two = fixture::MakeMidi(second);
    EXPECT_EQ(PlatformMidiAddSong(1, one.data(), one.size()), 0);
    EXPECT_EQ(PlatformMidiAddSong(2, two.data(), two.size()), 0);
    EXPECT_EQ(PlatformMidiPlay(1, 0, 0), 0);
    std::vector<float> out = sound_test::Render(RATE / 2);
    EXPECT_EQ(PlatformMidiPlay(2, 0, 0), 0);
    const std::vector<float> later = sound_test::Render(RATE);
    out.insert(out.end(), later.begin(), later.end());
    EXPECT_EQ(PlatformMidiCountSoundFonts(), 1);
    PlatformMidiUnload();
    return out;
  };
  const std::vector<float> widened = playBoth(first);
  fixture::MidiSong firstWithForty = first;
  firstWithForty.channelPrograms = {{3, 40}};  // a silent channel loads program 40 at once
  const std::vector<float> loadedAtOnce = playBoth(firstWithForty);
  PlatformSetTestSettings(saved);
  ASSERT_EQ(widened.size(), loadedAtOnce.size());
  EXPECT_GT(sound_test::Peak(widened, RATE), 0.01f);
  EXPECT_EQ(std::memcmp(widened.data(), loadedAtOnce.data(), widened.size() * sizeof(float)), 0);
}

}  // namespace
