// The sound manager heard through the mixer: music by number, its fades
// frame by frame, loop tags, the "SEandBGM=" gate, effects and their
// duplicates, file slots, and the reports of missing and refused files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/GameSettings.h"
#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "data/Game_SceneStateDatabase.h"
#include "data/databases/DatabaseTestSupport.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformSound.h"
#include "presentation/SoundManager.h"
#include "tests/presentation/sound/SoundTestSupport.h"
#include "tools/fixture/SoundWriter.h"
#include "tools/fixture/TempFolder.h"

namespace {

using namespace sound_test;

constexpr int32_t RATE = 48000;
constexpr int32_t FRAME = RATE / 60;  // one game frame of audio
constexpr int32_t DATA_COUNT = 20;    // file slots 10 to 19

// A full-scale 1 kHz tone: its peak is the gain the volume gives.
std::vector<uint8_t> Tone() { return fixture::MakeWav(fixture::SineSignal(1000.0, 4.0, 1.0), "", true); }

class SoundManagerTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    PlatformDeleteAllSounds(0);
    PlatformSetVolumeCurveCompat(0);
    gGameFolder = folder_.Path() + "/";
    gDataFolderName = "Data/";
    gDataPath = gGameFolder + gDataFolderName;
    gGameSettings.SEandBGM = 3;
    AddType(gSystemDatabase, "Maps", {DB_ITEM_CODE_STRING}, 1);
    for (const char* name : {"BGM", "BGS", "SE"}) {
      AddType(gSystemDatabase, name,
              {DB_ITEM_CODE_STRING, DB_ITEM_CODE_NUMBER, DB_ITEM_CODE_NUMBER + 1, DB_ITEM_CODE_NUMBER + 2}, DATA_COUNT);
    }
    SetupFileSoundSlots(gSceneState);
    gSoundManager = SoundManager();
    gSoundManager.ResizeTables();
  }
  void TearDown() override {
    gSoundManager = SoundManager();
    PlatformDeleteAllSounds(0);
    DatabaseTest::TearDown();
  }

  // Entry number of a kind names a file written into the data folder.
  void Entry(int32_t kind, int32_t number, const std::string& name, const std::vector<uint8_t>& bytes,
             int32_t volume = 0, int32_t tempo = 0) {
    if (!bytes.empty()) {
      PlatformMakeFolder(gDataPath);
      PlatformMakeFolder(gDataPath + "Sound");
      PlatformWriteWholeFile(gDataPath + name, bytes.data(), bytes.size());
    }
    gSystemDatabase.SetString(kind + 1, number, 0, name);
    gSystemDatabase.SetNumber(kind + 1, number, 1, volume);
    gSystemDatabase.SetNumber(kind + 1, number, 2, tempo);
  }

  // One game frame: the update, then its sixtieth of a second of audio; the
  // peak once a volume change has settled.
  float Frame() {
    gSoundManager.UpdateFrame();
    const std::vector<float> out = Left(Render(FRAME));
    return Peak(out, 200);
  }

  static float Gain(int32_t percent) { return PlatformVolumeToGain(static_cast<int32_t>(percent * 2.5)); }

  fixture::TempFolder folder_{"sound_manager"};
};

TEST_F(SoundManagerTest, BgmFadesInAtItsVolumeAndStopsWithAFadeOnTheFrameCount) {
  Entry(SOUND_KIND_BGM, 1, "Sound/tone.wav", Tone(), 50);
  gSoundManager.Play(SOUND_KIND_BGM, 1, 0, 0, -1);
  EXPECT_EQ(gSystem.currentBgmNumber, 1);
  EXPECT_EQ(Frame(), 0.0f);  // counter 1: starts silent
  EXPECT_NEAR(Frame(), Gain(50), 1e-3);
  // A stop over 30 frames: counter 31 down to 0, the volume c / 31 of 50 %.
  gSoundManager.Play(SOUND_KIND_BGM, SOUND_STOP, 30, 0, -1);
  for (int32_t c = 31; c >= 1; --c) {
    EXPECT_NEAR(Frame(), Gain(static_cast<int32_t>(c / 31.0 * 50)), 1e-3) << "counter " << c;
  }
  EXPECT_EQ(Frame(), 0.0f);  // counter 0: silent, stopped and released
  EXPECT_EQ(gSoundManager.CountLoaded(), 0);
  EXPECT_EQ(PlatformCountSounds(), 0);
  EXPECT_EQ(gSystem.currentBgmNumber, -1);
}

TEST_F(SoundManagerTest, TheSameBgmTwiceGoesOnWithoutRestarting) {
  Entry(SOUND_KIND_BGM, 2, "Sound/tone.wav", Tone());
  gSoundManager.Play(SOUND_KIND_BGM, 2, 0, 0, -1);
  for (int i = 0; i < 30; ++i) Frame();
  const int32_t handle = gSoundManager.HandleOfNumber(SOUND_KIND_BGM, 2);
  const int64_t before = PlatformGetSoundPosition(handle);
  EXPECT_NEAR(before, 500, 20);
  gSoundManager.Play(SOUND_KIND_BGM, 2, 0, 0, -1);
  const float peak = Frame();
  EXPECT_EQ(gSoundManager.HandleOfNumber(SOUND_KIND_BGM, 2), handle);
  EXPECT_GT(PlatformGetSoundPosition(handle), before);
  EXPECT_NEAR(peak, Gain(100), 1e-3);  // no fade again
  // A start position restarts it there.
  gSoundManager.Play(SOUND_KIND_BGM, 2, 0, 100, -1);
  EXPECT_NEAR(PlatformGetSoundPosition(handle), 100, 1);
}

TEST_F(SoundManagerTest, TempoPositionAndLengthOfThePlayingMusic) {
  EXPECT_EQ(gSoundManager.MusicLengthMs(SOUND_KIND_BGM), 0);
  Entry(SOUND_KIND_BGM, 6, "Sound/tone.wav", Tone());
  gSoundManager.Play(SOUND_KIND_BGM, 6, 0, 0, -1);
  EXPECT_EQ(gSoundManager.MusicLengthMs(SOUND_KIND_BGM), 4000);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_NEAR(gSoundManager.MusicPositionMs(SOUND_KIND_BGM), 500, 20);
  gSoundManager.SetMusicTempo(SOUND_KIND_BGM, 200);
  EXPECT_EQ(gSoundManager.MusicTempo(SOUND_KIND_BGM), 200);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_NEAR(gSoundManager.MusicPositionMs(SOUND_KIND_BGM), 1500, 20);
  EXPECT_EQ(gSoundManager.MusicPositionMs(SOUND_KIND_BGS), 0);
}

TEST_F(SoundManagerTest, LoopTagsWrapTheMusicAtTheirFrames) {
  fixture::SoundSignal ramp;
  ramp.rate = RATE;
  for (int32_t i = 0; i < 6000; ++i) ramp.samples.push_back(static_cast<float>(i) / 65536.0f);
  Entry(SOUND_KIND_BGM, 3, "Sound/ramp.wav", fixture::MakeWav(ramp, "LOOPSTART=2000 LOOPLENGTH=1000", true));
  gSoundManager.Play(SOUND_KIND_BGM, 3, 0, 0, -1);
  gSoundManager.UpdateFrame();
  gSoundManager.UpdateFrame();
  const float gain = Gain(100);
  const std::vector<float> out = Left(Render(6000));
  int wraps = 0;
  for (size_t i = 200; i + 1 < out.size(); ++i) {
    const auto at = std::lround(out[i] * 65536.0f / gain);
    const auto next = std::lround(out[i + 1] * 65536.0f / gain);
    if (at == 2999) {
      ASSERT_EQ(next, 2000) << "output frame " << i;
      ++wraps;
    } else {
      ASSERT_EQ(next, at + 1) << "output frame " << i;
    }
  }
  EXPECT_GE(wraps, 2);
}

TEST_F(SoundManagerTest, WithEffectsOnlyMusicPlaysNothingButIsRemembered) {
  gGameSettings.SEandBGM = 1;
  Entry(SOUND_KIND_BGM, 4, "Sound/tone.wav", Tone());
  Entry(SOUND_KIND_SE, 1, "Sound/tone.wav", {});
  gSoundManager.Play(SOUND_KIND_BGM, 4, 0, 0, -1);
  gSoundManager.Play(SOUND_KIND_BGS, 4, 0, 0, -1);
  EXPECT_EQ(gSystem.currentBgmNumber, 4);
  EXPECT_EQ(gSystem.currentBgsNumber, 4);
  EXPECT_EQ(Frame(), 0.0f);
  EXPECT_EQ(gSoundManager.CountLoaded(), 0);
  gSoundManager.Play(SOUND_KIND_SE, 1, 0, 0, -1);
  EXPECT_NEAR(Frame(), Gain(100), 1e-3);
  // With music only, effects are dropped.
  gGameSettings.SEandBGM = 2;
  gSoundManager.StopAll(-1);
  gSoundManager.Play(SOUND_KIND_SE, 1, 0, 0, -1);
  Frame();
  EXPECT_EQ(Frame(), 0.0f);
}

TEST_F(SoundManagerTest, GroupedEffectsOverlapOnDuplicatesThatAreFreedWhenDone) {
  fixture::SoundSignal level;
  level.rate = RATE;
  level.samples.assign(RATE / 10, 0.1f);  // a tenth of a second
  Entry(SOUND_KIND_SE, 2, "Sound/level.wav", fixture::MakeWav(level, "", true));
  gSoundManager.Play(SOUND_KIND_SE, 2, 0, 0, 5);
  gSoundManager.Play(SOUND_KIND_SE, 2, 0, 0, 5);
  gSoundManager.Play(SOUND_KIND_SE, 2, 2, 0, 5);  // two frames later
  const int32_t sounds = PlatformCountSounds();
  EXPECT_EQ(sounds, 4);  // the entry's sound and three duplicates
  gSoundManager.UpdateFrame();
  EXPECT_NEAR(Left(Render(FRAME))[400], 0.2f * Gain(100) / 1.0f, 1e-3);
  gSoundManager.UpdateFrame();
  Render(FRAME);
  gSoundManager.UpdateFrame();
  EXPECT_NEAR(Left(Render(FRAME))[400], 0.3f * Gain(100), 1e-3);
  for (int i = 0; i < 12; ++i) Frame();
  // Every effect has ended: the duplicates are gone, the entry's own sound stays.
  EXPECT_EQ(PlatformCountSounds(), 1);
  // A stop of the group with a delay is queued like an effect.
  gSoundManager.Play(SOUND_KIND_SE, 2, 0, 0, 7);
  gSoundManager.Play(SOUND_KIND_SE, SOUND_STOP, 1, 0, 7);
  EXPECT_GT(Frame(), 0.0f);
  Frame();
  EXPECT_EQ(Frame(), 0.0f);
}

TEST_F(SoundManagerTest, FileSlotsTurnOverAndTheSamePieceOnlyChangesItsVolume) {
  const auto tone = Tone();
  PlatformMakeFolder(gDataPath);
  PlatformMakeFolder(gDataPath + "Sound");
  PlatformWriteWholeFile(gDataPath + "Sound/a.wav", tone.data(), tone.size());
  const int32_t first = gSceneState.fileSounds.firstSlot[SOUND_KIND_SE];
  ASSERT_EQ(first, DATA_COUNT - 10);
  for (int32_t play = 0; play < 11; ++play) {
    const int32_t slot = gSoundManager.PlayFile(SOUND_KIND_SE, 0, 0, 100, 100, 0, "Sound/a.wav");
    EXPECT_EQ(slot, first + play % 10) << "play " << play;
  }
  // After the eleventh the first slot names the file again; each play took
  // the name of the slot before it, the last slot's this time.
  EXPECT_EQ(gSystemDatabase.GetString(3, first, 0), "Sound/a.wav");
  EXPECT_EQ(gSystemDatabase.GetString(3, first + 9, 0), "");

  const int32_t slot = gSoundManager.PlayFile(SOUND_KIND_BGM, 0, 0, 100, 100, 0, "Sound/a.wav");
  gSoundManager.Play(SOUND_KIND_BGM, slot, 0, 0, -1);
  Frame();
  EXPECT_NEAR(Frame(), Gain(100), 1e-3);
  // The playing file by name again: a volume change with a fade, no new slot.
  EXPECT_EQ(gSoundManager.PlayFile(SOUND_KIND_BGM, 2, 0, 40, 100, 0, "Sound/a.wav"), SOUND_FILE_NOTHING_TO_PLAY);
  EXPECT_NEAR(Frame(), Gain(100), 1e-3);  // counter 3 of 3
  Frame();
  Frame();
  EXPECT_NEAR(Frame(), Gain(40), 1e-3);
  // Lines of name, volume and tempo.
  EXPECT_EQ(gSoundManager.PlayFile(SOUND_KIND_SE, 0, 0, 100, 100, 0, "Sound/a.wav\r\n30\r\n150"), first + 1);
  EXPECT_EQ(gSystemDatabase.GetNumber(3, first + 1, 1), 30);
  EXPECT_EQ(gSystemDatabase.GetNumber(3, first + 1, 2), 150);
  EXPECT_EQ(gSoundManager.PlayFile(SOUND_KIND_SE, 0, 0, 100, 100, 0, "\nx"), -1);
}

TEST_F(SoundManagerTest, AnEffectWaitingToPlayKeepsItsSoundWhenAnEarlierPlayEnds) {
  fixture::SoundSignal click;
  click.rate = RATE;
  click.samples.assign(RATE / 20, 0.1f);  // three frames long
  Entry(SOUND_KIND_SE, 5, "Sound/click.wav", fixture::MakeWav(click, "", true));
  gSoundManager.Play(SOUND_KIND_SE, 5, 0, 0, 0);
  gSoundManager.Play(SOUND_KIND_SE, 5, 10, 0, 0);
  for (int i = 0; i < 9; ++i) Frame();
  EXPECT_EQ(Frame(), 0.0f);   // the first has ended
  EXPECT_GT(Frame(), 0.05f);  // the delayed one plays
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(gSoundManager.CountLoaded(), 0);  // and its sound goes after it
}

TEST_F(SoundManagerTest, LoadedEffectsStayWithinTheCap) {
  gSystemDatabase.SetDataCount(3, 50);
  SetupFileSoundSlots(gSceneState);
  fixture::SoundSignal click;
  click.samples.assign(100, 0.1f);
  const auto bytes = fixture::MakeWav(click);
  for (int32_t number = 0; number < 35; ++number) {
    Entry(SOUND_KIND_SE, number, "Sound/click" + std::to_string(number) + ".wav", bytes);
    ASSERT_TRUE(gSoundManager.Preload(SOUND_KIND_SE, number));
  }
  // Past thirty an idle effect is let go for each new one.
  EXPECT_EQ(gSoundManager.CountLoaded(), 30);
  EXPECT_EQ(PlatformCountSounds(), 30);
  EXPECT_NE(gSoundManager.HandleOfNumber(SOUND_KIND_SE, 34), 0);
}

TEST_F(SoundManagerTest, MusicVolumeChangeTakesFourUpdates) {
  Entry(SOUND_KIND_BGM, 5, "Sound/tone.wav", Tone());
  gSoundManager.Play(SOUND_KIND_BGM, 5, 0, 0, -1);
  Frame();
  Frame();
  gSoundManager.ChangeMusicVolume(SOUND_KIND_BGM, 40);
  // Counter 3, 2, 1, 0: trunc((3 - c) / 3 × 40) + c × 100 / 3.
  const int32_t expected[] = {100, 79, 59, 40};
  for (const int32_t percent : expected) EXPECT_NEAR(Frame(), Gain(percent), 1e-3) << percent;
  EXPECT_EQ(gSystem.bgmVolume, 40);
}

// Volumes an event sets past what 32 bits hold in the fade's products play
// at full volume.
TEST_F(SoundManagerTest, VeryLargeVolumesFadeAtFullVolume) {
  Entry(SOUND_KIND_BGM, 5, "Sound/tone.wav", Tone());
  gSoundManager.Play(SOUND_KIND_BGM, 5, 1000, 0, -1);  // a fade of 1,001 frames
  Frame();
  // A change during a fade keeps its count; the second starts from the
  // first's target: 1,000 × 20,000,000 in the step.
  gSoundManager.ChangeMusicVolume(SOUND_KIND_BGM, 20'000'000);
  gSoundManager.ChangeMusicVolume(SOUND_KIND_BGM, 20'000'000);
  EXPECT_NEAR(Frame(), 1.0f, 1e-3);
  // The percent times the master percent, and the master times the percent.
  gSoundManager.ChangeMusicVolume(SOUND_KIND_BGM, INT32_MAX);
  EXPECT_NEAR(Frame(), 1.0f, 1e-3);
  gSystem.bgmVolumePercent = INT32_MAX;
  gSoundManager.ChangeMasterVolume(SOUND_KIND_BGM, INT32_MAX);
  EXPECT_NEAR(Frame(), 1.0f, 1e-3);
  // An effect's data volume times the master percent, and its base frequency
  // times a tempo far past what 32 bits hold.
  gSoundManager.Play(SOUND_KIND_BGM, SOUND_STOP, 0, 0, -1);
  Frame();
  Entry(SOUND_KIND_SE, 6, "Sound/tone.wav", Tone(), 30'000'000, 10'000'000);
  gSystem.seVolumePercent = 1000;
  gSoundManager.Play(SOUND_KIND_SE, 6, 0, 0, -1);
  EXPECT_GT(Frame(), 0.0f);
}

TEST_F(SoundManagerTest, FadesOfTheLongestLengthHardlyMove) {
  Entry(SOUND_KIND_BGM, 1, "Sound/tone.wav", Tone());
  // In over 2^31 frames: silent for a long while.
  gSoundManager.Play(SOUND_KIND_BGM, 1, INT32_MAX, 0, -1);
  Frame();
  EXPECT_EQ(Frame(), 0.0f);
  gSoundManager.Play(SOUND_KIND_BGM, SOUND_STOP, 0, 0, -1);
  Frame();
  gSoundManager.Play(SOUND_KIND_BGM, 1, 0, 0, -1);
  Frame();
  EXPECT_NEAR(Frame(), Gain(100), 1e-3);
  // Out over 2^31 frames: full for a long while.
  gSoundManager.Play(SOUND_KIND_BGM, SOUND_STOP, INT32_MAX, 0, -1);
  EXPECT_NEAR(Frame(), Gain(100), 1e-3);
  // A piece missing from the data, and a playing file named again, with the same fade.
  gSoundManager.Play(SOUND_KIND_BGS, 7, INT32_MAX, 0, -1);
  const int32_t slot = gSoundManager.PlayFile(SOUND_KIND_BGM, 0, 0, 100, 100, 0, "Sound/tone.wav");
  gSoundManager.Play(SOUND_KIND_BGM, slot, 0, 0, -1);
  Frame();
  EXPECT_EQ(gSoundManager.PlayFile(SOUND_KIND_BGM, INT32_MAX, 0, 40, 100, 0, "Sound/tone.wav"),
            SOUND_FILE_NOTHING_TO_PLAY);
  EXPECT_NEAR(Frame(), Gain(100), 1e-3);
}

TEST_F(SoundManagerTest, FileNamesThroughALinkAreRefused) {
  namespace fs = std::filesystem;
  // A folder link and a file link in the data folder, both to a playable
  // tone beside the game folder.
  const fs::path outside = fs::path(folder_.Path() + "_outside");
  fs::create_directories(outside);
  const std::vector<uint8_t> tone = Tone();
  std::ofstream(outside / "tone.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(tone.data()), static_cast<std::streamsize>(tone.size()));
  fs::create_directories(gDataPath);
  fs::create_directory_symlink(outside, gDataPath + "Out");
  fs::create_symlink(outside / "tone.wav", gDataPath + "tone.wav");
  Reports();
  for (const char* name : {"Out/tone.wav", "OUT\\tone.wav", "tone.wav"}) {
    EXPECT_EQ(gSoundManager.PlayFile(SOUND_KIND_SE, 0, 0, 100, 100, 0, name), -1) << name;
  }
  EXPECT_TRUE(gSoundManager.FileNamesLoaded().empty());
  const std::vector<std::string> reports = Reports();
  ASSERT_EQ(reports.size(), 3u);
  for (const std::string& report : reports) {
    EXPECT_EQ(report.substr(0, report.find('|')),
              "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)");
  }
  fs::remove_all(outside);
}

TEST_F(SoundManagerTest, MissingAndRefusedFilesAreReported) {
  Entry(SOUND_KIND_SE, 3, "", {});
  Entry(SOUND_KIND_SE, 4, "Sound/none.wav", {});
  EXPECT_FALSE(gSoundManager.Preload(SOUND_KIND_SE, 3));
  EXPECT_FALSE(gSoundManager.Preload(SOUND_KIND_SE, 4));
  EXPECT_EQ(gSoundManager.PlayFile(SOUND_KIND_SE, 0, 0, 100, 100, 0, "../../outside.wav"), -1);
  const std::vector<std::string> reports = Reports();
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].substr(0, reports[0].find('|')),
            "ｼｽﾃﾑDBﾀｲﾌﾟ3-3 のファイル名を読み込もうとしましたが空欄です。ファイル名を設定してください。");
  EXPECT_EQ(reports[1].substr(0, reports[1].find('|')),
            "ｼｽﾃﾑDBﾀｲﾌﾟ3-4:" + gDataPath + "Sound/none.wav が見つかりません");
  EXPECT_EQ(reports[2].substr(0, reports[2].find('|')),
            "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)");
}

TEST_F(SoundManagerTest, MidiNumbersBeyondTheSizedTableAreSafe) {
  // The type grows after the tables were sized; a file slot beyond them
  // still records its kind.
  gSystemDatabase.SetDataCount(1, 200);
  gSceneState.fileSounds.firstSlot[SOUND_KIND_BGM] = 190;
  const int32_t slot = gSoundManager.PlayFile(SOUND_KIND_BGM, 0, 0, 100, 100, 0, "Sound/song.mid");
  EXPECT_EQ(slot, 190);
  gSoundManager.Play(SOUND_KIND_BGM, slot, 0, 0, -1);
  gSoundManager.Play(SOUND_KIND_BGM, 150, 0, 0, -1);
  EXPECT_EQ(Frame(), 0.0f);
}

TEST_F(SoundManagerTest, TemposOfAnyValueKeepTheMusicPlayingAtADefinedSpeed) {
  Entry(SOUND_KIND_BGM, 6, "Sound/tone.wav", Tone());
  gSoundManager.Play(SOUND_KIND_BGM, 6, 0, 0, -1);
  // 0 would be a frequency of 0: the music keeps its own rate.
  gSoundManager.SetMusicTempo(SOUND_KIND_BGM, 0);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_NEAR(gSoundManager.MusicPositionMs(SOUND_KIND_BGM), 500, 20);
  // A tempo whose frequency passes 32 bits plays at the fastest rate, not a wrapped one.
  gSoundManager.SetMusicTempo(SOUND_KIND_BGM, 100000000);
  const int32_t before = gSoundManager.MusicPositionMs(SOUND_KIND_BGM);
  Frame();
  EXPECT_GT(gSoundManager.MusicPositionMs(SOUND_KIND_BGM), before + 100);
}

}  // namespace
