// Picture effects started by the effect command, and the image filters,
// which work on a private copy of the picture's image so that other pictures
// showing the same file keep it unfiltered.
#include <algorithm>
#include <cmath>

#include "core/Game_System.h"
#include "core/Globals.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformMovie.h"
#include "presentation/Game_Picture.h"
#include "presentation/PictureImageCache.h"

namespace {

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
  EFFECT_ANIMATE_BACK_AND_FORTH = 10,
  EFFECT_PIVOT = 11,
  EFFECT_EXTRA_ZOOM = 12,
  EFFECT_EXTRA_ANGLE = 13,
  EFFECT_EXTRA_OPACITY = 14,
  EFFECT_PULSE = 17,
  EFFECT_MOVIE_SPEED = 18,
  EFFECT_MOVIE_POSITION = 19,
  EFFECT_MOVIE_VOLUME = 20,
  EFFECT_FILTER_FIRST = 21,
  EFFECT_FILTER_LAST = 24,
  EFFECT_ALL_OFF = 25,
  EFFECT_FILTER_LEVELS = 26,
  EFFECT_FILTERS_OFF = 27,
};

enum ImageFilterKind : int32_t {
  FILTER_HSB_RELATIVE = 0,
  FILTER_HSB_ABSOLUTE = 1,
  FILTER_BLUR = 2,
  FILTER_INVERT = 3,
  FILTER_LEVELS = 5,
};

// Three percentages as a colour code, each halved and limited to 0..200.
int32_t PackEffectColour(int32_t r, int32_t g, int32_t b) {
  auto channel = [](int32_t p) { return std::clamp(p / 2, -100, 100) + 100; };
  return channel(r) << 16 | channel(g) << 8 | channel(b);
}

// A counted change heads for its new target from the value drawn now.
void Retarget(int32_t& value, int32_t& start, int32_t target, int32_t left, int32_t total) {
  start = CountedEffectValue(value, start, left, total);
  value = target;
}

}  // namespace

void Game_Picture::AddEffect(int32_t code, int32_t p1, int32_t p2, int32_t p3, int32_t frames) {
  // Effect counters count updates, not ticks.
  if (frames > 1) frames /= std::max(gFrameTicks, 1);
  const int32_t colour = PackEffectColour(p1, p2, p3);
  switch (code) {
    case EFFECT_FLASH:
      colorFlashCode = colour;
      colorFlashTotal = colorFlashLeft = frames;
      break;
    case EFFECT_TINT: {
      int32_t channels[3];
      for (int c = 0; c < 3; ++c) {
        const int shift = 8 * (2 - c);
        const int32_t target = c == 0 ? tintColor / 65536 : (tintColor >> shift) & 0xFF;
        const int32_t start = c == 0 ? tintStartColor / 65536 : (tintStartColor >> shift) & 0xFF;
        channels[c] = std::clamp(CountedEffectValue(target, start, tintLeft, tintTotal), 0, 200);
      }
      tintStartColor = channels[0] << 16 | channels[1] << 8 | channels[2];
      tintColor = colour;
      tintTotal = tintLeft = frames;
      break;
    }
    case EFFECT_SHIFT:
      Retarget(shiftX, shiftXStart, p1, shiftLeft, shiftTotal);
      Retarget(shiftY, shiftYStart, p2, shiftLeft, shiftTotal);
      shiftTotal = shiftLeft = frames;
      break;
    case EFFECT_SHAKE:
      shakeX = p1;
      shakeY = p2;
      shakeCount = p3;
      shakePeriod = std::max(frames, 1);
      shakePhase = 2 * shakePeriod;
      break;
    case EFFECT_SCALE: {
      const int32_t q = CountedEffectValue(scalePercent, scalePercentStart, scaleLeft, scaleTotal);
      if (q == 100) {
        scaleCenterXStart = p1;
        scaleCenterYStart = p2;
      } else {
        scaleCenterXStart = CountedEffectValue(scaleCenterX, scaleCenterXStart, scaleLeft, scaleTotal);
        scaleCenterYStart = CountedEffectValue(scaleCenterY, scaleCenterYStart, scaleLeft, scaleTotal);
      }
      scalePercentStart = q;
      scaleCenterX = p1;
      scaleCenterY = p2;
      scalePercent = p3;
      scaleTotal = scaleLeft = frames;
      break;
    }
    case EFFECT_BLINK_V:
    case EFFECT_BLINK_SAW:
      blinkColor = colour;
      blinkPeriod = frames;
      blinkPhase = 0;
      blinkMode = code == EFFECT_BLINK_V ? 0 : 1;
      break;
    case EFFECT_BEAT:
      beatZoomX = p1;
      beatZoomY = p2;
      beatPause = p3;
      beatPeriod = frames;
      beatPhase = 2 * frames;
      break;
    case EFFECT_ANIMATE_ONCE:
    case EFFECT_ANIMATE_ONCE + 1:
    case EFFECT_ANIMATE_BACK_AND_FORTH:
      animFirst = animCurrent = p1;
      animLast = p2;
      animCountdown = animInterval = frames;
      animMode = code - EFFECT_ANIMATE_ONCE;
      break;
    case EFFECT_PIVOT:
      Retarget(pivotX, pivotXStart, p1, pivotLeft, pivotTotal);
      Retarget(pivotY, pivotYStart, p2, pivotLeft, pivotTotal);
      pivotTotal = pivotLeft = frames;
      break;
    case EFFECT_EXTRA_ZOOM:
      Retarget(extraZoomX, extraZoomXStart, p1, extraZoomLeft, extraZoomTotal);
      Retarget(extraZoomY, extraZoomYStart, p2, extraZoomLeft, extraZoomTotal);
      extraZoomTotal = extraZoomLeft = frames;
      break;
    case EFFECT_EXTRA_ANGLE:
      Retarget(extraAngle, extraAngleStart, p1, extraAngleLeft, extraAngleTotal);
      extraAngleTotal = extraAngleLeft = frames;
      break;
    case EFFECT_EXTRA_OPACITY:
      Retarget(extraOpacity, extraOpacityStart, p1, extraOpacityLeft, extraOpacityTotal);
      extraOpacityTotal = extraOpacityLeft = frames;
      break;
    case EFFECT_PULSE:
      pulseColor = colour;
      pulseTotal = pulseLeft = frames;
      break;
    case EFFECT_MOVIE_SPEED:
      if (p1 > 0) {
        PlatformSetMovieSpeed(imageHandle, p1 * 0.01);
        PlatformPlayMovie(imageHandle, 1, 0);
        movieSpeed = p1;
        moviePlaying = 1;
      } else {
        PlatformPauseMovie(imageHandle);
        movieSpeed = 0;
        moviePlaying = 0;
      }
      break;
    case EFFECT_MOVIE_POSITION:
      PlatformSeekMovie(imageHandle, p1);
      moviePosition = p1;
      break;
    case EFFECT_MOVIE_VOLUME:
      PlatformSetMovieVolume(imageHandle,
                             MovieVolumeScale(static_cast<int32_t>(int64_t{p1} * gSystem.bgmVolumePercent / 100)));
      movieVolume = p1;
      break;
    case EFFECT_FILTER_FIRST:
    case EFFECT_FILTER_FIRST + 1:
    case EFFECT_FILTER_FIRST + 2:
    case EFFECT_FILTER_LAST:
    case EFFECT_FILTER_LEVELS:
      if (isStringPicture || shapeKind >= 0 || isMovie) break;
      imageFilters.push_back({code - EFFECT_FILTER_FIRST, p1, p2, p3, frames});
      ApplyImageFilter(imageFilters.back());
      break;
    case EFFECT_ALL_OFF: {
      const Game_PictureFields defaults;
      colorFlashCode = defaults.colorFlashCode, colorFlashTotal = 0, colorFlashLeft = 0;
      pulseColor = defaults.pulseColor, pulseTotal = 0, pulseLeft = 0;
      tintColor = tintStartColor = PICTURE_COLOR_NORMAL, tintTotal = 0, tintLeft = 0;
      shiftX = shiftXStart = shiftY = shiftYStart = shiftTotal = shiftLeft = 0;
      shakeX = shakeY = shakeCount = shakePeriod = shakePhase = 0;
      scaleCenterX = scaleCenterXStart = scaleCenterY = scaleCenterYStart = 0;
      scalePercent = scalePercentStart = 100, scaleTotal = scaleLeft = 0;
      blinkColor = blinkPeriod = blinkPhase = blinkMode = 0;
      beatZoomX = beatZoomY = beatPhase = beatPeriod = beatPause = 0;
      animFirst = animLast = animCountdown = animInterval = animMode = animCurrent = 0;
      pivotX = pivotXStart = pivotY = pivotYStart = pivotTotal = pivotLeft = 0;
      extraZoomX = extraZoomXStart = extraZoomY = extraZoomYStart = 100;
      extraZoomTotal = extraZoomLeft = 0;
      extraAngle = extraAngleStart = extraAngleTotal = extraAngleLeft = 0;
      extraOpacity = extraOpacityStart = extraOpacityTotal = extraOpacityLeft = 0;
      extraZoomActive = extraAngleOpacityActive = pivotActive = 0;
      break;
    }
    case EFFECT_FILTERS_OFF:
      DropFilterCopy();
      imageFilters.clear();
      if (patternHandles.empty()) DeriveCells();
      break;
    default: break;
  }
}

void Game_Picture::DeriveCells() {
  patternHandles.clear();
  for (int32_t y = 0; y < divisionY; ++y) {
    for (int32_t x = 0; x < divisionX; ++x) {
      patternHandles.push_back(PlatformDeriveImage(x * cellWidth, y * cellHeight, cellWidth, cellHeight, imageHandle));
    }
  }
}

// The filter copy is an image of this picture alone, drawn from the shared
// one; its cells are derived from it, so every cell shows the filtered image.
// The shared cells are kept aside, never deleted: other pictures draw them.
void Game_Picture::PrepareFilterCopy() {
  if (filterCopyHandle != -1) return;
  int32_t acrossCells = isFramePicture ? 3 : divisionX;
  int32_t downCells = isFramePicture ? 3 : divisionY;
  if (static_cast<int64_t>(acrossCells) * downCells != static_cast<int64_t>(patternHandles.size())) {
    // The loader kept one cell (a division larger than the image).
    acrossCells = downCells = 1;
  }
  const int32_t withAlpha = captureSource >= PICTURE_CAPTURE_MAP ? 0 : 1;
  const int32_t copy = PlatformMakeScreenImage(cellWidth * acrossCells, cellHeight * downCells, withAlpha);
  if (copy == -1) return;
  const int32_t target = PlatformGetDrawScreen();
  PlatformSetDrawScreen(copy);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformSetDrawBright(255, 255, 255);
  PlatformDrawImage(0, 0, imageHandle, 1);
  PlatformSetDrawScreen(target);
  unfilteredHandle = imageHandle;
  unfilteredPatterns = patternHandles;
  imageHandle = filterCopyHandle = copy;
  const int32_t savedX = divisionX;
  const int32_t savedY = divisionY;
  divisionX = acrossCells;
  divisionY = downCells;
  DeriveCells();
  divisionX = savedX;
  divisionY = savedY;
}

void Game_Picture::ApplyImageFilter(const std::vector<int32_t>& filter) {
  if (isStringPicture || shapeKind >= 0 || filter.empty()) return;
  PrepareFilterCopy();
  if (filterCopyHandle == -1) return;
  auto value = [&](size_t i) { return i < filter.size() ? filter[i] : 0; };
  const int32_t first = value(1), second = value(2), third = value(3), fourth = value(4);
  switch (filter[0]) {
    case FILTER_HSB_RELATIVE:
      PlatformFilterImage(imageHandle, IMAGE_FILTER_HSB, 0, (first % 360 + 180) % 360 - 180, second, third);
      break;
    case FILTER_HSB_ABSOLUTE: PlatformFilterImage(imageHandle, IMAGE_FILTER_HSB, 1, first, second, third); break;
    case FILTER_BLUR: {
      const int32_t width = first <= 7 ? 8 : first <= 11 ? 16 : 32;
      const int32_t strength = std::clamp(first, 0, 16) * (first + 1) * 10;
      PlatformFilterImage(imageHandle, IMAGE_FILTER_GAUSS, width, strength);
      break;
    }
    case FILTER_INVERT: PlatformFilterImage(imageHandle, IMAGE_FILTER_INVERT); break;
    case FILTER_LEVELS:
      PlatformFilterImage(imageHandle, IMAGE_FILTER_LEVEL, std::clamp(first, 0, 255), std::clamp(second, 0, 255), 100,
                          std::clamp(third, 0, 255), std::clamp(fourth, 0, 255));
      break;
    default: break;
  }
}

void Game_Picture::ReapplyImageFilters() {
  const std::vector<std::vector<int32_t>> filters = imageFilters;
  for (const std::vector<int32_t>& filter : filters) ApplyImageFilter(filter);
}
