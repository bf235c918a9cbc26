// One picture's record in a save file. The groups after the first came with
// later save versions; a reader skips every group its file's version does not
// hold. The groups are not in version order: the six location values of
// version 115 come after the version-117 group.
#include <algorithm>
#include <array>

#include "data/SaveFieldReader.h"
#include "data/SaveStream.h"
#include "data/SaveVersions.h"
#include "platform/Saturating.h"
#include "presentation/CompiledText.h"
#include "presentation/Game_Picture.h"
#include "presentation/PictureImageCache.h"

namespace {

// The main change's timer once the change has run out (the update ends it
// at -1).
constexpr int32_t PICTURE_TIMER_ENDED = -1;

// The groups of whole numbers, listed once for the writer and the reader
// (for a const record they list const fields).
template <typename Record>
auto EffectFields(Record& p) {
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

template <typename Record>
auto BlinkFields(Record& p) {
  auto& blink = p.effects.blink;
  return std::array{&blink.color, &blink.period, &blink.phase, &blink.mode};
}

template <typename Record>
auto BeatFields(Record& p) {
  auto& beat = p.effects.beat;
  return std::array{&beat.zoomX, &beat.zoomY, &beat.phase, &beat.period, &beat.pause};
}

template <typename Record>
auto AnimationFields(Record& p) {
  auto& a = p.effects.animation;
  return std::array{&a.first, &a.last, &a.countdown, &a.interval, &a.mode, &a.current};
}

template <typename Record>
auto LocationFields(Record& p) {
  return std::array{&p.shownBy[1], &p.shownBy[2], &p.shownBy[3], &p.movedBy[1], &p.movedBy[2], &p.movedBy[3]};
}

template <typename Record>
auto ShapeFields(Record& p) {
  return std::array{&p.shapeKind, &p.shapeParam, &p.shapeFilled};
}

// The pixel-exact flag sits among the extra effects.
template <typename Record>
auto PivotFields(Record& p) {
  auto& e = p.effects;
  return std::array{&e.pivot.target[0],       &e.pivot.start[0],      &e.pivot.target[1],
                    &e.pivot.start[1],        &e.pivot.total,         &e.pivot.left,
                    &e.extraZoom.target[0],   &e.extraZoom.start[0],  &e.extraZoom.target[1],
                    &e.extraZoom.start[1],    &e.extraZoom.total,     &e.extraZoom.left,
                    &e.extraAngle.target[0],  &e.extraAngle.start[0], &e.extraAngle.total,
                    &e.extraAngle.left,       &p.pixelExact,          &e.extraOpacity.target[0],
                    &e.extraOpacity.start[0], &e.extraOpacity.total,  &e.extraOpacity.left};
}

template <typename Record>
auto MovieFields(Record& p) {
  return std::array{&p.moviePosition, &p.moviePlaying, &p.movieLoops, &p.movieVolume, &p.movieSpeed};
}

template <typename Record>
auto CutFields(Record& p) {
  return std::array{&p.useMask, &p.captureSource, &p.cutActive, &p.cutX, &p.cutWidth, &p.cutY, &p.cutHeight};
}

// A save copied from elsewhere may hold values the program never sets; each
// such value is held to the range the program keeps it in, so that the
// updates and the draw only meet values they can work with: the main
// change's timer, every counted effect's count, the blink's and the beat's
// phases and the animation's countdown as HeldSavedCount holds them (each
// within its cycle or interval), the colours within what a colour code
// gives, a running animation's pattern between its first and last.
void HoldLoadedValues(Game_PictureRecord& saved) {
  saved.changeTimer = HeldSavedCount(saved.changeTimer, saved.changeTotal, PICTURE_TIMER_ENDED);
  PictureEffects& e = saved.effects;
  for (CountedChange<1>* change : {&e.tint, &e.extraAngle, &e.extraOpacity}) change->HoldSavedCount();
  for (CountedChange<2>* change : {&e.shift, &e.pivot, &e.extraZoom}) change->HoldSavedCount();
  e.scale.HoldSavedCount();
  e.blink.HoldSavedPhase();
  e.beat.HoldSavedPhase();
  e.animation.HoldSavedCountdown();
  const int32_t colorMin = PictureColorOffset(ColorCodeChannel(INT32_MIN, 0));
  const int32_t colorMax = PictureColorOffset(ColorCodeChannel(INT32_MAX, 0));
  for (std::array<int32_t, 3>* color : {&saved.color.target, &saved.color.start}) {
    for (int32_t& channel : *color) channel = std::clamp(channel, colorMin, colorMax);
  }
  PictureAnimation& animation = e.animation;
  if (animation.interval < 1) return;
  animation.current = std::clamp(animation.current, std::min(animation.first, animation.last),
                                 std::max(animation.first, animation.last));
}

// The save keeps the main change's targets and timer but not its starts: a
// change caught mid-way goes on at its targets for the frames it has left,
// not from the defaults (the corner (0, 0), transparent). The colour's and
// the effects' starts are saved and stay as read.
void SettleUnsavedStarts(Game_PictureRecord& saved) {
  saved.x.Settle();
  saved.y.Settle();
  saved.pattern.Settle();
  saved.opacity.Settle();
  saved.blend.Settle();
  saved.angle.Settle();
  saved.cellWidth.Settle();
  saved.cellHeight.Settle();
  saved.zoomX.Settle();
  saved.zoomY.Settle();
  saved.cornerX.Settle();
  saved.cornerY.Settle();
  saved.previousAnchor = saved.anchor;
}

// The counters among a record's fields: the steps of each update run them
// toward an end.
SavedFieldRole RoleOf(const Game_PictureRecord& p, const int32_t* field) {
  const PictureEffects& e = p.effects;
  for (const int32_t* counter :
       {&p.changeTimer, &e.tint.left, &e.shift.left, &e.scale.left, &e.pivot.left, &e.extraZoom.left,
        &e.extraAngle.left, &e.extraOpacity.left, &e.blink.phase, &e.beat.phase, &e.animation.countdown}) {
    if (field == counter) return SAVED_FIELD_COUNTER;
  }
  return SAVED_FIELD_VALUE;
}

template <size_t N>
void WriteFields(SaveStream& stream, const Game_PictureRecord& p, const std::array<const int32_t*, N>& fields,
                 WriteSite site = {}) {
  for (const int32_t* field : fields) stream.WriteInt32(*field, {RoleOf(p, field), site.file, site.line});
}

template <size_t N>
void ReadFields(SaveFieldReader& read, const std::array<int32_t*, N>& fields) {
  for (int32_t* field : fields) read.Int32(*field);
}

}  // namespace

// Doubles are saved truncated; out-of-range values saturate.
bool Game_Picture::SaveState(SaveStream& stream) const {
  stream.WriteInt32(saved.number);
  stream.WriteByte(saved.erasing);
  stream.WriteByte(saved.erased);
  stream.WriteInt16(saved.anchor);
  stream.WriteByte(saved.isStringPicture);
  stream.WriteByte(saved.isFramePicture);
  stream.WriteString16(saved.isStringPicture ? saved.stringText : saved.sourceName);
  for (const int32_t value : {SaturateToInt32(saved.x.target), SaturateToInt32(saved.y.target), saved.divisionX,
                              saved.divisionY, saved.pattern.target, saved.opacity.target, saved.blend.target}) {
    stream.WriteInt32(value);
  }
  stream.WriteInt32(saved.changeTimer, SAVED_FIELD_COUNTER);
  for (const int32_t value :
       {saved.changeTotal, SaturateToInt32(saved.zoomX.target), SaturateToInt32(saved.zoomY.target), saved.angle.target,
        saved.color.target[0], saved.color.target[1], saved.color.target[2], saved.color.start[0], saved.color.start[1],
        saved.color.start[2]}) {
    stream.WriteInt32(value);
  }
  WriteFields(stream, saved, EffectFields(saved));
  stream.WriteByte(saved.followsMap);
  stream.WriteByte(saved.tiledFrame);
  stream.WriteByte(saved.fourCornerMode);
  for (const double corner : saved.cornerX.target) stream.WriteInt32(SaturateToInt32(corner));
  for (const double corner : saved.cornerY.target) stream.WriteInt32(SaturateToInt32(corner));
  WriteFields(stream, saved, BlinkFields(saved));
  WriteFields(stream, saved, BeatFields(saved));
  WriteFields(stream, saved, AnimationFields(saved));
  WriteFields(stream, saved, LocationFields(saved));
  WriteFields(stream, saved, ShapeFields(saved));
  WriteFields(stream, saved, PivotFields(saved));
  WriteFields(stream, saved, MovieFields(saved));
  stream.WriteInt32(static_cast<int32_t>(saved.imageFilters.size()));
  for (const std::vector<int32_t>& filter : saved.imageFilters) {
    stream.WriteInt32(static_cast<int32_t>(filter.size()));
    for (const int32_t value : filter) stream.WriteInt32(value);
  }
  WriteFields(stream, saved, CutFields(saved));
  return true;
}

bool Game_Picture::LoadState(SaveStream& stream, bool applyImages) {
  const int16_t version = stream.Version();
  SaveFieldReader read(stream);
  read.Int32(saved.number);
  read.Byte(saved.erasing);
  read.Byte(saved.erased);
  read.Int16(saved.anchor);
  read.Byte(saved.isStringPicture);
  read.Byte(saved.isFramePicture);
  std::string savedText;
  read.Text16(savedText);
  if (saved.isStringPicture) {
    saved.stringText = version < SAVE_VERSION_NEW_TEXT_CODES ? UpgradeTextCodes(savedText) : savedText;
    live.text.sourceText = saved.stringText;
  } else {
    saved.sourceName = savedText;
    live.nameInUse = savedText;
  }
  read.Double(saved.x.target);
  read.Double(saved.y.target);
  read.Ints({&saved.divisionX, &saved.divisionY});
  if (!read.Ok()) return false;

  if (applyImages && saved.isStringPicture) {
    saved.notReady = 0;
    MeasureTextSize();
  } else if (applyImages && !saved.sourceName.empty()) {
    if (saved.isFramePicture && saved.sourceName.starts_with("<")) {
      saved.notReady = 0;
    } else if (saved.isFramePicture) {
      const int32_t savedX = saved.divisionX;
      const int32_t savedY = saved.divisionY;
      if (LoadPictureImage(*this, 3, 3, saved.sourceName)) saved.notReady = 0;
      saved.divisionX = savedX;
      saved.divisionY = savedY;
    } else if (LoadPictureImage(*this, saved.divisionX, saved.divisionY, saved.sourceName)) {
      saved.notReady = 0;
    }
  }

  read.Ints(
      {&saved.pattern.target, &saved.opacity.target, &saved.blend.target, &saved.changeTimer, &saved.changeTotal});
  read.Double(saved.zoomX.target);
  read.Double(saved.zoomY.target);
  read.Ints({&saved.angle.target, &saved.color.target[0], &saved.color.target[1], &saved.color.target[2],
             &saved.color.start[0], &saved.color.start[1], &saved.color.start[2]});
  if (version >= SAVE_VERSION_PICTURE_EFFECTS) ReadFields(read, EffectFields(saved));
  if (version >= SAVE_VERSION_PICTURE_FOLLOWS_MAP) read.Byte(saved.followsMap);
  if (version >= SAVE_VERSION_PICTURE_CORNERS) {
    read.Byte(saved.tiledFrame);
    read.Byte(saved.fourCornerMode);
    for (double& corner : saved.cornerX.target) read.Double(corner);
    for (double& corner : saved.cornerY.target) read.Double(corner);
  }
  if (version >= SAVE_VERSION_PICTURE_BLINK) ReadFields(read, BlinkFields(saved));
  if (version >= SAVE_VERSION_PICTURE_BEAT) ReadFields(read, BeatFields(saved));
  if (version >= SAVE_VERSION_PICTURE_ANIMATION) ReadFields(read, AnimationFields(saved));
  if (version >= SAVE_VERSION_PICTURE_LOCATIONS) ReadFields(read, LocationFields(saved));
  if (version >= SAVE_VERSION_PICTURE_SHAPES) ReadFields(read, ShapeFields(saved));
  if (version >= SAVE_VERSION_PICTURE_PIVOT) ReadFields(read, PivotFields(saved));
  if (version >= SAVE_VERSION_PICTURE_MOVIE) {
    ReadFields(read, MovieFields(saved));
    live.movieRestorePending = 1;
  }
  if (version >= SAVE_VERSION_PICTURE_FILTERS) {
    int32_t filterCount = 0;
    if (read.Count(filterCount)) saved.imageFilters.assign(static_cast<size_t>(filterCount), {});
    for (std::vector<int32_t>& filter : saved.imageFilters) {
      int32_t valueCount = 0;
      if (!read.Count(valueCount)) break;
      filter.assign(static_cast<size_t>(valueCount), 0);
      for (int32_t& value : filter) read.Int32(value);
    }
    ReadFields(read, CutFields(saved));
  }
  if (!read.Ok()) return false;
  HoldLoadedValues(saved);

  if (saved.cutActive) {
    saved.cellWidth.target = std::min(saved.cutWidth, saved.cellWidth.target);
    saved.cellHeight.target = std::min(saved.cutHeight, saved.cellHeight.target);
  }
  SettleUnsavedStarts(saved);
  // Captures do not survive a load, nor pictures without a source.
  if ((!saved.isStringPicture && saved.sourceName.empty()) || saved.captureSource >= PICTURE_CAPTURE_MAP) {
    Release();
  } else if (applyImages && !saved.notReady) {
    // Each filter as it was applied before the save.
    ReapplyImageFilters();
  }
  return true;
}
