// Picture effects started by the effect command: each code names a kind,
// and the table below gives the starter of each kind.
#include <algorithm>

#include "core/Game_System.h"
#include "core/Globals.h"
#include "platform/PlatformMovie.h"
#include "platform/Saturating.h"
#include "presentation/Game_Picture.h"
#include "presentation/PictureImageCache.h"

namespace {

// AddEffect ignores any code without a row in EFFECT_KINDS, so codes 15 and 16 do nothing.
enum PictureEffectCode : int32_t {
  EFFECT_FLASH = 0,
  EFFECT_TINT = 1,
  EFFECT_SHIFT = 2,
  EFFECT_SHAKE = 3,
  EFFECT_SCALE = 4,
  EFFECT_BLINK_V = 5,
  EFFECT_BLINK_SAW = 6,
  EFFECT_BEAT = 7,
  EFFECT_ANIMATE_ONCE = 8,
  EFFECT_ANIMATE_LOOP = 9,
  EFFECT_ANIMATE_BACK_AND_FORTH = 10,
  EFFECT_PIVOT = 11,
  EFFECT_EXTRA_ZOOM = 12,
  EFFECT_EXTRA_ANGLE = 13,
  EFFECT_EXTRA_OPACITY = 14,
  EFFECT_PULSE = 17,
  EFFECT_MOVIE_SPEED = 18,
  EFFECT_MOVIE_POSITION = 19,
  EFFECT_MOVIE_VOLUME = 20,
  EFFECT_FILTER_HSB_RELATIVE = 21,
  EFFECT_FILTER_HSB_ABSOLUTE = 22,
  EFFECT_FILTER_BLUR = 23,
  EFFECT_FILTER_INVERT = 24,
  EFFECT_ALL_OFF = 25,
  EFFECT_FILTER_LEVELS = 26,
  EFFECT_FILTERS_OFF = 27,
};

// The command's values; colour is p1..p3 as a colour code, frames counts updates.
struct EffectArgs {
  // By the time a starter sees it, frames has already been divided by gFrameTicks when it was
  // above 1. Colour is packed from p1..p3 for every code, even codes that do not read it.
  int32_t code, p1, p2, p3, frames, colour;
};

// Three percentages as a colour code, each halved and limited to 0..200.
int32_t PackEffectColour(int32_t r, int32_t g, int32_t b) {
  // Each channel takes 0..200 and so fits in 8 bits: p=50 gives 25+100=125, p=-300 gives -150,
  // clamped to -100, so 0, and p=500 gives 250, clamped to 100, so 200. Integer division truncates
  // toward zero, so p=-3 gives 99.
  auto channel = [](int32_t p) { return std::clamp(p / 2, -100, 100) + 100; };
  return channel(r) << 16 | channel(g) << 8 | channel(b);
}

void StartFlash(Game_Picture& picture, const EffectArgs& a) { picture.saved.effects.flash.Start(a.colour, a.frames); }

void StartPulse(Game_Picture& picture, const EffectArgs& a) { picture.saved.effects.pulse.Start(a.colour, a.frames); }

// The tint heads for its new colour from the one drawn now, channel by channel.
void StartTint(Game_Picture& picture, const EffectArgs& a) {
  // The old start and target must be read before they are overwritten, and before StartCount,
  // because the colour drawn now comes from tint.left and tint.total. Channel 0 sits in bits 16
  // and up, channel 1 in bits 8..15 and channel 2 in bits 0..7.
  CountedChange<1>& tint = picture.saved.effects.tint;
  int32_t channels[3];
  for (int c = 0; c < 3; ++c) {
    const int shift = 8 * (2 - c);
    const int32_t target = c == 0 ? tint.target[0] / 65536 : (tint.target[0] >> shift) & 0xFF;
    const int32_t start = c == 0 ? tint.start[0] / 65536 : (tint.start[0] >> shift) & 0xFF;
    // Each channel is clamped to 0..200 so that repacking it cannot spill into its neighbour's
    // bits.
    channels[c] = std::clamp(CountedEffectValue(target, start, tint.left, tint.total), 0, 200);
  }
  // The new count starts from the colour on screen now, so a tint changed midway goes on from
  // where it is instead of jumping.
  tint.start[0] = channels[0] << 16 | channels[1] << 8 | channels[2];
  tint.target[0] = a.colour;
  tint.StartCount(a.frames);
}

void StartShift(Game_Picture& picture, const EffectArgs& a) {
  picture.saved.effects.shift.Retarget({a.p1, a.p2}, a.frames);
}

void StartShake(Game_Picture& picture, const EffectArgs& a) {
  PictureShake& shake = picture.saved.effects.shake;
  shake.x = a.p1;
  shake.y = a.p2;
  shake.count = a.p3;
  // A zero or negative frame count still gives a period of 1. The phase is twice the period, held
  // to the int32 range, so frames 5 gives period 5 and phase 10.
  shake.period = std::max(a.frames, 1);
  shake.phase = SaturatingMultiply32(2, shake.period);
}

// A scale that stands at 100 % starts its centre at the new centre.
void StartScale(Game_Picture& picture, const EffectArgs& a) {
  CountedChange<3>& scale = picture.saved.effects.scale;
  // This is read before Retarget changes the scale.
  const bool atRest = scale.Current(PICTURE_SCALE_PERCENT) == 100;
  scale.Retarget({a.p1, a.p2, a.p3}, a.frames);
  // From rest only the percentage animates, while the centre appears at once. A scale that is
  // already running slides its centre from the old one.
  if (atRest) {
    scale.start[PICTURE_SCALE_CENTRE_X] = a.p1;
    scale.start[PICTURE_SCALE_CENTRE_Y] = a.p2;
  }
}

void StartBlink(Game_Picture& picture, const EffectArgs& a) {
  // The last field is 0 for code 5 and 1 for code 6.
  picture.saved.effects.blink = {a.colour, a.frames, 0, a.code == EFFECT_BLINK_V ? 0 : 1};
}

void StartBeat(Game_Picture& picture, const EffectArgs& a) {
  // The third field is twice the frame count, held to the int32 range.
  picture.saved.effects.beat = {a.p1, a.p2, SaturatingMultiply32(2, a.frames), a.frames, a.p3};
}

void StartAnimation(Game_Picture& picture, const EffectArgs& a) {
  // code minus 8 picks the mode: 0 for once, 1 for loop, 2 for back and forth. p1 fills both the
  // first and the last field.
  picture.saved.effects.animation = {a.p1, a.p2, a.frames, a.frames, a.code - EFFECT_ANIMATE_ONCE, a.p1};
}

void StartPivot(Game_Picture& picture, const EffectArgs& a) {
  picture.saved.effects.pivot.Retarget({a.p1, a.p2}, a.frames);
}

void StartExtraZoom(Game_Picture& picture, const EffectArgs& a) {
  picture.saved.effects.extraZoom.Retarget({a.p1, a.p2}, a.frames);
}

void StartExtraAngle(Game_Picture& picture, const EffectArgs& a) {
  picture.saved.effects.extraAngle.Retarget({a.p1}, a.frames);
}

void StartExtraOpacity(Game_Picture& picture, const EffectArgs& a) {
  picture.saved.effects.extraOpacity.Retarget({a.p1}, a.frames);
}

void SetMovieSpeed(Game_Picture& picture, const EffectArgs& a) {
  // A positive p1 is a percentage: 150 sets speed 1.5 and plays. Zero or less pauses and records
  // speed 0.
  if (a.p1 > 0) {
    PlatformSetMovieSpeed(picture.live.imageHandle, a.p1 * 0.01);
    PlatformPlayMovie(picture.live.imageHandle, 1, 0);
    picture.saved.movieSpeed = a.p1;
    picture.saved.moviePlaying = 1;
  } else {
    PlatformPauseMovie(picture.live.imageHandle);
    picture.saved.movieSpeed = 0;
    picture.saved.moviePlaying = 0;
  }
}

void SeekMovie(Game_Picture& picture, const EffectArgs& a) {
  PlatformSeekMovie(picture.live.imageHandle, a.p1);
  picture.saved.moviePosition = a.p1;
}

void SetMovieVolume(Game_Picture& picture, const EffectArgs& a) {
  // The product is taken in 64 bits so large values cannot overflow: p1 80 with BGM volume 50
  // gives 40, which is then scaled.
  PlatformSetMovieVolume(picture.live.imageHandle,
                         MovieVolumeScale(static_cast<int32_t>(int64_t{a.p1} * gSystem.bgmVolumePercent / 100)));
  picture.saved.movieVolume = a.p1;
}

// Filter kinds count from the first filter code.
void AddImageFilter(Game_Picture& picture, const EffectArgs& a) {
  // Strings, shapes and movies take no filter. The filter is stored in saved.imageFilters first,
  // so ReapplyImageFilters can rebuild it, and then applied to the image.
  if (picture.saved.isStringPicture || picture.saved.shapeKind >= 0 || picture.live.isMovie) return;
  // Subtracting code 21 gives 0, 1, 2, 3 for codes 21..24 and 5 for code 26, matching the kinds
  // the filter switch reads.
  picture.saved.imageFilters.push_back({a.code - EFFECT_FILTER_HSB_RELATIVE, a.p1, a.p2, a.p3, a.frames});
  picture.ApplyImageFilter(picture.saved.imageFilters.back());
}

// This resets only saved.effects. Image filters and movie state live outside it and stay as they
// are.
void TurnEffectsOff(Game_Picture& picture, const EffectArgs&) { picture.saved.effects = PictureEffects(); }

void DropImageFilters(Game_Picture& picture, const EffectArgs&) { picture.DropImageFilters(); }

struct EffectKind {
  int32_t code;
  void (*start)(Game_Picture& picture, const EffectArgs& args);
};

// The search is linear and the first matching row wins. Several codes share one starter, which
// tells them apart by args.code.
constexpr EffectKind EFFECT_KINDS[] = {
    {EFFECT_FLASH, StartFlash},
    {EFFECT_TINT, StartTint},
    {EFFECT_SHIFT, StartShift},
    {EFFECT_SHAKE, StartShake},
    {EFFECT_SCALE, StartScale},
    {EFFECT_BLINK_V, StartBlink},
    {EFFECT_BLINK_SAW, StartBlink},
    {EFFECT_BEAT, StartBeat},
    {EFFECT_ANIMATE_ONCE, StartAnimation},
    {EFFECT_ANIMATE_LOOP, StartAnimation},
    {EFFECT_ANIMATE_BACK_AND_FORTH, StartAnimation},
    {EFFECT_PIVOT, StartPivot},
    {EFFECT_EXTRA_ZOOM, StartExtraZoom},
    {EFFECT_EXTRA_ANGLE, StartExtraAngle},
    {EFFECT_EXTRA_OPACITY, StartExtraOpacity},
    {EFFECT_PULSE, StartPulse},
    {EFFECT_MOVIE_SPEED, SetMovieSpeed},
    {EFFECT_MOVIE_POSITION, SeekMovie},
    {EFFECT_MOVIE_VOLUME, SetMovieVolume},
    {EFFECT_FILTER_HSB_RELATIVE, AddImageFilter},
    {EFFECT_FILTER_HSB_ABSOLUTE, AddImageFilter},
    {EFFECT_FILTER_BLUR, AddImageFilter},
    {EFFECT_FILTER_INVERT, AddImageFilter},
    {EFFECT_ALL_OFF, TurnEffectsOff},
    {EFFECT_FILTER_LEVELS, AddImageFilter},
    {EFFECT_FILTERS_OFF, DropImageFilters},
};

}  // namespace

void Game_Picture::AddEffect(int32_t code, int32_t p1, int32_t p2, int32_t p3, int32_t frames) {
  // Effect counters count updates, not ticks.
  if (frames > 1) frames /= std::max(gFrameTicks, 1);
  for (const EffectKind& kind : EFFECT_KINDS) {
    if (kind.code != code) continue;
    kind.start(*this, {code, p1, p2, p3, frames, PackEffectColour(p1, p2, p3)});
    return;
  }
}
