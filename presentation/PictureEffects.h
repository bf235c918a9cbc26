#pragma once
// What the effect command has started on a picture. Each effect's fields
// hold their values at rest by default, so turning every effect off is
// putting back a default-made PictureEffects.
#include <algorithm>
#include <cstdint>

#include "core/FrameChange.h"
#include "platform/Saturating.h"

// Colour codes pack three percentages as red * 65536 + green * 256 + blue.
inline constexpr int32_t PICTURE_COLOR_NORMAL = 0x646464;

constexpr int32_t MakeColorCode(int32_t red, int32_t green, int32_t blue) { return red << 16 | green << 8 | blue; }
// Channel c (0 red, 1 green, 2 blue) of a colour code; red takes every bit above the others.
constexpr int32_t ColorCodeChannel(int32_t code, int c) { return c == 0 ? code >> 16 : (code >> (8 * (2 - c))) & 0xFF; }

// A colour that fades out (a flash) or rises and falls (a pulse) over total updates.
struct PictureColorFade {
  int32_t color = 0;
  int32_t total = 0;
  int32_t left = 0;

  void Start(int32_t code, int32_t frames) {
    color = code;
    total = left = frames;
  }
  void Step() {
    if (left > 0) --left;
  }
};

// Swings of x and y pixels, period updates each way; count half-swings remain.
struct PictureShake {
  int32_t x = 0, y = 0, count = 0, period = 0, phase = 0;

  void Step() {
    if (count < 1 || --phase >= 1) return;
    // An even count from 100000 up never ends: it takes the odd count above
    // it, which falls back to it at the next swing's end.
    count = count >= 100000 && count % 2 == 0 ? count + 1 : count - 1;
    phase = SaturatingMultiply32(2, period);
  }
};

// A colour that comes and goes: mode 0 a V, mode 1 a saw, over period updates.
// The phase runs from 0 to one below its cycle, a V's two periods held to
// the int32 range.
struct PictureBlink {
  int32_t color = 0, period = 0, phase = 0, mode = 0;

  bool Runs() const { return period > 0 && (mode == 0 || mode == 1); }
  int32_t Cycle() const { return SaturatingMultiply32(mode == 0 ? 2 : 1, period); }
  int32_t LastPhase() const { return SaturatingSubtract32(Cycle(), 1); }
  void Step() {
    if (Runs()) phase = (phase + 1) % Cycle();
  }
  // A loaded phase within its cycle; one of no cycle (a period below 1)
  // stands at 0, where the command starts every blink.
  void HoldSavedPhase() { phase = HeldSavedCount(phase, LastPhase(), 0); }
};

// A zoom that swells by zoomX and zoomY percent and falls back, then pauses:
// the phase counts down from two periods (held to the int32 range) to
// -pause, then starts again.
struct PictureBeat {
  int32_t zoomX = 0, zoomY = 0, phase = 0, period = 0, pause = 0;

  int32_t FirstPhase() const { return SaturatingMultiply32(2, period); }
  // The lowest phase: the pause ends when the phase steps past it. A beat of
  // no period stands at its first phase, as the command leaves it.
  int32_t LastPhase() const { return SaturateToInt32(std::min({-int64_t{pause}, int64_t{-1}, int64_t{FirstPhase()}})); }
  void Step() {
    if (period < 1) return;
    const int64_t next = int64_t{phase} - 1;
    phase = next <= -int64_t{pause} ? FirstPhase() : static_cast<int32_t>(next);
  }
  // A loaded phase between the two. Past two periods the beat's swell turns
  // to a shrink with no bound (a picture mirrored and zoomed far off) for as
  // many updates as the phase holds; a beat of a negative period, which does
  // not step, stays below 0, where it is not drawn.
  void HoldSavedPhase() { phase = HeldSavedCount(phase, FirstPhase(), LastPhase()); }
};

// Patterns first..last in turn, one every interval updates: mode 0 once,
// 1 round and round, 2 and -2 forth and back.
struct PictureAnimation {
  int32_t first = 0, last = 0, countdown = 0, interval = 0, mode = 0, current = 0;

  // 1 is a running animation's last count; one that does not run counts
  // its interval, as the command leaves it (or 0, once through).
  int32_t LastCountdown() const { return std::min(interval, 1); }
  // A loaded countdown within its interval.
  void HoldSavedCountdown() { countdown = HeldSavedCount(countdown, interval, LastCountdown()); }
  // One update; true when a once-through animation moved to its next pattern.
  bool Step() {
    if (interval < 1 || --countdown != 0) return false;
    // A first equal to the last gives no step.
    const int32_t step = (last > first) - (last < first);
    switch (mode) {
      case 0:
        if (current == last) {
          interval = 0;
          return false;
        }
        countdown = interval;
        current += step;
        return true;
      case 1:
        countdown = interval;
        current = current == last ? first : current + step;
        return false;
      case 2:
        countdown = interval;
        if (current != last) {
          current += step;
        } else {
          mode = -2;
          current -= step;
        }
        return false;
      case -2:
        countdown = interval;
        if (current == first) {
          mode = 2;
          current += step;
        } else {
          current -= step;
        }
        return false;
      default:
        // An animation of no known kind stands still.
        countdown = interval;
        return false;
    }
  }
};

// Indices of the scale change's values.
inline constexpr size_t PICTURE_SCALE_CENTRE_X = 0;
inline constexpr size_t PICTURE_SCALE_CENTRE_Y = 1;
inline constexpr size_t PICTURE_SCALE_PERCENT = 2;

struct PictureEffects {
  PictureColorFade flash;
  PictureColorFade pulse;
  // Colour codes; the change runs channel by channel.
  CountedChange<1> tint{{PICTURE_COLOR_NORMAL}, {PICTURE_COLOR_NORMAL}};
  CountedChange<2> shift;
  PictureShake shake;
  // Scale about a point: centre x, centre y, percent.
  CountedChange<3> scale{{0, 0, 100}, {0, 0, 100}};
  PictureBlink blink;
  PictureBeat beat;
  PictureAnimation animation;
  CountedChange<2> pivot;
  CountedChange<2> extraZoom{{100, 100}, {100, 100}};
  CountedChange<1> extraAngle;
  CountedChange<1> extraOpacity;
  // Whether the pivot, the extra zoom and the extra angle and opacity show,
  // worked out by each update.
  uint8_t extraZoomActive = 0, extraAngleOpacityActive = 0, pivotActive = 0;
};
