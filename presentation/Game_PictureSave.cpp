// One picture's record in a save file. The groups after the first came with
// later save versions; a reader skips every group its file's version does not
// hold. The groups are not in version order: the six location values of
// version 115 come after the version-117 group.
#include <algorithm>
#include <cmath>
#include <limits>

#include "data/SaveFieldReader.h"
#include "data/SaveStream.h"
#include "platform/PlatformImage.h"
#include "presentation/CompiledText.h"
#include "presentation/Game_Picture.h"
#include "presentation/PictureImageCache.h"

namespace {

constexpr int16_t VERSION_EFFECTS = 105;
constexpr int16_t VERSION_FOLLOWS_MAP = 107;
constexpr int16_t VERSION_CORNERS = 114;
constexpr int16_t VERSION_BLINK = 115;
constexpr int16_t VERSION_LOCATIONS = 115;
constexpr int16_t VERSION_BEAT = 116;
constexpr int16_t VERSION_ANIMATION = 117;
constexpr int16_t VERSION_SHAPES = 118;
constexpr int16_t VERSION_NEW_TEXT_CODES = 125;
constexpr int16_t VERSION_PIVOT = 129;
constexpr int16_t VERSION_MOVIE = 135;
constexpr int16_t VERSION_FILTERS = 137;

// Doubles are saved truncated; out-of-range values saturate.
int32_t Truncated(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp(std::trunc(value), static_cast<double>(std::numeric_limits<int32_t>::min()),
                                         static_cast<double>(std::numeric_limits<int32_t>::max())));
}

}  // namespace

bool Game_Picture::SaveState(SaveStream& stream) const {
  stream.WriteInt32(number);
  stream.WriteByte(erasing);
  stream.WriteByte(erased);
  stream.WriteInt16(anchor);
  stream.WriteByte(isStringPicture);
  stream.WriteByte(isFramePicture);
  stream.WriteString16(isStringPicture ? text.sourceText : sourceName);
  for (const int32_t value :
       {Truncated(xTarget), Truncated(yTarget), divisionX, divisionY, patternTarget, opacityTarget, blendTarget,
        changeTimer, changeTotal, Truncated(zoomXTarget), Truncated(zoomYTarget), angleTarget, colorTarget[0],
        colorTarget[1], colorTarget[2], colorStart[0], colorStart[1], colorStart[2]}) {
    stream.WriteInt32(value);
  }
  for (const int32_t value : {tintColor, tintStartColor, tintLeft, tintTotal, shiftX, shiftY, shiftXStart, shiftYStart,
                              shiftLeft, shiftTotal, scaleCenterX, scaleCenterXStart, scaleCenterY, scaleCenterYStart,
                              scaleLeft, scaleTotal, scalePercent, scalePercentStart}) {
    stream.WriteInt32(value);
  }
  stream.WriteByte(followsMap);
  stream.WriteByte(tiledFrame);
  stream.WriteByte(fourCornerMode);
  for (const double corner : cornerXTarget) stream.WriteInt32(Truncated(corner));
  for (const double corner : cornerYTarget) stream.WriteInt32(Truncated(corner));
  for (const int32_t value :
       {blinkColor, blinkPeriod, blinkPhase, blinkMode,     beatZoomX,    beatZoomY, beatPhase,   beatPeriod,
        beatPause,  animFirst,   animLast,   animCountdown, animInterval, animMode,  animCurrent, shownBy[1],
        shownBy[2], shownBy[3],  movedBy[1], movedBy[2],    movedBy[3],   shapeKind, shapeParam,  shapeFilled}) {
    stream.WriteInt32(value);
  }
  for (const int32_t value : {pivotX,           pivotXStart,   pivotY,          pivotYStart,       pivotTotal,
                              pivotLeft,        extraZoomX,    extraZoomXStart, extraZoomY,        extraZoomYStart,
                              extraZoomTotal,   extraZoomLeft, extraAngle,      extraAngleStart,   extraAngleTotal,
                              extraAngleLeft,   pixelExact,    extraOpacity,    extraOpacityStart, extraOpacityTotal,
                              extraOpacityLeft, moviePosition, moviePlaying,    movieLoops,        movieVolume,
                              movieSpeed}) {
    stream.WriteInt32(value);
  }
  stream.WriteInt32(static_cast<int32_t>(imageFilters.size()));
  for (const std::vector<int32_t>& filter : imageFilters) {
    stream.WriteInt32(static_cast<int32_t>(filter.size()));
    for (const int32_t value : filter) stream.WriteInt32(value);
  }
  for (const int32_t value : {useMask, captureSource, cutActive, cutX, cutWidth, cutY, cutHeight}) {
    stream.WriteInt32(value);
  }
  return true;
}

bool Game_Picture::LoadState(SaveStream& stream, bool applyImages) {
  const int16_t version = stream.Version();
  SaveFieldReader read(stream);
  read.Int32(number);
  read.Byte(erasing);
  read.Byte(erased);
  read.Int16(anchor);
  read.Byte(isStringPicture);
  read.Byte(isFramePicture);
  std::string saved;
  read.Text16(saved);
  if (isStringPicture) {
    text.sourceText = version < VERSION_NEW_TEXT_CODES ? UpgradeTextCodes(saved) : saved;
  } else {
    sourceName = saved;
    nameInUse = saved;
  }
  read.Double(xTarget);
  read.Double(yTarget);
  read.Ints({&divisionX, &divisionY});
  if (!read.Ok()) return false;

  if (applyImages && isStringPicture) {
    notReady = 0;
    MeasureTextSize();
    cellWidthStart = cellWidth;
    cellHeightStart = cellHeight;
  } else if (applyImages && !sourceName.empty()) {
    if (isFramePicture && sourceName.starts_with("<")) {
      notReady = 0;
    } else if (isFramePicture) {
      const int32_t savedX = divisionX;
      const int32_t savedY = divisionY;
      if (LoadPictureImage(*this, 3, 3, sourceName)) notReady = 0;
      divisionX = savedX;
      divisionY = savedY;
    } else if (LoadPictureImage(*this, divisionX, divisionY, sourceName)) {
      notReady = 0;
      PlatformGetImageSize(imageHandle, &cellWidthStart, &cellHeightStart);
    }
  }

  read.Ints({&patternTarget, &opacityTarget, &blendTarget, &changeTimer, &changeTotal});
  read.Double(zoomXTarget);
  read.Double(zoomYTarget);
  read.Ints({&angleTarget, &colorTarget[0], &colorTarget[1], &colorTarget[2], &colorStart[0], &colorStart[1],
             &colorStart[2]});
  if (version >= VERSION_EFFECTS) {
    read.Ints({&tintColor, &tintStartColor, &tintLeft, &tintTotal, &shiftX, &shiftY, &shiftXStart, &shiftYStart,
               &shiftLeft, &shiftTotal, &scaleCenterX, &scaleCenterXStart, &scaleCenterY, &scaleCenterYStart,
               &scaleLeft, &scaleTotal, &scalePercent, &scalePercentStart});
  }
  if (version >= VERSION_FOLLOWS_MAP) read.Byte(followsMap);
  if (version >= VERSION_CORNERS) {
    read.Byte(tiledFrame);
    read.Byte(fourCornerMode);
    for (double& corner : cornerXTarget) read.Double(corner);
    for (double& corner : cornerYTarget) read.Double(corner);
  }
  if (version >= VERSION_BLINK) read.Ints({&blinkColor, &blinkPeriod, &blinkPhase, &blinkMode});
  if (version >= VERSION_BEAT) read.Ints({&beatZoomX, &beatZoomY, &beatPhase, &beatPeriod, &beatPause});
  if (version >= VERSION_ANIMATION) {
    read.Ints({&animFirst, &animLast, &animCountdown, &animInterval, &animMode, &animCurrent});
  }
  if (version >= VERSION_LOCATIONS) {
    read.Ints({&shownBy[1], &shownBy[2], &shownBy[3], &movedBy[1], &movedBy[2], &movedBy[3]});
  }
  if (version >= VERSION_SHAPES) read.Ints({&shapeKind, &shapeParam, &shapeFilled});
  if (version >= VERSION_PIVOT) {
    read.Ints({&pivotX,          &pivotXStart,   &pivotY,          &pivotYStart,       &pivotTotal,
               &pivotLeft,       &extraZoomX,    &extraZoomXStart, &extraZoomY,        &extraZoomYStart,
               &extraZoomTotal,  &extraZoomLeft, &extraAngle,      &extraAngleStart,   &extraAngleTotal,
               &extraAngleLeft,  &pixelExact,    &extraOpacity,    &extraOpacityStart, &extraOpacityTotal,
               &extraOpacityLeft});
  }
  if (version >= VERSION_MOVIE) {
    read.Ints({&moviePosition, &moviePlaying, &movieLoops, &movieVolume, &movieSpeed});
    movieRestorePending = 1;
  }
  if (version >= VERSION_FILTERS) {
    int32_t filterCount = 0;
    if (read.Count(filterCount)) imageFilters.assign(static_cast<size_t>(filterCount), {});
    for (std::vector<int32_t>& filter : imageFilters) {
      int32_t valueCount = 0;
      if (!read.Count(valueCount)) break;
      filter.assign(static_cast<size_t>(valueCount), 0);
      for (int32_t& value : filter) read.Int32(value);
    }
    read.Ints({&useMask, &captureSource, &cutActive, &cutX, &cutWidth, &cutY, &cutHeight});
  }
  if (!read.Ok()) return false;

  if (cutActive) {
    cellWidth = std::min(cutWidth, cellWidth);
    cellHeight = std::min(cutHeight, cellHeight);
  }
  // Captures do not survive a load, nor pictures without a source.
  if ((!isStringPicture && sourceName.empty()) || captureSource >= PICTURE_CAPTURE_MAP) {
    Release();
  } else if (applyImages && !notReady) {
    // Each filter as it was applied before the save.
    ReapplyImageFilters();
  }
  return true;
}
