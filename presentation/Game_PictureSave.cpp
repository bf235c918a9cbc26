// One picture's record in a save file. The groups after the first came with
// later save versions; a reader skips every group its file's version does not
// hold. The groups are not in version order: the six location values of
// version 115 come after the version-117 group.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "data/SaveFieldReader.h"
#include "data/SaveStream.h"
#include "data/SaveVersions.h"
#include "platform/PlatformImage.h"
#include "presentation/CompiledText.h"
#include "presentation/Game_Picture.h"
#include "presentation/PictureImageCache.h"

namespace {

// Doubles are saved truncated; out-of-range values saturate.
int32_t Truncated(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp(std::trunc(value), static_cast<double>(std::numeric_limits<int32_t>::min()),
                                         static_cast<double>(std::numeric_limits<int32_t>::max())));
}

// The groups of whole numbers, listed once for the writer and the reader
// (for a const picture they list const fields).
template <typename Picture>
auto EffectFields(Picture& p) {
  auto& e = p.effects;
  return std::array{&e.tint.target[0],
                    &e.tint.start[0],
                    &e.tint.left,
                    &e.tint.total,
                    &e.shift.target[0],
                    &e.shift.target[1],
                    &e.shift.start[0],
                    &e.shift.start[1],
                    &e.shift.left,
                    &e.shift.total,
                    &e.scale.target[PICTURE_SCALE_CENTRE_X],
                    &e.scale.start[PICTURE_SCALE_CENTRE_X],
                    &e.scale.target[PICTURE_SCALE_CENTRE_Y],
                    &e.scale.start[PICTURE_SCALE_CENTRE_Y],
                    &e.scale.left,
                    &e.scale.total,
                    &e.scale.target[PICTURE_SCALE_PERCENT],
                    &e.scale.start[PICTURE_SCALE_PERCENT]};
}

template <typename Picture>
auto BlinkFields(Picture& p) {
  auto& blink = p.effects.blink;
  return std::array{&blink.color, &blink.period, &blink.phase, &blink.mode};
}

template <typename Picture>
auto BeatFields(Picture& p) {
  auto& beat = p.effects.beat;
  return std::array{&beat.zoomX, &beat.zoomY, &beat.phase, &beat.period, &beat.pause};
}

template <typename Picture>
auto AnimationFields(Picture& p) {
  auto& a = p.effects.animation;
  return std::array{&a.first, &a.last, &a.countdown, &a.interval, &a.mode, &a.current};
}

template <typename Picture>
auto LocationFields(Picture& p) {
  return std::array{&p.shownBy[1], &p.shownBy[2], &p.shownBy[3], &p.movedBy[1], &p.movedBy[2], &p.movedBy[3]};
}

template <typename Picture>
auto ShapeFields(Picture& p) {
  return std::array{&p.shapeKind, &p.shapeParam, &p.shapeFilled};
}

// The pixel-exact flag sits among the extra effects.
template <typename Picture>
auto PivotFields(Picture& p) {
  auto& e = p.effects;
  return std::array{&e.pivot.target[0],       &e.pivot.start[0],      &e.pivot.target[1],
                    &e.pivot.start[1],        &e.pivot.total,         &e.pivot.left,
                    &e.extraZoom.target[0],   &e.extraZoom.start[0],  &e.extraZoom.target[1],
                    &e.extraZoom.start[1],    &e.extraZoom.total,     &e.extraZoom.left,
                    &e.extraAngle.target[0],  &e.extraAngle.start[0], &e.extraAngle.total,
                    &e.extraAngle.left,       &p.pixelExact,          &e.extraOpacity.target[0],
                    &e.extraOpacity.start[0], &e.extraOpacity.total,  &e.extraOpacity.left};
}

template <typename Picture>
auto MovieFields(Picture& p) {
  return std::array{&p.moviePosition, &p.moviePlaying, &p.movieLoops, &p.movieVolume, &p.movieSpeed};
}

template <typename Picture>
auto CutFields(Picture& p) {
  return std::array{&p.useMask, &p.captureSource, &p.cutActive, &p.cutX, &p.cutWidth, &p.cutY, &p.cutHeight};
}

template <size_t N>
void WriteFields(SaveStream& stream, const std::array<const int32_t*, N>& fields) {
  for (const int32_t* field : fields) stream.WriteInt32(*field);
}

template <size_t N>
void ReadFields(SaveFieldReader& read, const std::array<int32_t*, N>& fields) {
  for (int32_t* field : fields) read.Int32(*field);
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
       {Truncated(x.target), Truncated(y.target), divisionX, divisionY, pattern.target, opacity.target, blend.target,
        changeTimer, changeTotal, Truncated(zoomX.target), Truncated(zoomY.target), angle.target, color.target[0],
        color.target[1], color.target[2], color.start[0], color.start[1], color.start[2]}) {
    stream.WriteInt32(value);
  }
  WriteFields(stream, EffectFields(*this));
  stream.WriteByte(followsMap);
  stream.WriteByte(tiledFrame);
  stream.WriteByte(fourCornerMode);
  for (const double corner : cornerX.target) stream.WriteInt32(Truncated(corner));
  for (const double corner : cornerY.target) stream.WriteInt32(Truncated(corner));
  WriteFields(stream, BlinkFields(*this));
  WriteFields(stream, BeatFields(*this));
  WriteFields(stream, AnimationFields(*this));
  WriteFields(stream, LocationFields(*this));
  WriteFields(stream, ShapeFields(*this));
  WriteFields(stream, PivotFields(*this));
  WriteFields(stream, MovieFields(*this));
  stream.WriteInt32(static_cast<int32_t>(imageFilters.size()));
  for (const std::vector<int32_t>& filter : imageFilters) {
    stream.WriteInt32(static_cast<int32_t>(filter.size()));
    for (const int32_t value : filter) stream.WriteInt32(value);
  }
  WriteFields(stream, CutFields(*this));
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
    text.sourceText = version < SAVE_VERSION_NEW_TEXT_CODES ? UpgradeTextCodes(saved) : saved;
  } else {
    sourceName = saved;
    nameInUse = saved;
  }
  read.Double(x.target);
  read.Double(y.target);
  read.Ints({&divisionX, &divisionY});
  if (!read.Ok()) return false;

  if (applyImages && isStringPicture) {
    notReady = 0;
    MeasureTextSize();
    cellWidth.Settle();
    cellHeight.Settle();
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
      PlatformGetImageSize(imageHandle, &cellWidth.start, &cellHeight.start);
    }
  }

  read.Ints({&pattern.target, &opacity.target, &blend.target, &changeTimer, &changeTotal});
  read.Double(zoomX.target);
  read.Double(zoomY.target);
  read.Ints({&angle.target, &color.target[0], &color.target[1], &color.target[2], &color.start[0], &color.start[1],
             &color.start[2]});
  if (version >= SAVE_VERSION_PICTURE_EFFECTS) ReadFields(read, EffectFields(*this));
  if (version >= SAVE_VERSION_PICTURE_FOLLOWS_MAP) read.Byte(followsMap);
  if (version >= SAVE_VERSION_PICTURE_CORNERS) {
    read.Byte(tiledFrame);
    read.Byte(fourCornerMode);
    for (double& corner : cornerX.target) read.Double(corner);
    for (double& corner : cornerY.target) read.Double(corner);
  }
  if (version >= SAVE_VERSION_PICTURE_BLINK) ReadFields(read, BlinkFields(*this));
  if (version >= SAVE_VERSION_PICTURE_BEAT) ReadFields(read, BeatFields(*this));
  if (version >= SAVE_VERSION_PICTURE_ANIMATION) ReadFields(read, AnimationFields(*this));
  if (version >= SAVE_VERSION_PICTURE_LOCATIONS) ReadFields(read, LocationFields(*this));
  if (version >= SAVE_VERSION_PICTURE_SHAPES) ReadFields(read, ShapeFields(*this));
  if (version >= SAVE_VERSION_PICTURE_PIVOT) ReadFields(read, PivotFields(*this));
  if (version >= SAVE_VERSION_PICTURE_MOVIE) {
    ReadFields(read, MovieFields(*this));
    movieRestorePending = 1;
  }
  if (version >= SAVE_VERSION_PICTURE_FILTERS) {
    int32_t filterCount = 0;
    if (read.Count(filterCount)) imageFilters.assign(static_cast<size_t>(filterCount), {});
    for (std::vector<int32_t>& filter : imageFilters) {
      int32_t valueCount = 0;
      if (!read.Count(valueCount)) break;
      filter.assign(static_cast<size_t>(valueCount), 0);
      for (int32_t& value : filter) read.Int32(value);
    }
    ReadFields(read, CutFields(*this));
  }
  if (!read.Ok()) return false;

  if (cutActive) {
    cellWidth.target = std::min(cutWidth, cellWidth.target);
    cellHeight.target = std::min(cutHeight, cellHeight.target);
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
