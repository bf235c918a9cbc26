// The shows, moves and erase of one picture. Each starts a change: the
// targets take the new values, the starts keep what is drawn now, and the
// timer counts the frames.
#include <cmath>

#include "core/Game_System.h"
#include "core/Globals.h"
#include "platform/PlatformMovie.h"
#include "platform/Saturating.h"
#include "presentation/Game_Picture.h"
#include "presentation/PictureAnchor.h"
#include "presentation/PictureImageCache.h"
#include "presentation/PictureMapLink.h"
#include "presentation/PictureReports.h"

namespace {

// Averages four values, giving the centre of the corners. For example, x corners {10, 30, 10, 30}
// give (10+30+10+30)*0.25 = 20.
double Mean(const std::array<double, 4>& values) { return (values[0] + values[1] + values[2] + values[3]) * 0.25; }

}  // namespace

// A delayed show pushes one op record and one text record, so delayedOps and delayedTexts stay
// paired by position. The four-corner form stores the four corners where the other form stores x
// and y, and relative is narrowed to a bool.
void Game_Picture::QueueShow(const PictureShowParams& s, const std::string& source) {
  if (s.kind == PICTURE_SHOW_FOUR_CORNER) {
    saved.delayedOps.push_back({s.delay,      s.kind,       s.divisionX,  s.divisionY,    s.cornerX[0], s.cornerY[0],
                                s.cornerX[1], s.cornerY[1], s.cornerX[2], s.cornerY[2],   s.cornerX[3], s.cornerY[3],
                                s.pattern,    s.opacity,    s.flags,      s.frames,       s.zoomX,      s.zoomY,
                                s.angle,      s.anchor,     s.colorCode,  s.relative != 0});
  } else {
    saved.delayedOps.push_back({s.delay, s.kind, s.divisionX, s.divisionY, s.x, s.y, s.pattern, s.opacity, s.flags,
                                s.frames, s.zoomX, s.zoomY, s.angle, s.anchor, s.colorCode, s.relative != 0});
  }
  // The source name travels in the text record. A show passes 0 to FormatWatchLine, a move passes
  // 1 and an erase passes 2.
  saved.delayedTexts.push_back({source, FormatWatchLine(0)});
}

void Game_Picture::QueueMove(const PictureMoveParams& m, int32_t kind) {
  // Only PICTURE_OP_MOVE_FOUR_CORNER stores corners; every other kind stores a single x and y.
  if (kind == PICTURE_OP_MOVE_FOUR_CORNER) {
    saved.delayedOps.push_back({m.delay, kind, m.cornerX[0], m.cornerY[0], m.cornerX[1], m.cornerY[1], m.cornerX[2],
                                m.cornerY[2], m.cornerX[3], m.cornerY[3], m.pattern, m.opacity, m.blend, m.frames,
                                m.zoomX, m.zoomY, m.angle, m.colorCode, m.relative});
  } else {
    saved.delayedOps.push_back({m.delay, kind, m.x, m.y, m.pattern, m.opacity, m.blend, m.frames, m.zoomX, m.zoomY,
                                m.angle, m.colorCode, m.relative});
  }
  // Moves carry no source name, so their text record holds an empty string.
  saved.delayedTexts.push_back({"", FormatWatchLine(1)});
}

// Map following: positions given to a following picture are map pixels.
void Game_Picture::FollowMap(const PictureShowParams& show, double* xs, double* ys, int count) {
  const int32_t sx = PictureMapScrollX();
  const int32_t sy = PictureMapScrollY();
  // With a scroll of (100, 50), an absolute show at (10, 20) that starts following the map becomes
  // (110, 70). A relative show on a picture that already follows keeps sign 0, because its starts
  // are already map pixels. A relative show that stops following subtracts the scroll instead.
  // FollowMap also updates saved.followsMap, so it must run once per show.
  double sign = 0;
  if (show.flags & PICTURE_FLAG_FOLLOWS_MAP) {
    if (!(show.relative && saved.followsMap)) sign = 1;
    saved.followsMap = 1;
  } else if (saved.followsMap) {
    saved.followsMap = 0;
    if (show.relative) sign = -1;
  }
  for (int i = 0; i < count; ++i) {
    xs[i] += sign * sx;
    ys[i] += sign * sy;
  }
}

void Game_Picture::SwitchSourceName(const std::string& source) {
  // The same name returns at once, so no image is marked for release and four-corner mode stays
  // on.
  if (source == saved.sourceName) return;
  MarkPictureImageForRelease(live.nameInUse, 0, saved.number);
  if (saved.fourCornerMode) {
    // Leaving four-corner mode: the picture stands where its corners are drawn now.
    saved.fourCornerMode = 0;
    for (int i = 0; i < 4; ++i) {
      // While a change runs, each corner starts from its truncated drawn value; otherwise it
      // starts from its target.
      saved.cornerX.start[i] = ChangeRuns() ? std::trunc(Interpolate(saved.cornerX.target[i], saved.cornerX.start[i]))
                                            : saved.cornerX.target[i];
      saved.cornerY.start[i] = ChangeRuns() ? std::trunc(Interpolate(saved.cornerY.target[i], saved.cornerY.start[i]))
                                            : saved.cornerY.target[i];
    }
    // Start and target both become the centre of the corners, so the position pairs do not move.
    // For example, corners {0, 100, 0, 100} give x = 50.
    saved.x.target = saved.x.start = Mean(saved.cornerX.start);
    saved.y.target = saved.y.start = Mean(saved.cornerY.start);
  }
  saved.sourceName = source;
  live.nameInUse = source;
  MarkPictureImageForRelease(source, -1, saved.number);
}

// Starts of every pair from what is drawn now; pattern, opacity and blend
// starts keep their values unless no change runs (a move passes true to
// carry the opacity too).
void Game_Picture::CarryStarts(bool keepOpacityStart) {
  // No change runs, so every pair is settled and nothing is interpolated.
  if (saved.changeTimer < 1) {
    saved.x.Settle();
    saved.y.Settle();
    SettleSharedStarts();
    return;
  }
  // Positions are truncated to whole pixels, while zoom, angle and colour keep their fractions.
  saved.x.start = std::trunc(Interpolate(saved.x));
  saved.y.start = std::trunc(Interpolate(saved.y));
  // A show passes false, so its opacity start is kept here and is set to 0 only for a new picture.
  if (keepOpacityStart) saved.opacity.start = Interpolate(saved.opacity);
  CarrySharedStarts();
}

void Game_Picture::CarryCornerStarts() {
  if (saved.changeTimer < 1) {
    saved.cornerX.Settle();
    saved.cornerY.Settle();
    SettleSharedStarts();
    return;
  }
  for (int i = 0; i < 4; ++i) {
    saved.cornerX.start[i] = std::trunc(Interpolate(saved.cornerX.target[i], saved.cornerX.start[i]));
    saved.cornerY.start[i] = std::trunc(Interpolate(saved.cornerY.target[i], saved.cornerY.start[i]));
  }
  CarrySharedStarts();
}

// The pairs both forms carry, whether placed by position or by corners.
void Game_Picture::SettleSharedStarts() {
  saved.pattern.Settle();
  saved.opacity.Settle();
  saved.blend.Settle();
  saved.zoomX.Settle();
  saved.zoomY.Settle();
  saved.angle.Settle();
  saved.color.Settle();
}

void Game_Picture::CarrySharedStarts() {
  saved.zoomX.start = Interpolate(saved.zoomX);
  saved.zoomY.start = Interpolate(saved.zoomY);
  saved.angle.start = Interpolate(saved.angle);
  // Only three colour channels are carried.
  for (int i = 0; i < 3; ++i) saved.color.start[i] = Interpolate(saved.color.target[i], saved.color.start[i]);
}

// Four-corner mode: the picture's centre goes to (x, y), or every corner
// moves by (x, y).
void Game_Picture::SetCornersToCentre(double centreX, double centreY, bool relative) {
  // An absolute centre takes the truncated mean of the current corner starts. For example, x
  // starts {0, 100, 0, 100} have a mean of 50, so a centre of 200 gives dx 150 and targets {150,
  // 250, 150, 250}.
  const double dx = relative ? centreX : centreX - std::trunc(Mean(saved.cornerX.start));
  const double dy = relative ? centreY : centreY - std::trunc(Mean(saved.cornerY.start));
  for (int i = 0; i < 4; ++i) {
    saved.cornerX.target[i] = saved.cornerX.start[i] + dx;
    saved.cornerY.target[i] = saved.cornerY.start[i] + dy;
  }
}

// A new anchor on the same image keeps the picture where it is drawn.
void Game_Picture::CompensateAnchorChange(int32_t newAnchor) {
  // Offsets are measured on the target cell size, and the difference is scaled by the start zoom
  // percent. If the old anchor's offset is 0 and the new one's is 50 at zoom 200, x.start rises by
  // 100. Only starts move, so PlaceForShow sets the targets first.
  const int32_t dx =
      AnchorOffsetX(saved.anchor, saved.cellWidth.target) - AnchorOffsetX(newAnchor, saved.cellWidth.target);
  const int32_t dy =
      AnchorOffsetY(saved.anchor, saved.cellHeight.target) - AnchorOffsetY(newAnchor, saved.cellHeight.target);
  saved.x.start -= SaturateToInt32(dx * saved.zoomX.start / 100);
  saved.y.start -= SaturateToInt32(dy * saved.zoomY.start / 100);
}

void Game_Picture::SetTargets(int32_t newPattern, int32_t newOpacity, int32_t newBlend, int32_t newZoomX,
                              int32_t newZoomY, int32_t newAngle, int32_t colorCode, bool zoomsTogether) {
  // PICTURE_VALUE_KEEP and PICTURE_BLEND_KEEP leave a target unchanged.
  if (newPattern != PICTURE_VALUE_KEEP) saved.pattern.target = newPattern;
  if (newOpacity != PICTURE_VALUE_KEEP) saved.opacity.target = newOpacity;
  if (newBlend != PICTURE_BLEND_KEEP) saved.blend.target = newBlend;
  // Moves pass zoomsTogether, so they set both zoom targets or neither; a show sets each zoom on
  // its own.
  if (zoomsTogether) {
    if (newZoomX != PICTURE_VALUE_KEEP && newZoomY != PICTURE_VALUE_KEEP) {
      saved.zoomX.target = newZoomX;
      saved.zoomY.target = newZoomY;
    }
  } else {
    if (newZoomX != PICTURE_VALUE_KEEP) saved.zoomX.target = newZoomX;
    if (newZoomY != PICTURE_VALUE_KEEP) saved.zoomY.target = newZoomY;
  }
  if (newAngle != PICTURE_VALUE_KEEP) saved.angle.target = newAngle;
  // A colour code with the PICTURE_COLOR_KEEP bit set leaves the colour target unchanged.
  if (!(colorCode & PICTURE_COLOR_KEEP)) saved.color.target = PictureColorOffsets(colorCode);
}

// Image pictures may not ask for a pattern beyond their cells.
bool Game_Picture::PatternAllowed() const {
  if (saved.isStringPicture || saved.isFramePicture) return true;
  const size_t count = live.patternHandles.size();
  // An image with no pattern handles passes. Otherwise a pattern equal to the cell count passes:
  // with 4 cells, pattern 4 is allowed and pattern 5 is reported.
  if (count == 0 || static_cast<int64_t>(count) >= saved.pattern.target) return true;
  ReportPicturePatternTooLarge(saved.number, saved.pattern.target, static_cast<int32_t>(count));
  return false;
}

// The resets of every image, shape and four-corner show; a four-corner show
// of a picture placed by its position starts from its drawn rectangle.
void Game_Picture::ResetForShow(const PictureShowParams& show) {
  const bool fourCornerShow = show.kind == PICTURE_SHOW_FOUR_CORNER;
  // The flags are cleared before any later check, so a refused show still leaves the picture
  // unerased until that check erases it again.
  saved.erased = 0;
  saved.notReady = 0;
  saved.erasing = 0;
  saved.isStringPicture = 0;
  saved.isFramePicture = show.kind == PICTURE_SHOW_SHAPE ? 1 : 0;
  saved.captureSource = PICTURE_CAPTURE_NONE;
  saved.cutActive = 0;
  if (fourCornerShow) {
    saved.shapeKind = PICTURE_SHAPE_NONE;
    if (!saved.fourCornerMode) {
      // Corners are ordered left-top, right-top, left-bottom, right-bottom, the same order Mean
      // and TakeRectangleAsCorners use.
      saved.cornerX.target = {live.drawnLeft, live.drawnRight, live.drawnLeft, live.drawnRight};
      saved.cornerY.target = {live.drawnTop, live.drawnTop, live.drawnBottom, live.drawnBottom};
    }
  } else {
    // Non-four-corner shows fill shapes by default; a shape word containing FRAME clears this
    // later.
    saved.shapeFilled = 1;
  }
  DropFilterCopy();
  // Each show resets pixelExact to the system default.
  saved.pixelExact = gSystem.pictureDrawModeDefault;
}

// The given point, or the given corners of a four-corner show, in the
// pixels the picture keeps (map pixels when it follows the map).
PictureShowPosition Game_Picture::FollowMapPosition(const PictureShowParams& show) {
  // Both forms are copied, but FollowMap adjusts only the form the show uses.
  PictureShowPosition at;
  at.x = show.x;
  at.y = show.y;
  for (int i = 0; i < 4; ++i) {
    at.cornerX[i] = show.cornerX[i];
    at.cornerY[i] = show.cornerY[i];
  }
  if (show.kind == PICTURE_SHOW_FOUR_CORNER) {
    FollowMap(show, at.cornerX.data(), at.cornerY.data(), 4);
  } else {
    FollowMap(show, &at.x, &at.y, 1);
  }
  return at;
}

// The source step; false (the picture erased) when it fails. A movie shown
// again plays from its start.
bool Game_Picture::TakeShowSource(const PictureShowParams& show, const std::string& source) {
  // Four-corner shows keep the tiled-frame flag from earlier shows.
  if (show.kind != PICTURE_SHOW_FOUR_CORNER) saved.tiledFrame = (show.flags & PICTURE_FLAG_TILED_FRAME) ? 1 : 0;
  // A previousImageHandle of 0 tells ShowImage that this is a new picture, and tells PlaceForShow
  // to skip anchor compensation.
  live.previousImageHandle = live.imageHandle;
  // TakeSource may strip a cut prefix, so SwitchSourceName compares the stripped name.
  std::string name = source;
  if (!TakeSource(show, name)) {
    saved.erased = 1;
    return false;
  }
  // When PlatformPlayMovie returns 0, the handle is sought back to 0.
  if (PlatformPlayMovie(live.imageHandle) == 0) PlatformSeekMovie(live.imageHandle, 0);
  SwitchSourceName(name);
  return true;
}

// The new position: the given corners, the centre of the corners, or the
// point, where an anchor change on the same image keeps the picture still.
void Game_Picture::PlaceForShow(const PictureShowParams& show, const PictureShowPosition& at) {
  if (show.kind == PICTURE_SHOW_FOUR_CORNER) {
    for (int i = 0; i < 4; ++i) {
      // A relative show adds each corner's carried start to the given corner.
      saved.cornerX.target[i] = at.cornerX[i] + (show.relative ? saved.cornerX.start[i] : 0);
      saved.cornerY.target[i] = at.cornerY[i] + (show.relative ? saved.cornerY.start[i] : 0);
    }
  } else if (saved.fourCornerMode) {
    SetCornersToCentre(at.x, at.y, show.relative != 0);
  } else {
    saved.x.target = at.x + (show.relative ? saved.x.start : 0);
    saved.y.target = at.y + (show.relative ? saved.y.start : 0);
    if (live.previousImageHandle != 0) CompensateAnchorChange(show.anchor);
  }
}

// A new picture fades in from nothing at the given values.
void Game_Picture::StartAsNewPicture(const PictureShowParams& show) {
  const bool fourCornerShow = show.kind == PICTURE_SHOW_FOUR_CORNER;
  saved.pattern.start = show.pattern;
  saved.blend.start = show.flags & PICTURE_FLAG_BLEND_MASK;
  saved.angle.start = fourCornerShow && show.angle == PICTURE_VALUE_KEEP ? 0 : show.angle;
  saved.x.Settle();
  saved.y.Settle();
  saved.zoomX.start = show.zoomX;
  saved.zoomY.start = show.zoomY;
  saved.color.Settle();
  if (fourCornerShow) {
    saved.cornerX.Settle();
    saved.cornerY.Settle();
  }
  saved.opacity.start = 0;
}

void Game_Picture::ShowImage(const PictureShowParams& given, const std::string& source) {
  // A delayed show is only queued, and no state changes.
  if (given.delay > 0) {
    QueueShow(given, source);
    return;
  }
  // The copy lets DivisionAllowed clamp divisions below one without touching the caller's values.
  PictureShowParams show = given;
  const bool fourCornerShow = show.kind == PICTURE_SHOW_FOUR_CORNER;
  ResetForShow(show);
  if (show.kind != PICTURE_SHOW_SHAPE && !DivisionAllowed(show)) return;
  // The map position is taken before the source step, so the follow state changes even if the
  // source then fails.
  const PictureShowPosition at = FollowMapPosition(show);
  if (!TakeShowSource(show, source)) return;
  TickTimer();
  // A picture already in corner mode, or a four-corner show, carries corner starts; any other show
  // carries position starts.
  if (saved.fourCornerMode || fourCornerShow) {
    CarryCornerStarts();
  } else {
    CarryStarts(false);
  }
  saved.previousAnchor = saved.anchor;
  PlaceForShow(show, at);
  SetTargets(show.pattern, show.opacity, show.flags & PICTURE_FLAG_BLEND_MASK, show.zoomX, show.zoomY, show.angle,
             show.colorCode, false);
  // The anchor is stored only after PlaceForShow, so CompensateAnchorChange still compares the old
  // anchor with the new one.
  saved.anchor = static_cast<int16_t>(show.anchor);
  // A new picture replaces the carried starts with the show's own values and an opacity start of
  // 0.
  if (live.previousImageHandle == 0) StartAsNewPicture(show);
  saved.previousAnchor = saved.anchor;
  saved.cellWidth.Settle();
  saved.cellHeight.Settle();
  // A pattern past the cells leaves the new targets in place, but the timer is not restarted.
  if (!PatternAllowed()) return;
  live.wrapOffsetX = 0;
  live.wrapOffsetY = 0;
  saved.changeTimer = saved.changeTotal = show.frames;
  // Corner mode turns on only after every check has passed, so an early return leaves the earlier
  // mode in place.
  if (fourCornerShow) saved.fourCornerMode = 1;
}

void Game_Picture::ShowFourCorner(const PictureShowParams& show, const std::string& source) {
  PictureShowParams fourCorner = show;
  fourCorner.kind = PICTURE_SHOW_FOUR_CORNER;
  ShowImage(fourCorner, source);
}

void Game_Picture::Move(const PictureMoveParams& move) {
  if (move.delay > 0) {
    QueueMove(move, PICTURE_OP_MOVE);
    return;
  }
  TickTimer();
  if (saved.fourCornerMode) {
    // In corner mode, the move's x and y place the centre of the corners.
    CarryCornerStarts();
    SetCornersToCentre(move.x, move.y, move.relative != 0);
  } else {
    CarryStarts(true);
    // A relative move adds its offset to the carried start.
    saved.x.target = move.x + (move.relative ? saved.x.start : 0);
    saved.y.target = move.y + (move.relative ? saved.y.start : 0);
  }
  saved.previousAnchor = saved.anchor;
  SetTargets(move.pattern, move.opacity, move.blend, move.zoomX, move.zoomY, move.angle, move.colorCode, true);
  // A string picture is measured again after its new targets are set.
  if (saved.isStringPicture) MeasureTextSize();
  if (!PatternAllowed()) return;
  saved.changeTimer = saved.changeTotal = move.frames;
}

// The rectangle drawn now, as four corners.
void Game_Picture::TakeRectangleAsCorners() {
  // Width is cell width times zoom percent; for example, a cell 64 wide at zoom 150 is 96 wide.
  const double w = Interpolate(saved.cellWidth) * Interpolate(saved.zoomX) / 100;
  const double h = Interpolate(saved.cellHeight) * Interpolate(saved.zoomY) / 100;
  // At screen scale 1, the right and bottom edges round to nearest; otherwise they truncate. With
  // left 10 and w 96.6, right is 107 at scale 1 and 106 otherwise.
  const double round = gScreenScale == 1 ? 0.5 : 0;
  const double left = std::trunc(Interpolate(saved.x) - AnchorOffsetX(saved.anchor, w));
  const double top = std::trunc(Interpolate(saved.y) - AnchorOffsetY(saved.anchor, h));
  live.drawnLeft = left;
  live.drawnTop = top;
  live.drawnRight = std::trunc(left + w + round);
  live.drawnBottom = std::trunc(top + h + round);
  saved.cornerX.target = {live.drawnLeft, live.drawnRight, live.drawnLeft, live.drawnRight};
  saved.cornerY.target = {live.drawnTop, live.drawnTop, live.drawnBottom, live.drawnBottom};
}

void Game_Picture::MoveFourCorner(const PictureMoveParams& move) {
  if (move.delay > 0) {
    QueueMove(move, PICTURE_OP_MOVE_FOUR_CORNER);
    return;
  }
  // String and frame pictures take no corners, so the first corner becomes a plain undelayed move.
  if (saved.isStringPicture || saved.isFramePicture) {
    PictureMoveParams plain = move;
    plain.x = move.cornerX[0];
    plain.y = move.cornerY[0];
    plain.delay = 0;
    Move(plain);
    return;
  }
  // A picture placed by position first gets its drawn rectangle as corner targets, which
  // CarryCornerStarts then carries.
  if (!saved.fourCornerMode) TakeRectangleAsCorners();
  TickTimer();
  CarryCornerStarts();
  saved.previousAnchor = saved.anchor;
  for (int i = 0; i < 4; ++i) {
    saved.cornerX.target[i] = move.cornerX[i] + (move.relative ? saved.cornerX.start[i] : 0);
    saved.cornerY.target[i] = move.cornerY[i] + (move.relative ? saved.cornerY.start[i] : 0);
  }
  SetTargets(move.pattern, move.opacity, move.blend, move.zoomX, move.zoomY, move.angle, move.colorCode, true);
  if (!PatternAllowed()) return;
  saved.changeTimer = saved.changeTotal = move.frames;
  saved.fourCornerMode = 1;
}

void Game_Picture::Erase(int32_t frames, int32_t delay, int32_t colorCode) {
  if (delay > 0) {
    // An erase record holds only the delay, the kind, the frame count and the colour code.
    saved.delayedOps.push_back({delay, PICTURE_OP_ERASE, frames, colorCode});
    saved.delayedTexts.push_back({"", FormatWatchLine(2)});
    return;
  }
  // While an erase is running, a second erase is ignored, so its timer is not restarted.
  if (saved.erasing) return;
  saved.changeTimer = saved.changeTotal = frames;
  saved.color.Settle();
  if (!(colorCode & PICTURE_COLOR_KEEP)) saved.color.target = PictureColorOffsets(colorCode);
  saved.erasing = 1;
  // Zero or negative frames erase at once and drop both image handles.
  if (frames < 1) {
    DropFilterCopy();
    saved.erased = 1;
    live.imageHandle = live.previousImageHandle = 0;
  }
}

// Release also sets notReady, which the next show clears in ResetForShow.
void Game_Picture::Release() {
  MarkPictureImageForRelease(saved.sourceName, 0, saved.number);
  DropFilterCopy();
  saved.erased = 1;
  saved.notReady = 1;
  live.imageHandle = live.previousImageHandle = 0;
}
