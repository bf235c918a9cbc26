/*
 * Advances each picture effect by one update. Counters count down or go round their cycles, and
 * the counted changes step, some settling on their targets. PictureEffects::Step runs them all in
 * a fixed order and works out the flags for which extra effects show.
 */
#include "presentation/PictureEffects.h"

namespace {

// A first equal to the last gives no step.
int32_t Sign(int32_t value) { return (value > 0) - (value < 0); }

}  // namespace

void PictureShake::Step() {
  if (count < 1 || --phase >= 1) return;
  // An even count from 100000 up never ends.
  if (count >= 100000 && count % 2 == 0) count += 2;
  // So 100000 goes to 100001 at one swing's end and, being odd, back to 100000 at the next.
  --count;
  // The next swing end comes after 2 * period updates.
  phase = 2 * period;
}

void PictureBlink::Step() {
  if (period < 1) return;
  if (mode == 0) phase = (phase + 1) % (2 * period);
  if (mode == 1) phase = (phase + 1) % period;
}

void PictureBeat::Step() {
  // With period 3 and pause 2 the phase runs 6, 5, ..., 0, -1, then returns to 6.
  if (period > 0 && --phase <= -pause) phase = 2 * period;
}

bool PictureAnimation::Step() {
  // Only a countdown that reaches exactly 0 moves the pattern.
  if (interval < 1 || --countdown != 0) return false;
  const int32_t step = Sign(last - first);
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
    // With first 0 and last 2, mode 2 gives 0, 1, 2, 1, 0, 1, 2.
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
    default: return false;
  }
}

bool PictureEffects::Step() {
  flash.Step();
  pulse.Step();
  tint.Step();
  shift.Step();
  shake.Step();
  // The scale's centre keeps its start when the change ends.
  if (scale.Step()) scale.start[PICTURE_SCALE_PERCENT] = scale.target[PICTURE_SCALE_PERCENT];
  blink.Step();
  beat.Step();
  const bool animationShowsPattern = animation.Step();
  // Worked out before the pivot steps, so a pivot to 0 that ends in this update still counts as
  // showing; the extra angle and opacity flag below is worked out after their steps.
  pivotActive = !pivot.RestsAt(0);
  if (pivot.Step()) pivot.Settle();
  extraZoomActive = !extraZoom.RestsAt(100);
  if (extraZoom.Step()) extraZoom.Settle();
  if (extraAngle.Step()) extraAngle.Settle();
  if (extraOpacity.Step()) extraOpacity.Settle();
  extraAngleOpacityActive =
      !(extraAngle.left == 0 && extraOpacity.left == 0 && extraAngle.target[0] == 0 && extraOpacity.target[0] == 0);
  return animationShowsPattern;
}
