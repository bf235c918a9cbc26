// MIDI: the file reader's tempo map and lengths, and the synthesizer heard
// through the mixer's offline render (the setup installs a General MIDI
// SoundFont).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/PlatformMidi.h"
#include "platform/PlatformSound.h"
#include "platform/PlatformTest.h"
#include "platform/sound/MidiSongs.h"
#include "presentation/MidiPlayer.h"
#include "tests/presentation/sound/SoundTestSupport.h"
#include "tests/support/CraftedMidi.h"
#include "tools/fixture/SoundWriter.h"

namespace {

using namespace sound_test;

constexpr int32_t RATE = 48000;

// One note of a clean tone (flute) from tick 0, two quarter notes long.
fixture::MidiSong OneNote(int32_t key = 69) {
  fixture::MidiSong song;
  song.program = 73;
  song.notes.push_back({0, 960, key, 110, 0});
  return song;
}

TEST(MidiFileTest, TempoMapGivesLengthAndPositions) {
  fixture::MidiSong song = OneNote();
  song.notes[0].lengthTicks = 1920;
  song.tempos = {{0, 500000}, {960, 250000}};  // 120 then 240 beats a minute
  const auto bytes = fixture::MakeMidi(song);
  MidiFileInfo info;
  ASSERT_TRUE(PlatformReadMidiFile(bytes.data(), bytes.size(), &info));
  EXPECT_EQ(info.format, 0);
  EXPECT_EQ(info.division, 480);
  EXPECT_EQ(info.totalTicks, 1920);
  struct Case {
    int64_t tick;
    int64_t ms;
  } cases[] = {{0, 0}, {480, 500}, {960, 1000}, {1440, 1250}, {1920, 1500}};
  for (const Case& c : cases) {
    EXPECT_EQ(PlatformMidiTickToMs(info, c.tick), c.ms) << "tick " << c.tick;
    EXPECT_EQ(PlatformMidiMsToTick(info, c.ms), c.tick) << "ms " << c.ms;
  }
}

TEST(MidiFileTest, DamagedFilesReadSafely) {
  const auto good = fixture::MakeMidi(OneNote());
  std::vector<uint8_t> cut(good.begin(), good.end() - 6);
  std::vector<uint8_t> zeroDivision = good;
  zeroDivision[12] = zeroDivision[13] = 0;
  std::vector<uint8_t> hugeTrack = good;
  hugeTrack[18] = 0x7F;  // the track claims far more than the file holds
  MidiFileInfo info;
  EXPECT_FALSE(PlatformReadMidiFile(good.data(), 10, &info));
  EXPECT_FALSE(PlatformReadMidiFile(zeroDivision.data(), zeroDivision.size(), &info));
  // An event cut by the end of the file refuses the song, as the synthesizer does.
  EXPECT_FALSE(PlatformReadMidiFile(cut.data(), cut.size(), &info));
  // The last track's length may reach past the end (the synthesizer never
  // reads there) as long as it stays below 2^31.
  ASSERT_TRUE(PlatformReadMidiFile(hugeTrack.data(), hugeTrack.size(), &info));
  EXPECT_EQ(info.totalTicks, 960);
}

// What the synthesizer refuses, or reads as nothing, the reader refuses; its
// near neighbours and the damaged songs that the synthesizer plays it takes.
TEST(MidiFileTest, SongsTheSynthesizerCannotPlayAreRefused) {
  using namespace midi_test;
  struct Case {
    std::string name;
    Bytes bytes;
    bool read;
  };
  std::vector<Case> cases;
  for (NamedSong& song : UnplayableSongs()) cases.push_back({song.name, std::move(song.bytes), false});
  for (NamedSong& song : DamagedPlayableSongs()) cases.push_back({song.name, std::move(song.bytes), true});
  const Bytes note{0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x40};
  const Bytes played = Join({note, END_OF_TRACK});
  Bytes longHeader = OneTrackSong(played);
  longHeader[7] = 8;
  longHeader.insert(longHeader.begin() + 14, {0, 0});
  Bytes tracks127 = Song(1, 127, 96, {});
  Bytes tracks128 = Song(1, 128, 96, {});
  for (int i = 0; i < 128; ++i) {
    const Bytes track = Track(played);
    if (i < 127) tracks127.insert(tracks127.end(), track.begin(), track.end());
    tracks128.insert(tracks128.end(), track.begin(), track.end());
  }
  const std::vector<Case> crafted = {
      {"the tune itself", OneTrackSong(played), true},
      {"header of 8 bytes", longHeader, false},
      {"format 3", Song(3, 1, 96, {Track(played)}), false},
      {"no track", Song(0, 0, 96, {Track(played)}), false},
      {"127 tracks", tracks127, true},
      {"128 tracks", tracks128, false},
      {"a declared track missing", Song(1, 2, 96, {Track(played)}), false},
      {"more tracks than declared", Song(1, 1, 96, {Track(played), Track(played)}), true},
      {"another chunk before the track", Song(0, 1, 96, {{'J', 'U', 'N', 'K', 0, 0, 0, 1, 0}, Track(played)}), false},
      {"another chunk after it", Song(0, 1, 96, {Track(played), {'J', 'U', 'N', 'K', 0, 0, 0, 0}}), true},
      {"the last track longer than the file", Song(0, 1, 96, {Track(played, 112)}), true},
      {"a track longer than the file before another", Song(1, 2, 96, {Track(played, 13), Track(played)}), false},
      {"a track read on past its length", Song(0, 1, 96, {Track(played, 5)}), true},
      {"an empty track", Song(0, 1, 96, {Track(played, 0)}), true},
      {"no end of track, the length used up", OneTrackSong(note), true},
      {"no end of track at the end of the file", Song(0, 1, 96, {Track(note, 12)}), false},
      {"event cut by the end of the file", OneTrackSong({0x00, 0xC0}), false},
      {"end of track of length 1", OneTrackSong(Join({note, {0x00, 0xFF, 0x2F, 0x01, 0x00}})), false},
      {"time signature of 3 bytes", OneTrackSong(Join({{0x00, 0xFF, 0x58, 0x03, 4, 2, 24}, played})), false},
      {"key signature of 2 bytes", OneTrackSong(Join({{0x00, 0xFF, 0x59, 0x02, 0, 0}, played})), true},
      {"tempo of 4 bytes", OneTrackSong(Join({{0x00, 0xFF, 0x51, 0x04, 7, 0xA1, 0x20, 0}, played})), false},
      {"system exclusive of length 0", OneTrackSong(Join({{0x00, 0xF0, 0x00}, played})), true},
      {"escaped system exclusive", OneTrackSong(Join({{0x00, 0xF7, 0x01, 0x7E}, played})), false},
      {"system common status", OneTrackSong(Join({{0x00, 0xF4}, played})), false},
      {"data byte under a meta event's status",
       OneTrackSong(Join({{0x00, 0xFF, 0x01, 0x00, 0x00, 0x3C, 0x00}, played})), true},
      {"data byte under a meta event's status, its length past the file",
       OneTrackSong(Join({{0x00, 0xFF, 0x01, 0x00, 0x00, 0x3C, 0x40}, played})), false},
      {"data byte under a system exclusive's status",
       OneTrackSong(Join({{0x00, 0xF0, 0x01, 0xF7, 0x00, 0x3C, 0x40}, played})), false},
      {"delta time of 4 bytes", OneTrackSong(Join({{0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x3C, 0x64}, END_OF_TRACK})), true},
      // The running status goes on from the track before, of whatever kind.
      {"running status from a track ended by its length",
       Song(1, 2, 96, {Track(note), Track(Join({{0x10, 0x3C, 0x64, 0x60, 0x3C, 0x00}, END_OF_TRACK}))}), true},
      {"running status from a system exclusive",
       Song(1, 2, 96, {Track(Join({note, {0x00, 0xF0, 0x01, 0xF7}})), Track(Join({{0x00, 0x01, 0x7E}, played}))}),
       true},
      {"running status through an empty track",
       Song(1, 3, 96, {Track(played), Track({}, 0), Track({0x00, 0x2F, 0x00})}), true},
      {"no status byte after an empty first track",
       Song(1, 2, 96, {Track({}, 0), Track(Join({{0x00, 0x3C, 0x64}, played}))}), false},
      // A length with its high bit set: an empty track, the next chunk read
      // right after the length.
      {"a track of negative length between tracks",
       Song(1, 3, 96, {Track(played), Track({}, 0x80000000), Track(played)}), true},
      {"a track of negative length alone", Song(0, 1, 96, {Track(played, 0xFFFFFFFF)}), true},
      {"a track of negative length over events before another",
       Song(1, 2, 96, {Track(played, 0x80000000), Track(played)}), false},
      {"a track of length 2^31 - 1 last", Song(1, 2, 96, {Track(played), Track(played, 0x7FFFFFFF)}), false},
  };
  cases.insert(cases.end(), crafted.begin(), crafted.end());
  for (const Case& c : cases) {
    MidiFileInfo info;
    EXPECT_EQ(PlatformReadMidiFile(c.bytes.data(), c.bytes.size(), &info), c.read) << c.name;
  }
}

// The programs a song selects, as the subset SoundFont needs them: under
// running status too.
TEST(MidiFileTest, ProgramsOfTheSongAreCollected) {
  auto withTracks = [](const std::vector<uint8_t>& track, const std::vector<uint8_t>& second) {
    const uint8_t count = second.empty() ? 1 : 2;
    std::vector<uint8_t> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, count, 1, 0xE0};
    for (const std::vector<uint8_t>* events : {&track, &second}) {
      if (events->empty()) continue;
      file.insert(file.end(), {'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(events->size())});
      file.insert(file.end(), events->begin(), events->end());
    }
    return file;
  };
  const std::vector<uint8_t> endOfTrack{0x00, 0xFF, 0x2F, 0x00};
  auto ended = [&](std::vector<uint8_t> events) {
    events.insert(events.end(), endOfTrack.begin(), endOfTrack.end());
    return events;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> track;
    std::vector<int> programs;
    std::vector<uint8_t> second = {};
  } cases[] = {
      {"two channels", ended({0x00, 0xC0, 0x05, 0x10, 0xC9, 0x28}), {5, 40}},
      // Program 0 as well wherever a channel may sound with the program it
      // starts with: a note before the channel's own program change ...
      {"running status", ended({0x00, 0xC3, 0x07, 0x10, 0x09, 0x00, 0x90, 0x3C, 0x40, 0x10, 0x3E, 0x40}), {0, 7, 9}},
      {"program after a note's running status", ended({0x00, 0x90, 0x3C, 0x40, 0x00, 0xC0, 0x7F}), {0, 127}},
      {"program before the note at the same tick", ended({0x00, 0xC0, 0x49, 0x00, 0x90, 0x48, 0x64}), {73}},
      {"program of another channel before the note",
       ended({0x00, 0xC1, 0x49, 0x00, 0x90, 0x48, 0x64, 0x00, 0x91, 0x48, 0x64}),
       {0, 73}},
      // ... the drum channel, whose missing kits fall back to kit 0 ...
      {"drum channel with its own kit", ended({0x00, 0xC9, 0x10, 0x10, 0x99, 0x24, 0x64}), {0, 16}},
      // ... and a reset message, which may set programs back.
      {"reset message",
       ended({0x00, 0xC0, 0x49, 0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x10, 0x90, 0x48, 0x64}),
       {0, 73}},
      // Between tracks only an earlier tick orders a program before a note.
      {"program in another track, earlier", ended({0x10, 0x90, 0x48, 0x64}), {73}, ended({0x00, 0xC0, 0x49})},
      {"program in another track, same tick", ended({0x00, 0x90, 0x48, 0x64}), {0, 73}, ended({0x00, 0xC0, 0x49})},
      {"no end of track, data used up", {0x00, 0xC0, 0x21}, {33}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> file = withTracks(c.track, c.second);
    MidiFileInfo info;
    ASSERT_TRUE(PlatformReadMidiFile(file.data(), file.size(), &info));
    std::bitset<128> expected;
    for (const int program : c.programs) expected.set(static_cast<size_t>(program));
    EXPECT_EQ(info.programs, expected);
  }
}

class MidiRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformDeleteAllSounds(0);
    if (PlatformMidiLoad("") != 0) GTEST_SKIP() << "no General MIDI SoundFont installed";
  }
  void TearDown() override { PlatformMidiUnload(); }

  // The left channel while the song plays from its start.
  std::vector<float> Play(const fixture::MidiSong& song, int32_t keyShift, int32_t frames) {
    const auto bytes = fixture::MakeMidi(song);
    EXPECT_EQ(PlatformMidiAddSong(1, bytes.data(), bytes.size()), 0);
    PlatformMidiSetMasterVolume(0);
    EXPECT_EQ(PlatformMidiPlay(1, 0, keyShift), 0);
    return Left(Render(frames));
  }
};

TEST_F(MidiRenderTest, OneNoteSoundsForItsLength) {
  const std::vector<float> out = Play(OneNote(), 0, RATE * 3 / 2);
  // The note sounds through its second (two quarter notes at 120) ...
  const std::vector<float> during(out.begin() + RATE / 10, out.begin() + RATE * 9 / 10);
  EXPECT_GT(Peak(during), 0.01f);
  PlatformMidiStatus status = PlatformMidiGetStatus();
  EXPECT_EQ(status.state, 1);
  PlatformMidiSongInfo info;
  ASSERT_TRUE(PlatformMidiGetSongInfo(1, &info));
  EXPECT_EQ(info.lengthMs, 1000);
  // ... and the song loops: after 1.5 s it is half a second into its second round.
  EXPECT_NEAR(status.positionMs, 500, 30);
  EXPECT_EQ(status.loopCount, 1);
}

// Four one-pole low passes at 300 Hz: the fundamental of a low note
// outweighs its overtones, so zero crossings count its periods.
std::vector<float> LowPass(std::vector<float> samples) {
  const float a = 1.0f - std::exp(-2.0f * static_cast<float>(M_PI) * 300.0f / RATE);
  for (int pass = 0; pass < 4; ++pass) {
    float state = 0.0f;
    for (float& sample : samples) sample = state += a * (sample - state);
  }
  return samples;
}

TEST_F(MidiRenderTest, KeyShiftOfAnOctaveDoublesThePitch) {
  // Measured over the steady middle of the note.
  auto crossings = [&](int32_t shift) {
    const std::vector<float> out = Play(OneNote(57), shift, RATE * 3 / 4);
    return RisingCrossings(LowPass(std::vector<float>(out.begin() + RATE / 4, out.end())));
  };
  const int32_t plain = crossings(0);
  const int32_t shifted = crossings(12);
  EXPECT_GT(plain, 50);
  EXPECT_NEAR(static_cast<double>(shifted) / plain, 2.0, 0.1) << plain << " and " << shifted << " periods";
}

TEST_F(MidiRenderTest, PositionStartsWhereAsked) {
  fixture::MidiSong song = OneNote();
  song.notes[0].lengthTicks = 4800;  // five seconds
  const auto bytes = fixture::MakeMidi(song);
  ASSERT_EQ(PlatformMidiAddSong(2, bytes.data(), bytes.size()), 0);
  ASSERT_EQ(PlatformMidiPlay(2, 2000, 0), 0);
  Render(RATE / 2);
  EXPECT_NEAR(PlatformMidiGetStatus().positionMs, 2500, 30);
  PlatformMidiPause();
  Render(RATE / 2);
  EXPECT_EQ(PlatformMidiGetStatus().state, 2);
  EXPECT_NEAR(PlatformMidiGetStatus().positionMs, 2500, 30);
  PlatformMidiSetTempo(2.0);
  PlatformMidiRestart();
  Render(RATE / 2);
  EXPECT_NEAR(PlatformMidiGetStatus().positionMs, 3500, 40);
}

// A length or position past 2^31 milliseconds is held there; the time
// itself is kept in 64 bits.
TEST_F(MidiRenderTest, LongSongsHoldTheirLengthAtTheLargestNumber) {
  for (const midi_test::NamedSong& song : midi_test::LongSongs()) {
    SCOPED_TRACE(song.name);
    MidiFileInfo file;
    ASSERT_TRUE(PlatformReadMidiFile(song.bytes.data(), song.bytes.size(), &file));
    EXPECT_GT(PlatformMidiTickToMs(file, file.totalTicks), INT32_MAX);
    ASSERT_EQ(PlatformMidiAddSong(3, song.bytes.data(), song.bytes.size()), 0);
    PlatformMidiSongInfo info;
    ASSERT_TRUE(PlatformMidiGetSongInfo(3, &info));
    EXPECT_EQ(info.lengthMs, INT32_MAX);
  }
}

// A damaged song the synthesizer plays is played: its note sounds, and its
// length is the synthesizer's (the events it never reads count nothing).
TEST_F(MidiRenderTest, DamagedSongsTheSynthesizerPlaysSoundForTheirLength) {
  for (const midi_test::NamedSong& song : midi_test::DamagedPlayableSongs()) {
    SCOPED_TRACE(song.name);
    ASSERT_EQ(PlatformMidiAddSong(4, song.bytes.data(), song.bytes.size()), 0);
    PlatformMidiSongInfo info;
    ASSERT_TRUE(PlatformMidiGetSongInfo(4, &info));
    EXPECT_EQ(info.lengthMs, 500);
    PlatformMidiSetMasterVolume(0);
    ASSERT_EQ(PlatformMidiPlay(4, 0, 0), 0);
    const std::vector<float> out = Left(Render(RATE / 2));
    EXPECT_GT(Peak(std::vector<float>(out.begin() + RATE / 20, out.begin() + RATE * 2 / 5)), 0.01f);
    PlatformMidiStop();
  }
}

// Far below anything heard: what the synthesizer's reverb leaves of nothing.
constexpr float SILENT = 1e-4f;

// Whatever reaches the synthesizer, its player never holds the mixer: a
// song it cannot read (handed past the reader) or one of no length renders
// silence a device's buffer at a time, while the game's queries answer.
// The test's own time limit is the check that it ends.
TEST_F(MidiRenderTest, ASongTheSynthesizerCannotReadNeverHoldsTheMixer) {
  MidiFileInfo readable;
  const auto tune = fixture::MakeMidi(OneNote());
  ASSERT_TRUE(PlatformReadMidiFile(tune.data(), tune.size(), &readable));
  std::vector<midi_test::NamedSong> songs = midi_test::UnplayableSongs();
  songs.push_back({"no length", midi_test::OneTrackSong(midi_test::END_OF_TRACK)});
  for (const midi_test::NamedSong& song : songs) {
    SCOPED_TRACE(song.name);
    ASSERT_EQ(platform_sound::KeepMidiSong(1, song.bytes, readable), 0);
    ASSERT_EQ(PlatformMidiPlay(1, 0, 0), 0);
    float peak = 0.0f;
    std::thread device([&peak] {
      for (int32_t pull = 0; pull < RATE * 3 / 1024; ++pull) peak = std::max(peak, Peak(Render(1024)));
    });
    for (int i = 0; i < 1000; ++i) {
      PlatformMidiGetStatus();
      PlatformMidiIsLoaded();
    }
    device.join();
    EXPECT_LT(peak, SILENT);
  }
  // A song the player could not load at all is over.
  ASSERT_EQ(platform_sound::KeepMidiSong(1, songs.front().bytes, readable), 0);
  ASSERT_EQ(PlatformMidiPlay(1, 0, 0), 0);
  Render(RATE / 10);
  EXPECT_EQ(PlatformMidiGetStatus().state, 0);
}

// A SoundFont that is missing or damaged is told at Load; one that only the
// synthesizer refuses, at the first song. Either way every call is silent
// from then on.
TEST(MidiMissingTest, WithoutAUsableSoundFontEveryCallIsSilent) {
  struct Case {
    const char* name;
    std::string contents;  // empty: no SoundFont at all
    int32_t load;
  } cases[] = {
      {"no SoundFont", "", 1},
      {"cut within its header", std::string("RIFF\x40\0\0", 7), 1},
      {"a RIFF file of another form", std::string("RIFF\x04\0\0\0WAVE", 12), 1},
      {"refused by the synthesizer", std::string("RIFF\x08\0\0\0sfbkLIST", 16), 0},
  };
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("midi_missing_" + std::to_string(getpid()) + ".sf2");
  const PlatformTestSettings saved = PlatformGetTestSettings();
  MidiPlayer& player = GetMidiPlayer();
  const auto bytes = fixture::MakeMidi(OneNote());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlatformMidiUnload();
    std::ofstream(path, std::ios::binary) << c.contents;
    PlatformTestSettings settings = saved;
    settings.soundFontPath = c.contents.empty() ? "none" : path.string();
    PlatformSetTestSettings(settings);
    EXPECT_EQ(player.Load(), c.load);
    player.AddListFromMemory(bytes.data(), bytes.size(), 1);
    EXPECT_EQ(player.Play(1, 0, 0), MIDI_PLAYER_MISSING);
    EXPECT_FALSE(player.IsLoaded());
    EXPECT_EQ(player.OpenDevice(-1), MIDI_PLAYER_MISSING);
    EXPECT_EQ(player.AddListFromMemory(bytes.data(), bytes.size(), 1), MIDI_PLAYER_MISSING);
    EXPECT_EQ(player.Play(1, 0, 0), MIDI_PLAYER_MISSING);
    EXPECT_EQ(player.SetMasterTempo(1.0f), MIDI_PLAYER_MISSING);
    uint8_t info[MIDI_SONG_INFO_BYTES] = {};
    EXPECT_EQ(player.GetSmfInformation(info, 1), MIDI_PLAYER_MISSING);
    player.SetMasterVolume(0);
    player.Stop();
    EXPECT_EQ(Peak(Render(RATE / 10)), 0.0f);
  }
  PlatformSetTestSettings(saved);
  std::filesystem::remove(path);
}

}  // namespace
