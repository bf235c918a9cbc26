#pragma once
// The texts of the window title: the play clock of a replay, the test-play
// frame-rate caption and the information caption shown outside test play.
#include <cstdint>
#include <string>

// "hh:mm:ss" of a count of 1/60 s frames.
std::string FormatPlayClock(uint32_t frames);

// A time in microseconds as "14.7ms", cut (not rounded) to a tenth.
std::string FormatMilliseconds(int64_t us);
// The update time followed by its bar: a "|" per millisecond up to 9 ms, then
// a "■" every third millisecond up to 25 ms, then a "★" every fifth; at most
// 21 marks.
std::string FormatUpdateTimeBar(int64_t us);

struct FrameRateCaptionValues {
  int32_t drawnRate = 0;     // frames drawn in the last second
  int64_t drawUs = 0;        // the previous drawn frame's drawing time
  int32_t skipLevel = 0;     // drawing-rate level
  int32_t measuredRate = 0;  // frame loop iterations per second
  int32_t mouseX = 0;        // in drawing pixels
  int32_t mouseY = 0;
  int32_t screenScale = 1;
  int32_t imageCount = 0;  // live image handles
  int32_t steps = 0;       // largest command count of the last five frames
  int64_t updateUs = 0;    // largest update time of the last five frames
};
// The test-play caption: "FPS[描画60=3.2ms<NoSkip>/内部60]ﾏｳｽX10 Y20/..." in the
// message language.
std::string BuildFrameRateCaption(const FrameRateCaptionValues& values);

// The caption outside test play, with the cursor-lock part when the game
// allows the lock.
std::string BuildInfoCaption(int32_t drawnRate, int32_t measuredRate, int32_t skipLevel, bool lockAllowed, bool lockOn);
