// The shows, moves and erase of one picture. Each starts a change: the
// targets take the new values, the starts keep what is drawn now, and the
// timer counts the frames.
#include <cmath>

#include "core/Game_System.h"
#include "core/Globals.h"
#include "platform/PlatformMovie.h"
#include "presentation/Game_Picture.h"
#include "presentation/PictureAnchor.h"
#include "presentation/PictureImageCache.h"
#include "presentation/PictureMapLink.h"
#include "presentation/PictureReports.h"

namespace {

double Mean(const std::array<double, 4>& values) { return (values[0] + values[1] + values[2] + values[3]) * 0.25; }

}  // namespace

void Game_Picture::QueueShow(const PictureShowParams& s, const std::string& source) {
  if (s.kind == PICTURE_SHOW_FOUR_CORNER) {
    delayedOps.push_back({s.delay,      s.kind,       s.divisionX,  s.divisionY,    s.cornerX[0], s.cornerY[0],
                          s.cornerX[1], s.cornerY[1], s.cornerX[2], s.cornerY[2],   s.cornerX[3], s.cornerY[3],
                          s.pattern,    s.opacity,    s.flags,      s.frames,       s.zoomX,      s.zoomY,
                          s.angle,      s.anchor,     s.colorCode,  s.relative != 0});
  } else {
    delayedOps.push_back({s.delay, s.kind, s.divisionX, s.divisionY, s.x, s.y, s.pattern, s.opacity, s.flags, s.frames,
                          s.zoomX, s.zoomY, s.angle, s.anchor, s.colorCode, s.relative != 0});
  }
  delayedTexts.push_back({source, FormatWatchLine(0)});
}

void Game_Picture::QueueMove(const PictureMoveParams& m, int32_t kind) {
  if (kind == PICTURE_OP_MOVE_FOUR_CORNER) {
    delayedOps.push_back({m.delay, kind, m.cornerX[0], m.cornerY[0], m.cornerX[1], m.cornerY[1], m.cornerX[2],
                          m.cornerY[2], m.cornerX[3], m.cornerY[3], m.pattern, m.opacity, m.blend, m.frames, m.zoomX,
                          m.zoomY, m.angle, m.colorCode, m.relative});
  } else {
    delayedOps.push_back({m.delay, kind, m.x, m.y, m.pattern, m.opacity, m.blend, m.frames, m.zoomX, m.zoomY, m.angle,
                          m.colorCode, m.relative});
  }
  delayedTexts.push_back({"", FormatWatchLine(1)});
}

// Map following: positions given to a following picture are map pixels.
void Game_Picture::FollowMap(const PictureShowParams& show, double* xs, double* ys, int count) {
  const int32_t sx = PictureMapScrollX();
  const int32_t sy = PictureMapScrollY();
  double sign = 0;
  if (show.flags & PICTURE_FLAG_FOLLOWS_MAP) {
    if (!(show.relative && followsMap)) sign = 1;
    followsMap = 1;
  } else if (followsMap) {
    followsMap = 0;
    if (show.relative) sign = -1;
  }
  for (int i = 0; i < count; ++i) {
    xs[i] += sign * sx;
    ys[i] += sign * sy;
  }
}

void Game_Picture::SwitchSourceName(const std::string& source) {
  if (source == sourceName) return;
  MarkPictureImageForRelease(nameInUse, 0, number);
  if (fourCornerMode) {
    // Leaving four-corner mode: the picture stands where its corners are drawn now.
    fourCornerMode = 0;
    for (int i = 0; i < 4; ++i) {
      cornerX.start[i] =
          ChangeRuns() ? std::trunc(Interpolate(cornerX.target[i], cornerX.start[i])) : cornerX.target[i];
      cornerY.start[i] =
          ChangeRuns() ? std::trunc(Interpolate(cornerY.target[i], cornerY.start[i])) : cornerY.target[i];
    }
    x.target = x.start = Mean(cornerX.start);
    y.target = y.start = Mean(cornerY.start);
  }
  sourceName = source;
  nameInUse = source;
  MarkPictureImageForRelease(source, -1, number);
}

// Starts of every pair from what is drawn now; pattern, opacity and blend
// starts keep their values unless no change runs (a move passes true to
// carry the opacity too).
void Game_Picture::CarryStarts(bool keepOpacityStart) {
  if (changeTimer < 1) {
    x.Settle();
    y.Settle();
    SettleSharedStarts();
    return;
  }
  x.start = std::trunc(Interpolate(x));
  y.start = std::trunc(Interpolate(y));
  if (keepOpacityStart) opacity.start = Interpolate(opacity);
  CarrySharedStarts();
}

void Game_Picture::CarryCornerStarts() {
  if (changeTimer < 1) {
    cornerX.Settle();
    cornerY.Settle();
    SettleSharedStarts();
    return;
  }
  for (int i = 0; i < 4; ++i) {
    cornerX.start[i] = std::trunc(Interpolate(cornerX.target[i], cornerX.start[i]));
    cornerY.start[i] = std::trunc(Interpolate(cornerY.target[i], cornerY.start[i]));
  }
  CarrySharedStarts();
}

// The pairs both forms carry, whether placed by position or by corners.
void Game_Picture::SettleSharedStarts() {
  pattern.Settle();
  opacity.Settle();
  blend.Settle();
  zoomX.Settle();
  zoomY.Settle();
  angle.Settle();
  color.Settle();
}

void Game_Picture::CarrySharedStarts() {
  zoomX.start = Interpolate(zoomX);
  zoomY.start = Interpolate(zoomY);
  angle.start = Interpolate(angle);
  for (int i = 0; i < 3; ++i) color.start[i] = Interpolate(color.target[i], color.start[i]);
}

// Four-corner mode: the picture's centre goes to (x, y), or every corner
// moves by (x, y).
void Game_Picture::SetCornersToCentre(double centreX, double centreY, bool relative) {
  const double dx = relative ? centreX : centreX - std::trunc(Mean(cornerX.start));
  const double dy = relative ? centreY : centreY - std::trunc(Mean(cornerY.start));
  for (int i = 0; i < 4; ++i) {
    cornerX.target[i] = cornerX.start[i] + dx;
    cornerY.target[i] = cornerY.start[i] + dy;
  }
}

// A new anchor on the same image keeps the picture where it is drawn.
void Game_Picture::CompensateAnchorChange(int32_t newAnchor) {
  const int32_t dx = AnchorOffsetX(anchor, cellWidth.target) - AnchorOffsetX(newAnchor, cellWidth.target);
  const int32_t dy = AnchorOffsetY(anchor, cellHeight.target) - AnchorOffsetY(newAnchor, cellHeight.target);
  x.start -= static_cast<int32_t>(dx * zoomX.start / 100);
  y.start -= static_cast<int32_t>(dy * zoomY.start / 100);
}

void Game_Picture::SetTargets(int32_t newPattern, int32_t newOpacity, int32_t newBlend, int32_t newZoomX,
                              int32_t newZoomY, int32_t newAngle, int32_t colorCode, bool zoomsTogether) {
  if (newPattern != PICTURE_VALUE_KEEP) pattern.target = newPattern;
  if (newOpacity != PICTURE_VALUE_KEEP) opacity.target = newOpacity;
  if (newBlend != PICTURE_BLEND_KEEP) blend.target = newBlend;
  if (zoomsTogether) {
    if (newZoomX != PICTURE_VALUE_KEEP && newZoomY != PICTURE_VALUE_KEEP) {
      zoomX.target = newZoomX;
      zoomY.target = newZoomY;
    }
  } else {
    if (newZoomX != PICTURE_VALUE_KEEP) zoomX.target = newZoomX;
    if (newZoomY != PICTURE_VALUE_KEEP) zoomY.target = newZoomY;
  }
  if (newAngle != PICTURE_VALUE_KEEP) angle.target = newAngle;
  if (!(colorCode & PICTURE_COLOR_KEEP)) color.target = PictureColorOffsets(colorCode);
}

// Image pictures may not ask for a pattern beyond their cells.
bool Game_Picture::PatternAllowed() const {
  if (isStringPicture || isFramePicture) return true;
  const size_t count = patternHandles.size();
  if (count == 0 || static_cast<int64_t>(count) >= pattern.target) return true;
  ReportPicturePatternTooLarge(number, pattern.target, static_cast<int32_t>(count));
  return false;
}

void Game_Picture::ShowImage(const PictureShowParams& given, const std::string& source) {
  if (given.delay > 0) {
    QueueShow(given, source);
    return;
  }
  PictureShowParams show = given;
  const bool shape = show.kind == PICTURE_SHOW_SHAPE;
  const bool fourCornerShow = show.kind == PICTURE_SHOW_FOUR_CORNER;
  erased = 0;
  notReady = 0;
  erasing = 0;
  isStringPicture = 0;
  isFramePicture = shape ? 1 : 0;
  captureSource = PICTURE_CAPTURE_NONE;
  cutActive = 0;
  if (fourCornerShow) {
    shapeKind = PICTURE_SHAPE_NONE;
    if (!fourCornerMode) {
      cornerX.target = {drawnLeft, drawnRight, drawnLeft, drawnRight};
      cornerY.target = {drawnTop, drawnTop, drawnBottom, drawnBottom};
    }
  } else {
    shapeFilled = 1;
  }
  DropFilterCopy();
  pixelExact = gSystem.pictureDrawModeDefault;
  if (!shape && !DivisionAllowed(show)) return;

  double atX = show.x;
  double atY = show.y;
  std::array<double, 4> atCornersX{};
  std::array<double, 4> atCornersY{};
  for (int i = 0; i < 4; ++i) {
    atCornersX[i] = show.cornerX[i];
    atCornersY[i] = show.cornerY[i];
  }
  if (fourCornerShow) {
    FollowMap(show, atCornersX.data(), atCornersY.data(), 4);
  } else {
    FollowMap(show, &atX, &atY, 1);
  }
  const int32_t blendMode = show.flags & PICTURE_FLAG_BLEND_MASK;
  if (!fourCornerShow) tiledFrame = (show.flags & PICTURE_FLAG_TILED_FRAME) ? 1 : 0;
  previousImageHandle = imageHandle;

  std::string name = source;
  if (!TakeSource(show, name)) {
    erased = 1;
    return;
  }
  // A movie shown again plays from its start.
  if (PlatformPlayMovie(imageHandle) == 0) PlatformSeekMovie(imageHandle, 0);
  SwitchSourceName(name);
  TickTimer();

  const bool cornerForm = fourCornerMode || fourCornerShow;
  if (cornerForm) {
    CarryCornerStarts();
  } else {
    CarryStarts(false);
  }
  previousAnchor = anchor;

  if (fourCornerShow) {
    for (int i = 0; i < 4; ++i) {
      cornerX.target[i] = atCornersX[i] + (show.relative ? cornerX.start[i] : 0);
      cornerY.target[i] = atCornersY[i] + (show.relative ? cornerY.start[i] : 0);
    }
  } else if (fourCornerMode) {
    SetCornersToCentre(atX, atY, show.relative != 0);
  } else {
    x.target = atX + (show.relative ? x.start : 0);
    y.target = atY + (show.relative ? y.start : 0);
    if (previousImageHandle != 0) CompensateAnchorChange(show.anchor);
  }

  SetTargets(show.pattern, show.opacity, blendMode, show.zoomX, show.zoomY, show.angle, show.colorCode, false);
  anchor = static_cast<int16_t>(show.anchor);

  if (previousImageHandle == 0) {
    // A new picture fades in from nothing at the given values.
    pattern.start = show.pattern;
    blend.start = blendMode;
    angle.start = fourCornerShow && show.angle == PICTURE_VALUE_KEEP ? 0 : show.angle;
    x.Settle();
    y.Settle();
    zoomX.start = show.zoomX;
    zoomY.start = show.zoomY;
    color.Settle();
    if (fourCornerShow) {
      cornerX.Settle();
      cornerY.Settle();
    }
    opacity.start = 0;
  }
  previousAnchor = anchor;
  cellWidth.Settle();
  cellHeight.Settle();

  if (!PatternAllowed()) return;
  wrapOffsetX = 0;
  wrapOffsetY = 0;
  changeTimer = changeTotal = show.frames;
  if (fourCornerShow) fourCornerMode = 1;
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
  if (fourCornerMode) {
    CarryCornerStarts();
    SetCornersToCentre(move.x, move.y, move.relative != 0);
  } else {
    CarryStarts(true);
    x.target = move.x + (move.relative ? x.start : 0);
    y.target = move.y + (move.relative ? y.start : 0);
  }
  previousAnchor = anchor;
  SetTargets(move.pattern, move.opacity, move.blend, move.zoomX, move.zoomY, move.angle, move.colorCode, true);
  if (isStringPicture) MeasureTextSize();
  if (!PatternAllowed()) return;
  changeTimer = changeTotal = move.frames;
}

// The rectangle drawn now, as four corners.
void Game_Picture::TakeRectangleAsCorners() {
  const double w = Interpolate(cellWidth) * Interpolate(zoomX) / 100;
  const double h = Interpolate(cellHeight) * Interpolate(zoomY) / 100;
  const double round = gScreenScale == 1 ? 0.5 : 0;
  const double left = std::trunc(Interpolate(x) - AnchorOffsetX(anchor, w));
  const double top = std::trunc(Interpolate(y) - AnchorOffsetY(anchor, h));
  drawnLeft = left;
  drawnTop = top;
  drawnRight = std::trunc(left + w + round);
  drawnBottom = std::trunc(top + h + round);
  cornerX.target = {drawnLeft, drawnRight, drawnLeft, drawnRight};
  cornerY.target = {drawnTop, drawnTop, drawnBottom, drawnBottom};
}

void Game_Picture::MoveFourCorner(const PictureMoveParams& move) {
  if (move.delay > 0) {
    QueueMove(move, PICTURE_OP_MOVE_FOUR_CORNER);
    return;
  }
  if (isStringPicture || isFramePicture) {
    PictureMoveParams plain = move;
    plain.x = move.cornerX[0];
    plain.y = move.cornerY[0];
    plain.delay = 0;
    Move(plain);
    return;
  }
  if (!fourCornerMode) TakeRectangleAsCorners();
  TickTimer();
  CarryCornerStarts();
  previousAnchor = anchor;
  for (int i = 0; i < 4; ++i) {
    cornerX.target[i] = move.cornerX[i] + (move.relative ? cornerX.start[i] : 0);
    cornerY.target[i] = move.cornerY[i] + (move.relative ? cornerY.start[i] : 0);
  }
  SetTargets(move.pattern, move.opacity, move.blend, move.zoomX, move.zoomY, move.angle, move.colorCode, true);
  if (!PatternAllowed()) return;
  changeTimer = changeTotal = move.frames;
  fourCornerMode = 1;
}

void Game_Picture::Erase(int32_t frames, int32_t delay, int32_t colorCode) {
  if (delay > 0) {
    delayedOps.push_back({delay, PICTURE_OP_ERASE, frames, colorCode});
    delayedTexts.push_back({"", FormatWatchLine(2)});
    return;
  }
  if (erasing) return;
  changeTimer = changeTotal = frames;
  color.Settle();
  if (!(colorCode & PICTURE_COLOR_KEEP)) color.target = PictureColorOffsets(colorCode);
  erasing = 1;
  if (frames < 1) {
    DropFilterCopy();
    erased = 1;
    imageHandle = previousImageHandle = 0;
  }
}

void Game_Picture::Release() {
  MarkPictureImageForRelease(sourceName, 0, number);
  DropFilterCopy();
  erased = 1;
  notReady = 1;
  imageHandle = previousImageHandle = 0;
}
