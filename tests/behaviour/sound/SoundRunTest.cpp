// The real program plays sound from its events, headless: with
// GAME_TEST_AUDIO every frame mixes its sixtieth of a second into a WAV file,
// which the tests read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/archive/BuiltInKeys.h"
#include "tests/support/CraftedMidi.h"
#include "tests/support/GameRuns.h"
#include "tools/fixture/ArchiveWriter.h"
#include "tools/fixture/GameRunner.h"

namespace {

constexpr int32_t FRAME = 800;  // 48 kHz at 60 frames a second

struct SoundRun {
  fixture::GameRunResult run;
  std::vector<float> left;  // the left channel of the whole run

  // The largest sample of a game frame (counted from 1, as flips are).
  float PeakOfFrame(int32_t frame) const {
    float peak = 0.0f;
    for (size_t i = static_cast<size_t>(frame - 1) * FRAME; i < static_cast<size_t>(frame) * FRAME && i < left.size();
         ++i) {
      peak = std::max(peak, std::fabs(left[i]));
    }
    return peak;
  }
};

SoundRun RunGame(const std::string& folder, int32_t frames,
                 std::vector<std::pair<std::string, std::string>> extra = {}) {
  fixture::GameRunOptions options = HeadlessRunOptions(folder, frames);
  options.environment.push_back({"GAME_TEST_AUDIO", folder + "/audio.wav"});
  options.environment.insert(options.environment.end(), extra.begin(), extra.end());
  SoundRun result;
  result.run = fixture::RunGame(options);
  const std::optional<std::string> wav = fixture::ReadGameFile(folder, "audio.wav");
  if (wav && wav->size() > 44) {
    const size_t samples = (wav->size() - 44) / 2;
    for (size_t i = 0; i < samples; i += 2) {
      int16_t value = 0;
      std::memcpy(&value, wav->data() + 44 + 2 * i, 2);
      result.left.push_back(value / 32768.0f);
    }
  }
  return result;
}

// Japanese data of version 310; a silent start map; the sound lists of the System DB (twelve data
// each: file slots from 2 on); a low tone as BGM 0, a higher one as SE 0; and
// one common event that runs at the start with the given lines.
std::string Description(const std::string& lines, const std::string& extra = "") {
  return "gamedata\n  charset 1\n  language 0\n  version 310\n  editor 310\n  option 3 1\nend\n" + extra +
         "sound Data/BGM/low.wav tone 100 10 0.5\n"
         "sound Data/SE/high.wav tone 1000 0.2 0.5\n"
         "sound Data/BGM/song.mid notes 73 69 2000\n"
         "database DataBase\nend\ndatabase CDataBase\nend\n"
         "tilesets\n  set \"Base\"\n  end\nend\nmap Data/MapData/Map000.mps\n  size 20 15\nend\n"
         "database SysDataBase\n  cell 7 0 2 0\n  cell 14 99 0 0\n  cell 15 0 0 0\n"
         "  cell 0 0 0 \"MapData/Map000.mps\"\n  cell 0 0 1 -1\n  cell 0 0 2 -1\n  cell 0 0 3 0\n  cell 0 0 4 -1\n"
         "  cell 1 0 0 \"BGM/low.wav\"\n  cell 1 1 0 \"BGM/song.mid\"\n  cell 1 11 3 0\n"
         "  cell 2 11 0 \"\"\n  cell 2 11 3 0\n"
         "  cell 3 0 0 \"SE/high.wav\"\n  cell 3 11 3 0\nend\n"
         "commonevents\n  event 0 \"Sound\"\n    start autorun\n    condition 2000000 == 0\n"
         "    cmd 121 2000000 1 0 0\n" +
         lines + "  end\nend\n";
}

// Largest step between neighbouring samples from a frame on: a restarted
// tone jumps, one that goes on moves by its slope only.
float LargestStep(const std::vector<float>& left, int32_t fromFrame, int32_t toFrame) {
  float step = 0.0f;
  for (size_t i = static_cast<size_t>(fromFrame) * FRAME + 1;
       i < static_cast<size_t>(toFrame) * FRAME && i < left.size(); ++i) {
    step = std::max(step, std::fabs(left[i] - left[i - 1]));
  }
  return step;
}

TEST(SoundRun, CommandsPlayMusicAndEffectsAndTheSameMusicGoesOn) {
  const std::string folder = MakeDescribedGame("sound_commands", Description(
                                                                     // BGM 0; half a second later BGM 0 again; then SE
                                                                     // 0; then a stop of the music over 30 frames.
                                                                     "    cmd 140 0 0\n"
                                                                     "    cmd 180 30\n"
                                                                     "    cmd 140 0 0\n"
                                                                     "    cmd 180 30\n"
                                                                     "    cmd 140 32 0\n"
                                                                     "    cmd 180 30\n"
                                                                     "    cmd 140 0xFFFF00 30\n"));
  const SoundRun sound = RunGame(folder, 150);
  EXPECT_EQ(sound.run.exitStatus, 0) << sound.run.err;
  ASSERT_EQ(sound.left.size(), 150u * FRAME);
  // Full volume of 100 % at factor 2.5 on the newer curve.
  const float music = 0.5f * static_cast<float>(std::pow(250.0 / 255.0, 2.5));
  EXPECT_NEAR(sound.PeakOfFrame(10), music, 0.01);
  // The second play of the same number neither restarts nor fades it.
  EXPECT_NEAR(sound.PeakOfFrame(40), music, 0.01);
  const float slope = 0.5f * 2.0f * static_cast<float>(M_PI) * 100.0f / 48000.0f;
  EXPECT_LT(LargestStep(sound.left, 10, 60), slope * 1.2f);
  // The effect adds its higher tone.
  EXPECT_GT(sound.PeakOfFrame(66), music + 0.2f);
  // The stop fades the music out to silence within its 31 frames.
  EXPECT_LT(sound.PeakOfFrame(110), sound.PeakOfFrame(95));
  EXPECT_EQ(sound.PeakOfFrame(130), 0.0f);
  EXPECT_FALSE(fixture::ReadGameFile(folder, "Game_ErrorLog.txt").has_value());
}

TEST(SoundRun, TheMapPlaysItsMusicAndARouteItsEffect) {
  std::string description = Description(
      // Half a second in, the player's route plays SE 0.
      "    cmd 180 30\n"
      "    cmd 201 -2 0\n    moveroute\n      step 46 0\n    end\n"
      "    cmd 180 30\n");
  // The start map names BGM 0 as its music.
  const std::string noMusic = "cell 0 0 1 -1";
  description.replace(description.find(noMusic), noMusic.size(), "cell 0 0 1 0");
  const std::string folder = MakeDescribedGame("sound_map", description);
  const SoundRun sound = RunGame(folder, 70);
  EXPECT_EQ(sound.run.exitStatus, 0) << sound.run.err;
  const float music = 0.5f * static_cast<float>(std::pow(250.0 / 255.0, 2.5));
  EXPECT_NEAR(sound.PeakOfFrame(20), music, 0.01);
  EXPECT_GT(sound.PeakOfFrame(36), music + 0.2f);
  EXPECT_FALSE(fixture::ReadGameFile(folder, "Game_ErrorLog.txt").has_value());
}

TEST(SoundRun, SoundsPlayFromAnArchive) {
  const std::string folder = MakeDescribedGame("sound_archived", Description("    cmd 140 0 0\n    cmd 140 32 0\n"));
  const std::filesystem::path data = std::filesystem::path(folder) / "Data";
  std::vector<fixture::ArchiveInputFile> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    fixture::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    files.push_back(
        {std::filesystem::relative(entry.path(), data).string(), std::move(bytes), fixture::ArchiveCoding::LzHuffman});
  }
  fixture::ArchiveWriterOptions options;
  options.keyKind = 0;
  options.keyString = std::string(BuiltInArchiveKeyA());
  ASSERT_TRUE(fixture::WriteArchiveFile(folder, "Data.kivo", files, options));
  std::filesystem::remove_all(data);
  const SoundRun sound = RunGame(folder, 30);
  EXPECT_EQ(sound.run.exitStatus, 0) << sound.run.err;
  // The music and the effect together.
  EXPECT_GT(sound.PeakOfFrame(5), 0.6f);
  EXPECT_FALSE(fixture::ReadGameFile(folder, "Game_ErrorLog.txt").has_value());
}

TEST(SoundRun, WithEffectsOnlyTheMusicIsSilentAndEffectsPlay) {
  const std::string folder = MakeDescribedGame("sound_effects_only", Description("    cmd 140 0 0\n"
                                                                                 "    cmd 180 30\n"
                                                                                 "    cmd 140 32 0\n",
                                                                                 "text Game.ini = SEandBGM=1\n"));
  const SoundRun sound = RunGame(folder, 60);
  EXPECT_EQ(sound.run.exitStatus, 0) << sound.run.err;
  EXPECT_EQ(sound.PeakOfFrame(20), 0.0f);
  EXPECT_GT(sound.PeakOfFrame(36), 0.2f);
}

TEST(SoundRun, MidiMusicPlaysThroughTheSoundFont) {
  const std::string folder = MakeDescribedGame("sound_midi", Description("    cmd 140 0x100 0\n"));
  const SoundRun sound = RunGame(folder, 60);
  EXPECT_EQ(sound.run.exitStatus, 0) << sound.run.err;
  EXPECT_GT(sound.PeakOfFrame(40), 0.01f);
  EXPECT_EQ(sound.run.err.find("MessageBox:"), std::string::npos) << sound.run.err;
}

// A song the synthesizer cannot read as the music, under the real clock,
// where the device's own thread mixes: the game goes on, ends when its frames
// are done and reports nothing, as for any unreadable song.
TEST(SoundRun, AMidiSongTheSynthesizerCannotReadNeverFreezesTheGame) {
  const std::string folder = MakeDescribedGame("sound_midi_smpte", Description("    cmd 140 0x100 0\n"));
  ASSERT_TRUE(fixture::WriteFixtureFile(folder, "Data/BGM/song.mid", midi_test::SmpteSong()));
  fixture::GameRunOptions options = HeadlessRunOptions(folder, 90);
  std::erase_if(options.environment, [](const auto& entry) { return entry.first == "GAME_TEST_CLOCK"; });
  const fixture::GameRunResult run = fixture::RunGame(options);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
  EXPECT_FALSE(fixture::ReadGameFile(folder, "Game_ErrorLog.txt").has_value());
}

// A SoundFont that is missing or damaged is told at the start.
TEST(SoundRun, WithoutAUsableSoundFontTheNoticeAppearsAndMidiIsSilentWithoutReports) {
  struct Case {
    const char* name;
    const char* contents;  // null: no SoundFont at all
  } cases[] = {{"none", nullptr}, {"damaged", "RIFF, and no SoundFont after it"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder =
        MakeDescribedGame(std::string("sound_no_soundfont_") + c.name, Description("    cmd 140 0x100 0\n"));
    std::string soundFont = "none";
    if (c.contents != nullptr) {
      soundFont = folder + "/damaged.sf2";
      ASSERT_TRUE(std::ofstream(soundFont) << c.contents);
    }
    const SoundRun sound = RunGame(folder, 60, {{"GAME_TEST_SOUNDFONT", soundFont}});
    EXPECT_EQ(sound.run.exitStatus, 0) << sound.run.err;
    EXPECT_NE(sound.run.err.find("GuruGuruSMF4.dll"), std::string::npos) << sound.run.err;
    EXPECT_EQ(sound.PeakOfFrame(40), 0.0f);
    EXPECT_FALSE(fixture::ReadGameFile(folder, "Game_ErrorLog.txt").has_value());
  }
}

}  // namespace
