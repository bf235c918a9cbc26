/*
 * Records the eight game buttons each frame as run-length entries in the parallel codes and values
 * lists, and plays them back one frame per call, comparing seed checks with the current random
 * seed. Playback opens the error box on a mismatch and at the end of the list; gReporting marks
 * that time so the box's own polls read the devices. A pending run reaches the lists only through
 * FlushRun, AddSeedMarker or a change of buttons.
 */
#include "core/input/InputReplay.h"

#include <cstdio>
#include <string>

#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "core/Random.h"

InputReplay gInputReplay;
bool gReplayPlaying = false;
bool gReplayEnded = false;

namespace {

// A seed check at indices 0..9 is skipped like a marker instead of being compared.
constexpr int32_t REPLAY_FIRST_CHECKED_ENTRY = 10;  // seed checks before it are not compared

bool gReporting = false;

// The error box polls input while it waits; the guard lets those polls read
// the devices instead of playing the replay again (which would report again).
void ReportDuringPlayback(const std::string& message) {
  // Saved and restored rather than cleared, so a report raised inside another report leaves the
  // flag set until the outer one returns.
  const bool wasReporting = gReporting;
  gReporting = true;
  ReportErrorAt(message, "", "");
  gReporting = wasReporting;
}

std::string FormatSeedMismatch(int32_t stored, int32_t current) {
  char text[256];
  std::snprintf(text, sizeof text, MessageCatalogue::Translate(u"乱数シードが違います 保存=%d 現在=%d"), stored,
                current);
  return text;
}

}  // namespace

InputReplay::InputReplay() { Reset(); }

void InputReplay::Reset() {
  codes.clear();
  values.clear();
  runByte = 0;
  runLength = 0;
  readPosition = 0;
  // Taken after the lists are emptied, so the seed marker is entry 0 of every fresh recording.
  AddSeedMarker(Random(RANDOM_GET_SEED));
  framesPlayed = 0;
}

void InputReplay::AddSeedMarker(int32_t seed) {
  FlushRun();
  codes.push_back(REPLAY_CODE_SEED_MARKER);
  values.push_back(seed);
}

void InputReplay::FlushRun() {
  // The run recorded so far lands before whatever entry the caller writes next.
  if (runLength > 0) {
    codes.push_back(static_cast<uint8_t>(runLength));
    values.push_back(runByte);
  }
  runLength = 0;
  runByte = 0;
}

void InputReplay::Record(bool up, bool down, bool left, bool right, bool confirm, bool cancel, bool sub, bool fourth) {
  const uint8_t buttons = static_cast<uint8_t>(up | down << 1 | left << 2 | right << 3 | confirm << 4 | cancel << 5 |
                                               sub << 6 | fourth << 7);
  // runByte starts at 0, so idle frames at the start extend an empty run instead of pushing an
  // entry.
  if (buttons == runByte) {
    ++runLength;
    // A long hold becomes several entries: 500 frames give 240, 240 and a pending run of 20 with
    // the same byte.
    if (runLength >= REPLAY_RUN_MAX) {
      codes.push_back(static_cast<uint8_t>(REPLAY_RUN_MAX));
      values.push_back(runByte);
      runLength = 0;
    }
    return;
  }
  if (runLength > 0) {
    codes.push_back(static_cast<uint8_t>(runLength));
    values.push_back(runByte);
  }
  runByte = buttons;
  runLength = 1;
}

void InputReplay::Play(bool& up, bool& down, bool& left, bool& right, bool& confirm, bool& cancel, bool& sub,
                       bool& fourth) {
  // Outputs are reset first, so a run of byte 0 and the end of the list both give every button
  // released.
  up = down = left = right = confirm = cancel = sub = fourth = false;
  const int32_t count = static_cast<int32_t>(codes.size());
  while (readPosition < count) {
    const uint8_t code = codes[readPosition];
    const int32_t value = values[readPosition];
    if (code == REPLAY_CODE_SEED_CHECK && readPosition >= REPLAY_FIRST_CHECKED_ENTRY) {
      // Move on before reporting, so the report's own polls find the next entry.
      ++readPosition;
      const int32_t current = Random(RANDOM_GET_SEED);
      if (value != current) ReportDuringPlayback(FormatSeedMismatch(value, current));
      continue;
    }
    // Markers, codes 252..255, early seed checks and used-up runs (0) only advance the position.
    if (code >= REPLAY_CODE_SEED_MARKER || code == 0) {
      ++readPosition;
      continue;
    }
    if (value != 0) {
      up = value & 1;
      down = value & 2;
      left = value & 4;
      right = value & 8;
      confirm = value & 16;
      cancel = value & 32;
      sub = value & 64;
      fourth = value & 128;
    }
    --codes[readPosition];  // runs are used up in place: a replay plays once per load
    ++framesPlayed;
    return;
  }
  gReplayEnded = true;
  ++framesPlayed;
  ReportDuringPlayback(MessageCatalogue::Translate(u"リプレイデータが終了しました"));
}

void InputReplay::Clear() {
  // Swapping with empty vectors frees their storage, which clear() alone would keep; readPosition
  // and the run state are left as they are.
  std::vector<uint8_t>().swap(codes);
  std::vector<int32_t>().swap(values);
}

bool InputReplay::IsReporting() { return gReporting; }
