#pragma once
// Input replay: the game's eight buttons recorded frame by frame as a
// run-length list, and played back in place of the devices so that a game
// runs again from its title with the same inputs and the same random seed.
//
// Entries (code, value): code 1..249 is a run, the button byte held for that
// many frames (0 once playback has used it up); 250 marks the seed the
// recording started with; 251 is a seed that playback must have at that
// point; 252..255 are skipped. Button byte: bit 0 up, 1 down, 2 left, 3 right,
// 4 confirm, 5 cancel, 6 sub, 7 fourth.
#include <cstdint>
#include <vector>

inline constexpr uint8_t REPLAY_CODE_SEED_MARKER = 250;
inline constexpr uint8_t REPLAY_CODE_SEED_CHECK = 251;
inline constexpr int32_t REPLAY_RUN_MAX = 240;  // longest run the recorder writes

class InputReplay {
 public:
  uint8_t runByte = 0;    // button byte of the run being recorded
  int32_t runLength = 0;  // frames of that run so far
  std::vector<uint8_t> codes;
  std::vector<int32_t> values;
  int32_t readPosition = 0;  // entry that playback is in
  int32_t framesPlayed = 0;  // frames handed out by playback

  // A fresh recording: one seed marker with the current seed.
  InputReplay();
  void Reset();
  void AddSeedMarker(int32_t seed);
  void FlushRun();
  void Record(bool up, bool down, bool left, bool right, bool confirm, bool cancel, bool sub, bool fourth);
  // The next frame of playback; at the end of the list it reports the end and
  // sets gReplayEnded.
  void Play(bool& up, bool& down, bool& left, bool& right, bool& confirm, bool& cancel, bool& sub, bool& fourth);
  // Releases both lists.
  void Clear();

  // True while playback is reporting (the seed check or the end): the error
  // box's own polls then read the devices instead of the replay.
  static bool IsReporting();
};

extern InputReplay gInputReplay;
extern bool gReplayPlaying;  // a replay is playing
extern bool gReplayEnded;    // the playing replay has ended or was stopped
