/*
 * Tests the input replay. Recording packs each poll's eight buttons into one byte (bit 0 up
 * through bit 7 the fourth button) and stores (code, value) entries. The first entry is a seed
 * marker, code 250 with the random seed, followed by run-length pairs of count and byte. Playback
 * counts those runs down, compares seed-check entries and reports the end once. The tests also
 * round-trip the save section, built by hand in SectionBytes, through LoadReplayState. They drive
 * Poll with gReplayPlaying set, where the recorded bytes rather than the devices steer
 * gInputState.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "InputTestSupport.h"
#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "core/Game_SceneState.h"
#include "core/Random.h"
#include "data/InputReplaySave.h"
#include "data/SaveStream.h"
#include "platform/PlatformTest.h"
#include "platform/PlatformWindow.h"

namespace {

using Entries = std::vector<std::pair<int, int>>;

// Reads values at each index of codes, so it needs values to be at least as long.
Entries EntriesOf(const InputReplay& replay) {
  Entries entries;
  for (size_t i = 0; i < replay.codes.size(); ++i) entries.emplace_back(replay.codes[i], replay.values[i]);
  return entries;
}

void RecordByte(InputReplay& replay, int b) {
  replay.Record(b & 1, b & 2, b & 4, b & 8, b & 16, b & 32, b & 64, b & 128);
}

int PlayByte(InputReplay& replay) {
  bool up, down, left, right, confirm, cancel, sub, fourth;
  replay.Play(up, down, left, right, confirm, cancel, sub, fourth);
  return up | down << 1 | left << 2 | right << 3 | confirm << 4 | cancel << 5 | sub << 6 | fourth << 7;
}

// Clears the seed marker a new InputReplay starts with, as the first test shows, so the given list
// is the whole replay; codes are cut to one byte.
InputReplay ReplayOf(const Entries& entries) {
  InputReplay replay;
  replay.codes.clear();
  replay.values.clear();
  for (const auto& [code, value] : entries) {
    replay.codes.push_back(static_cast<uint8_t>(code));
    replay.values.push_back(value);
  }
  return replay;
}

// The replay section as a save file carries it: flag 1, count, entries.
std::vector<uint8_t> SectionBytes(const InputReplay& replay) {
  // For example, {{250, 12345}, {5, 16}} gives 01, count 02 00 00 00, FA 39 30 00 00 (12345 is
  // 0x3039, little-endian), then 05 10, the bytes the load test reads. Codes at or above the seed
  // marker carry a four-byte value, others a single byte.
  std::vector<uint8_t> bytes = {1};
  auto put32 = [&](int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  };
  put32(static_cast<int32_t>(replay.codes.size()));
  for (size_t i = 0; i < replay.codes.size(); ++i) {
    bytes.push_back(replay.codes[i]);
    if (replay.codes[i] >= REPLAY_CODE_SEED_MARKER) {
      put32(replay.values[i]);
    } else {
      bytes.push_back(static_cast<uint8_t>(replay.values[i]));
    }
  }
  return bytes;
}

// Reading starts at offset 0 under the current save format version.
SaveStream ReadingStream(std::vector<uint8_t> bytes) {
  SaveStream stream;
  stream.StartReading(std::move(bytes), 0, SAVE_FORMAT_VERSION);
  return stream;
}

// The two 0s become {2, 0} only when 16 breaks the run, and the three 16s only when 0 follows. The
// last 0 stays pending in runByte and runLength and is not yet an entry.
TEST(InputReplay, RecordingIsRunLengthAfterTheSeedMarker) {
  Random(RANDOM_SET_SEED, 12345);
  InputReplay replay;
  EXPECT_EQ(EntriesOf(replay), (Entries{{250, 12345}}));
  for (int b : {0, 0, 16, 16, 16, 0}) RecordByte(replay, b);
  EXPECT_EQ(EntriesOf(replay), (Entries{{250, 12345}, {2, 0}, {3, 16}}));
  EXPECT_EQ(replay.runByte, 0);
  EXPECT_EQ(replay.runLength, 1);

  InputReplay held;
  // A run is cut at 240, so the 241st byte starts a new run of 1. At 500 bytes the runs are 240,
  // 240 and a pending 20, which AddSeedMarker writes before its own {250, 77}, leaving nothing
  // pending.
  for (int i = 0; i < 241; ++i) RecordByte(held, 5);
  EXPECT_EQ(EntriesOf(held), (Entries{{250, 12345}, {240, 5}}));
  EXPECT_EQ(held.runLength, 1);
  for (int i = 241; i < 500; ++i) RecordByte(held, 5);
  held.AddSeedMarker(77);
  EXPECT_EQ(EntriesOf(held), (Entries{{250, 12345}, {240, 5}, {240, 5}, {20, 5}, {250, 77}}));
  EXPECT_EQ(held.runLength, 0);
}

// {2, 16} gives 16 twice, the empty {0, 255} is skipped without using a frame, then come 3 and 0.
// The fifth poll finds no entry: it returns 0, sets gReplayEnded and records one error, the
// catalogue's translation of the text passed to Translate. framesPlayed still counts that poll.
// Counts are spent in place, leaving every run at 0.
TEST(InputReplay, PlaybackCountsRunsDownAndReportsTheEndOnce) {
  gReplayEnded = false;
  SetErrorRecording(true);
  InputReplay replay = ReplayOf({{250, 1}, {2, 16}, {0, 255}, {1, 3}, {1, 0}});
  EXPECT_EQ(PlayByte(replay), 16);
  EXPECT_EQ(PlayByte(replay), 16);
  EXPECT_EQ(PlayByte(replay), 3);  // the used-up run is passed over
  EXPECT_EQ(PlayByte(replay), 0);
  EXPECT_TRUE(TakeRecordedErrors().empty());
  EXPECT_FALSE(gReplayEnded);
  EXPECT_EQ(PlayByte(replay), 0);
  EXPECT_TRUE(gReplayEnded);
  EXPECT_EQ(replay.framesPlayed, 5);
  EXPECT_EQ(EntriesOf(replay), (Entries{{250, 1}, {0, 16}, {0, 255}, {0, 3}, {0, 0}}));
  const std::vector<ReportedError> errors = TakeRecordedErrors();
  SetErrorRecording(false);
  gReplayEnded = false;
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, MessageCatalogue::Translate(u"リプレイデータが終了しました"));
}

// Seed checks (251) before index 10 are not compared, so the 1 at index 5 passes. The 99 at index
// 10 differs from 4242 and is reported once with both numbers, and the 4242 at index 11 matches.
// Markers 252 to 255 use no frame, since the first PlayByte already returns the 32 of {1, 32}.
TEST(InputReplay, SeedChecksAreComparedFromTheTenthEntryOn) {
  Random(RANDOM_SET_SEED, 4242);
  InputReplay replay = ReplayOf({{250, 4242},
                                 {252, 0},
                                 {253, 0},
                                 {254, 0},
                                 {255, 0},
                                 {251, 1},  // index 5: ignored
                                 {252, 0},
                                 {252, 0},
                                 {252, 0},
                                 {252, 0},
                                 {251, 99},  // index 10: compared
                                 {251, 4242},
                                 {1, 32}});
  SetErrorRecording(true);
  EXPECT_EQ(PlayByte(replay), 32);
  const std::vector<ReportedError> errors = TakeRecordedErrors();
  SetErrorRecording(false);
  ASSERT_EQ(errors.size(), 1u);
  char expected[256];
  std::snprintf(expected, sizeof expected, MessageCatalogue::Translate(u"乱数シードが違います 保存=%d 現在=%d"), 99,
                4242);
  EXPECT_EQ(errors[0].message, expected);
}

// The writer runs twice: first measuring, then writing into a buffer of the measured size. A new
// replay, though it holds its seed marker, is saved as the single flag byte 0.
TEST(InputReplay, SaveSectionIsWrittenEmptyAndReadWithItsEntries) {
  SaveStream writer;
  writer.StartMeasuring();
  InputReplay replay;
  EXPECT_TRUE(SaveReplayState(replay, writer));
  writer.StartWriting(writer.Position());
  EXPECT_TRUE(SaveReplayState(replay, writer));
  EXPECT_EQ(writer.Buffer(), std::vector<uint8_t>{0});

  // With flag 0, only that byte is read; the trailing 9s stay, and the entries are untouched.
  SaveStream empty = ReadingStream({0, 9, 9});
  const Entries before = EntriesOf(replay);
  EXPECT_TRUE(LoadReplayState(replay, empty));
  EXPECT_EQ(EntriesOf(replay), before);
  EXPECT_EQ(empty.Position(), 1);

  // These are the bytes SectionBytes gives for {{250, 12345}, {5, 16}}.
  SaveStream full = ReadingStream({0x01, 0x02, 0x00, 0x00, 0x00, 0xFA, 0x39, 0x30, 0x00, 0x00, 0x05, 0x10});
  replay.readPosition = 3;
  EXPECT_TRUE(LoadReplayState(replay, full));
  EXPECT_EQ(EntriesOf(replay), (Entries{{250, 12345}, {5, 16}}));
  EXPECT_EQ(replay.readPosition, 3);  // playback state is the caller's to set
  EXPECT_FALSE(full.HasOverrun());
}

// Each bad section is rejected with the stream marked overrun and the replay's {250, 7} kept. The
// cases are counts of 0x7FFFFFFF and -1, a count of 2 with only 3 bytes behind it, and a count cut
// to 2 bytes.
TEST(InputReplay, DamagedSectionCountsAreRefusedBeforeAllocating) {
  const std::vector<uint8_t> damaged[] = {
      {0x01, 0xFF, 0xFF, 0xFF, 0x7F},                    // two thousand million entries
      {0x01, 0xFF, 0xFF, 0xFF, 0xFF},                    // negative
      {0x01, 0x02, 0x00, 0x00, 0x00, 0xFA, 0x39, 0x30},  // more entries than bytes left
      {0x01, 0x00, 0x00},                                // count cut short
  };
  for (const std::vector<uint8_t>& bytes : damaged) {
    InputReplay replay = ReplayOf({{250, 7}});
    SaveStream stream = ReadingStream(bytes);
    EXPECT_FALSE(LoadReplayState(replay, stream)) << "section of " << bytes.size() << " bytes";
    EXPECT_TRUE(stream.HasOverrun());
    EXPECT_EQ(EntriesOf(replay), (Entries{{250, 7}}));
  }
  // A count that fits but entries cut short: the lists keep their new size,
  // entries not read being 0.
  InputReplay replay;
  SaveStream cut = ReadingStream({0x01, 0x03, 0x00, 0x00, 0x00, 0xFA, 0x39, 0x30, 0x00, 0x00, 0x05});
  EXPECT_FALSE(LoadReplayState(replay, cut));
  EXPECT_TRUE(cut.HasOverrun());
  EXPECT_EQ(EntriesOf(replay), (Entries{{250, 12345}, {5, 0}, {0, 0}}));
}

using ReplayPollTest = InputTest;

// Recorded bytes use the same packing as PlayByte. FlushRun writes the run still pending after the
// last frame; without it the final frame would be missing from the section.
TEST_F(ReplayPollTest, RecordedInputPlaysBackFrameByFrameThroughItsSaveSection) {
  // Live polls record what the devices give.
  const std::initializer_list<int> frames[] = {
      {}, {key::UP}, {key::UP}, {key::UP, key::ENTER}, {key::X}, {key::X}, {key::LEFT, key::C}, {}, {key::RIGHT},
  };
  std::vector<int> recorded;
  for (const auto& keys : frames) {
    devices.HoldKeys(keys);
    Poll();
    recorded.push_back(gInputState.upHeld | gInputState.downHeld << 1 | gInputState.leftHeld << 2 |
                       gInputState.rightHeld << 3 | gInputState.confirmHeld << 4 | gInputState.cancelHeld << 5 |
                       gInputState.subHeld << 6 | gInputState.fourthHeld << 7);
  }
  gInputReplay.FlushRun();

  InputReplay loaded;
  // The replay goes through its save bytes and LoadReplayState before playback, so the section
  // format is checked as well.
  SaveStream stream = ReadingStream(SectionBytes(gInputReplay));
  ASSERT_TRUE(LoadReplayState(loaded, stream));
  gInputReplay = loaded;
  gReplayPlaying = true;
  devices.HoldKeys({key::DOWN, key::Z});  // the devices no longer steer the game
  std::vector<int> played;
  for (size_t i = 0; i < std::size(frames); ++i) {
    Poll();
    played.push_back(gInputState.upHeld | gInputState.downHeld << 1 | gInputState.leftHeld << 2 |
                     gInputState.rightHeld << 3 | gInputState.confirmHeld << 4 | gInputState.cancelHeld << 5 |
                     gInputState.subHeld << 6 | gInputState.fourthHeld << 7);
    EXPECT_TRUE(gInputState.deviceConfirm);  // but still reach the frame loop's fast forward
  }
  EXPECT_EQ(played, recorded);
  // The last frame held only right, which gives 6.
  EXPECT_EQ(gInputState.dir8Held, 6);
  EXPECT_FALSE(gReplayEnded);

  // The next poll finds the end; after it, polls read nothing until the frame loop resets.
  Poll();
  EXPECT_TRUE(gReplayEnded);
  devices.HoldKeys({key::UP});
  // A forced confirm set after the end is neither read nor cleared by the poll.
  gInputState.forcedInput.confirm = 1;
  Poll();
  EXPECT_FALSE(gInputState.upHeld);
  EXPECT_EQ(gInputState.forcedInput.confirm, 1);
}

// Key code 148 held during playback sets deviceCancel. A forced confirm then reaches neither
// deviceConfirm nor confirmHeld.
TEST_F(ReplayPollTest, PlaybackStopKeysIncludeKanjiAndIgnoreSimulatedInput) {
  gInputReplay = ReplayOf({{250, 1}, {10, 0}});
  gReplayPlaying = true;
  devices.HoldKeys({148});
  Poll();
  EXPECT_TRUE(gInputState.deviceCancel);
  devices.HoldKeys({});
  gInputState.forcedInput.confirm = 1;
  Poll();
  EXPECT_FALSE(gInputState.deviceConfirm);
  EXPECT_FALSE(gInputState.confirmHeld);
}

// The end of playback is reported while the game runs, and the report's box
// polls input until it is answered: those polls must read the player's keys
// (here the scripted Enter) instead of playing the replay again, which would
// report the end again without bound, or find it ended and see no key at all.
TEST_F(ReplayPollTest, TheEndReportIsAnsweredFromTheDevices) {
  // Moves the working directory into a per-process temporary folder holding the input script. It
  // is moved back before that folder is removed at the end.
  const std::filesystem::path previous = std::filesystem::current_path();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("input_test_replay_end_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  {
    std::ofstream script(folder / "input.txt");
    script << "1-100000 Return\n";
  }
  // Overwrite 0 keeps drivers already chosen in the environment.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // A virtual clock and the script as the source of keys; settings and screen mode are given
  // before PlatformInit.
  PlatformTestSettings test;
  test.virtualClock = true;
  test.inputScriptPath = (folder / "input.txt").string();
  PlatformSetTestSettings(test);
  PlatformSetScreenMode(640, 480, 32, 60);
  ASSERT_EQ(PlatformInit(), 0);
  // The game is set running, so a close request would show as a change of runState.
  gSceneState.runState = RUN_STATE_RUNNING;
  SetErrorRecording(true);

  // The 251 at index 2 is not compared; the 251 at index 10 holds 6 against the seed 1 and fails.
  gInputReplay = ReplayOf({{250, 1},
                           {1, 16},
                           {251, 5},
                           {252, 0},
                           {252, 0},
                           {252, 0},
                           {252, 0},
                           {252, 0},
                           {252, 0},
                           {252, 0},
                           {251, 6},
                           {1, 32}});
  Random(RANDOM_SET_SEED, 1);
  gReplayPlaying = true;
  Poll();
  EXPECT_TRUE(gInputState.confirmHeld);
  Poll();  // the seed check at entry 10 fails: reported, answered, and playback goes on
  EXPECT_TRUE(gInputState.cancelHeld);
  EXPECT_FALSE(gReplayEnded);
  Poll();  // the end
  EXPECT_TRUE(gReplayEnded);
  EXPECT_EQ(gInputReplay.framesPlayed, 3);
  EXPECT_EQ(gSceneState.runState, RUN_STATE_RUNNING);  // answered, not ended by a close request
  EXPECT_EQ(TakeRecordedErrors().size(), 2u);

  // Undoes the set-up: runState reset, platform ended, default test settings, and the old working
  // directory.
  SetErrorRecording(false);
  gSceneState.runState = RUN_STATE_RESET;
  PlatformEnd();
  PlatformSetTestSettings(PlatformTestSettings());
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

}  // namespace
