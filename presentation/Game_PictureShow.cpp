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
      cornerXStart[i] = ChangeRuns() ? std::trunc(Interpolate(cornerXTarget[i], cornerXStart[i])) : cornerXTarget[i];
      cornerYStart[i] = ChangeRuns() ? std::trunc(Interpolate(cornerYTarget[i], cornerYStart[i])) : cornerYTarget[i];
    }
    xTarget = xStart = Mean(cornerXStart);
    yTarget = yStart = Mean(cornerYStart);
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
    patternStart = patternTarget;
    opacityStart = opacityTarget;
    blendStart = blendTarget;
    xStart = xTarget;
    yStart = yTarget;
    zoomXStart = zoomXTarget;
    zoomYStart = zoomYTarget;
    angleStart = angleTarget;
    colorStart = colorTarget;
    return;
  }
  xStart = std::trunc(Interpolate(xTarget, xStart));
  yStart = std::trunc(Interpolate(yTarget, yStart));
  zoomXStart = Interpolate(zoomXTarget, zoomXStart);
  zoomYStart = Interpolate(zoomYTarget, zoomYStart);
  angleStart = Interpolate(angleTarget, angleStart);
  if (keepOpacityStart) opacityStart = Interpolate(opacityTarget, opacityStart);
  for (int i = 0; i < 3; ++i) colorStart[i] = Interpolate(colorTarget[i], colorStart[i]);
}

void Game_Picture::CarryCornerStarts() {
  if (changeTimer < 1) {
    cornerXStart = cornerXTarget;
    cornerYStart = cornerYTarget;
    zoomXStart = zoomXTarget;
    zoomYStart = zoomYTarget;
    angleStart = angleTarget;
    colorStart = colorTarget;
    patternStart = patternTarget;
    opacityStart = opacityTarget;
    blendStart = blendTarget;
    return;
  }
  for (int i = 0; i < 4; ++i) {
    cornerXStart[i] = std::trunc(Interpolate(cornerXTarget[i], cornerXStart[i]));
    cornerYStart[i] = std::trunc(Interpolate(cornerYTarget[i], cornerYStart[i]));
  }
  zoomXStart = Interpolate(zoomXTarget, zoomXStart);
  zoomYStart = Interpolate(zoomYTarget, zoomYStart);
  angleStart = Interpolate(angleTarget, angleStart);
  for (int i = 0; i < 3; ++i) colorStart[i] = Interpolate(colorTarget[i], colorStart[i]);
}

// Four-corner mode: the picture's centre goes to (x, y), or every corner
// moves by (x, y).
void Game_Picture::SetCornersToCentre(double x, double y, bool relative) {
  const double dx = relative ? x : x - std::trunc(Mean(cornerXStart));
  const double dy = relative ? y : y - std::trunc(Mean(cornerYStart));
  for (int i = 0; i < 4; ++i) {
    cornerXTarget[i] = cornerXStart[i] + dx;
    cornerYTarget[i] = cornerYStart[i] + dy;
  }
}

// A new anchor on the same image keeps the picture where it is drawn.
void Game_Picture::CompensateAnchorChange(int32_t newAnchor) {
  const int32_t dx = AnchorOffsetX(anchor, cellWidth) - AnchorOffsetX(newAnchor, cellWidth);
  const int32_t dy = AnchorOffsetY(anchor, cellHeight) - AnchorOffsetY(newAnchor, cellHeight);
  xStart -= static_cast<int32_t>(dx * zoomXStart / 100);
  yStart -= static_cast<int32_t>(dy * zoomYStart / 100);
}

void Game_Picture::SetTargets(int32_t pattern, int32_t opacity, int32_t blend, int32_t zoomX, int32_t zoomY,
                              int32_t angle, int32_t colorCode, bool zoomsTogether) {
  if (pattern != PICTURE_VALUE_KEEP) patternTarget = pattern;
  if (opacity != PICTURE_VALUE_KEEP) opacityTarget = opacity;
  if (blend != PICTURE_BLEND_KEEP) blendTarget = blend;
  if (zoomsTogether) {
    if (zoomX != PICTURE_VALUE_KEEP && zoomY != PICTURE_VALUE_KEEP) {
      zoomXTarget = zoomX;
      zoomYTarget = zoomY;
    }
  } else {
    if (zoomX != PICTURE_VALUE_KEEP) zoomXTarget = zoomX;
    if (zoomY != PICTURE_VALUE_KEEP) zoomYTarget = zoomY;
  }
  if (angle != PICTURE_VALUE_KEEP) angleTarget = angle;
  if (!(colorCode & PICTURE_COLOR_KEEP)) colorTarget = PictureColorOffsets(colorCode);
}

// Image pictures may not ask for a pattern beyond their cells.
bool Game_Picture::PatternAllowed() const {
  if (isStringPicture || isFramePicture) return true;
  const size_t count = patternHandles.size();
  if (count == 0 || static_cast<int64_t>(count) >= patternTarget) return true;
  ReportPicturePatternTooLarge(number, patternTarget, static_cast<int32_t>(count));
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
      cornerXTarget = {drawnLeft, drawnRight, drawnLeft, drawnRight};
      cornerYTarget = {drawnTop, drawnTop, drawnBottom, drawnBottom};
    }
  } else {
    shapeFilled = 1;
  }
  DropFilterCopy();
  pixelExact = gSystem.pictureDrawModeDefault;
  if (!shape && !DivisionAllowed(show)) return;

  double x = show.x;
  double y = show.y;
  std::array<double, 4> cornerX{};
  std::array<double, 4> cornerY{};
  for (int i = 0; i < 4; ++i) {
    cornerX[i] = show.cornerX[i];
    cornerY[i] = show.cornerY[i];
  }
  if (fourCornerShow) {
    FollowMap(show, cornerX.data(), cornerY.data(), 4);
  } else {
    FollowMap(show, &x, &y, 1);
  }
  const int32_t blend = show.flags & PICTURE_FLAG_BLEND_MASK;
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
      cornerXTarget[i] = cornerX[i] + (show.relative ? cornerXStart[i] : 0);
      cornerYTarget[i] = cornerY[i] + (show.relative ? cornerYStart[i] : 0);
    }
  } else if (fourCornerMode) {
    SetCornersToCentre(x, y, show.relative != 0);
  } else {
    xTarget = x + (show.relative ? xStart : 0);
    yTarget = y + (show.relative ? yStart : 0);
    if (previousImageHandle != 0) CompensateAnchorChange(show.anchor);
  }

  SetTargets(show.pattern, show.opacity, blend, show.zoomX, show.zoomY, show.angle, show.colorCode, false);
  anchor = static_cast<int16_t>(show.anchor);

  if (previousImageHandle == 0) {
    // A new picture fades in from nothing at the given values.
    patternStart = show.pattern;
    blendStart = blend;
    angleStart = fourCornerShow && show.angle == PICTURE_VALUE_KEEP ? 0 : show.angle;
    xStart = xTarget;
    yStart = yTarget;
    zoomXStart = show.zoomX;
    zoomYStart = show.zoomY;
    colorStart = colorTarget;
    if (fourCornerShow) {
      cornerXStart = cornerXTarget;
      cornerYStart = cornerYTarget;
    }
    opacityStart = 0;
  }
  previousAnchor = anchor;
  cellWidthStart = cellWidth;
  cellHeightStart = cellHeight;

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
    xTarget = move.x + (move.relative ? xStart : 0);
    yTarget = move.y + (move.relative ? yStart : 0);
  }
  previousAnchor = anchor;
  SetTargets(move.pattern, move.opacity, move.blend, move.zoomX, move.zoomY, move.angle, move.colorCode, true);
  if (isStringPicture) MeasureTextSize();
  if (!PatternAllowed()) return;
  changeTimer = changeTotal = move.frames;
}

// The rectangle drawn now, as four corners.
void Game_Picture::TakeRectangleAsCorners() {
  const double zoomX = Interpolate(zoomXTarget, zoomXStart);
  const double zoomY = Interpolate(zoomYTarget, zoomYStart);
  const double w = Interpolate(cellWidth, cellWidthStart) * zoomX / 100;
  const double h = Interpolate(cellHeight, cellHeightStart) * zoomY / 100;
  const double x = Interpolate(xTarget, xStart);
  const double y = Interpolate(yTarget, yStart);
  const double round = gScreenScale == 1 ? 0.5 : 0;
  const double left = std::trunc(x - AnchorOffsetX(anchor, w));
  const double top = std::trunc(y - AnchorOffsetY(anchor, h));
  drawnLeft = left;
  drawnTop = top;
  drawnRight = std::trunc(left + w + round);
  drawnBottom = std::trunc(top + h + round);
  cornerXTarget = {drawnLeft, drawnRight, drawnLeft, drawnRight};
  cornerYTarget = {drawnTop, drawnTop, drawnBottom, drawnBottom};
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
    cornerXTarget[i] = move.cornerX[i] + (move.relative ? cornerXStart[i] : 0);
    cornerYTarget[i] = move.cornerY[i] + (move.relative ? cornerYStart[i] : 0);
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
  colorStart = colorTarget;
  if (!(colorCode & PICTURE_COLOR_KEEP)) colorTarget = PictureColorOffsets(colorCode);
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
