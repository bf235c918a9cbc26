// The planning half of a picture's draw, as its list of steps: the change
// interpolated, the picture's own effects applied, its geometry worked out by
// kind, followed to the map and wrapped round a looping map, then scaled and
// shifted. It reads the record and writes only the plan.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Globals.h"
#include "platform/Saturating.h"
#include "presentation/Game_PictureRecord.h"
#include "presentation/PictureAnchor.h"
#include "presentation/PictureDrawPlan.h"
#include "presentation/PictureMapLink.h"

namespace {

constexpr double PICTURE_PI = 3.1415926535;

// Truncation that rounds down for positions above -10000, held to the int32
// range.
int32_t Floorish(double value) { return SaturateToInt32(std::trunc(value + 10000.0) - 10000.0); }

// v + (v - centre) * (q - 100) / 100 (integers) + shift.
int32_t ScaleAndShift(int32_t v, int32_t centre, int32_t q, int32_t shift) {
  const int64_t scaled = SaturatingMultiply(int64_t{v} - centre, int64_t{q} - 100) / 100;
  return SaturateToInt32(SaturatingAdd(v + scaled, shift));
}

// The main change as this frame draws it: a timer of 0 or more over a total
// of 1 or more.
struct PlanClock {
  int64_t timer;
  int64_t total;

  double At(double target, double start) const {
    return target + (start - target) * static_cast<double>(timer) / total;
  }
  int32_t At(int32_t target, int32_t start) const {
    return static_cast<int32_t>(target + (static_cast<int64_t>(start) - target) * timer / total);
  }
};

// Every coordinate the draw moves: box edges, the point, the corners. The
// first x is the one the looping-map wrap tests.
struct Coordinates {
  int32_t* xs[8] = {};
  int32_t* ys[8] = {};
  int nx = 0, ny = 0;
  void AddX(int32_t* x) { xs[nx++] = x; }
  void AddY(int32_t* y) { ys[ny++] = y; }
  void MoveX(int32_t d) {
    for (int i = 0; i < nx; ++i) *xs[i] = SaturatingAdd32(*xs[i], d);
  }
  void MoveY(int32_t d) {
    for (int i = 0; i < ny; ++i) *ys[i] = SaturatingAdd32(*ys[i], d);
  }
};

// The positions as drawn, moved by the pivot.
struct PlannedPositions {
  ChangePair<double> x, y;
  ChangePair<std::array<double, 4>> cornerX, cornerY;
};

// The box by the anchor rule: its target and start sizes, and its left and
// top edges interpolated, before truncation.
struct PlannedBox {
  double widthTarget, heightTarget, widthStart, heightStart;
  double left, top;
};

// The colour offsets of the flash, the pulse, the tint and the blink, added
// up per channel with a truncation after each.
std::array<int32_t, 3> EffectColorOffsets(const PictureEffects& effects) {
  const PictureColorFade& flash = effects.flash;
  const PictureColorFade& pulse = effects.pulse;
  const CountedChange<1>& tint = effects.tint;
  const PictureBlink& blink = effects.blink;
  std::array<int32_t, 3> e{};
  for (int c = 0; c < 3; ++c) {
    double sum = 0;
    if (flash.left > 0) {
      sum = static_cast<int32_t>(2 * (ColorCodeChannel(flash.color, c) - 100) * 2.55 * flash.left /
                                 std::max(flash.total, 1));
    }
    if (pulse.left > 0) {
      // A pulse of one frame has no middle to rise to: it shows nothing.
      const int32_t h = pulse.total / 2;
      const double k = h > 0 ? static_cast<double>(h - std::abs(pulse.left - h)) / h : 0.0;
      sum = static_cast<int32_t>((ColorCodeChannel(pulse.color, c) - 100) * 2.55 * k + sum);
    }
    const int32_t tinted = tint.left < 1
                               ? ColorCodeChannel(tint.target[0], c)
                               : CountedEffectValue(ColorCodeChannel(tint.target[0], c),
                                                    ColorCodeChannel(tint.start[0], c), tint.left, tint.total);
    sum = static_cast<int32_t>(2 * (tinted - 100) * 2.55 + sum);
    if (blink.Runs()) {
      const double k = blink.mode == 0 ? std::abs(blink.phase - blink.period) / static_cast<double>(blink.period)
                                       : (blink.period - blink.phase) / static_cast<double>(blink.period);
      sum = static_cast<int32_t>(2 * (ColorCodeChannel(blink.color, c) - 100) * 2.55 * k + sum);
    }
    e[c] = static_cast<int32_t>(sum);
  }
  return e;
}

void PlanColors(const Game_PictureRecord& picture, const PlanClock& clock, PictureDrawPlan& plan) {
  plan.effectOffset = EffectColorOffsets(picture.effects);
  for (int c = 0; c < 3; ++c) plan.colorOffset[c] = clock.At(picture.color.target[c], picture.color.start[c]);
}

// The shift, and the shake swinging to one side on odd counts.
void PlanShift(const PictureEffects& effects, PictureDrawPlan& plan) {
  const PictureShake& shake = effects.shake;
  plan.shiftX = effects.shift.Current(0);
  plan.shiftY = effects.shift.Current(1);
  if (shake.count < 1 || shake.period < 1) return;
  const int32_t sign = shake.count % 2 == 1 ? 1 : -1;
  auto swing = [&](int64_t amplitude) {
    return shake.phase < shake.period ? shake.phase * amplitude / shake.period
                                      : amplitude - (int64_t{shake.phase} - shake.period) * amplitude / shake.period;
  };
  plan.shiftX = SaturateToInt32(plan.shiftX + swing(shake.x) * sign);
  plan.shiftY = SaturateToInt32(plan.shiftY + swing(shake.y) * sign);
}

void PlanScale(const PictureEffects& effects, PictureDrawPlan& plan) {
  const CountedChange<3>& scale = effects.scale;
  if (scale.target[PICTURE_SCALE_PERCENT] == 100 && scale.start[PICTURE_SCALE_PERCENT] == 100) return;
  if (scale.left < 1) {
    plan.scaleX = scale.target[PICTURE_SCALE_CENTRE_X];
    plan.scaleY = scale.target[PICTURE_SCALE_CENTRE_Y];
    plan.scalePercent = scale.target[PICTURE_SCALE_PERCENT];
    return;
  }
  plan.scaleX = scale.Current(PICTURE_SCALE_CENTRE_X);
  plan.scaleY = scale.Current(PICTURE_SCALE_CENTRE_Y);
  plan.scalePercent = scale.Current(PICTURE_SCALE_PERCENT);
}

// The drawn pairs after the extra zoom, the beat and the extra angle and
// opacity, then their values now.
void PlanZoomAngleOpacity(const Game_PictureRecord& picture, const PlanClock& clock, PictureDrawPlan& plan) {
  const PictureEffects& effects = picture.effects;
  plan.zoomXTarget = picture.zoomX.target;
  plan.zoomXStart = picture.zoomX.start;
  plan.zoomYTarget = picture.zoomY.target;
  plan.zoomYStart = picture.zoomY.start;
  plan.angleTarget = picture.angle.target;
  plan.angleStart = picture.angle.start;
  plan.opacityTarget = picture.opacity.target;
  plan.opacityStart = picture.opacity.start;
  if (effects.extraZoomActive) {
    const double fx = effects.extraZoom.Current(0) / 100.0;
    const double fy = effects.extraZoom.Current(1) / 100.0;
    plan.zoomXTarget *= fx;
    plan.zoomXStart *= fx;
    plan.zoomYTarget *= fy;
    plan.zoomYStart *= fy;
  }
  const PictureBeat& beat = effects.beat;
  if (beat.period != 0 && beat.phase >= 0) {
    const int64_t k = beat.period - std::abs(int64_t{beat.phase} - beat.period);
    const auto bx = static_cast<double>(SaturatingMultiply(beat.zoomX, k) / beat.period);
    const auto by = static_cast<double>(SaturatingMultiply(beat.zoomY, k) / beat.period);
    plan.zoomXTarget += bx;
    plan.zoomXStart += bx;
    plan.zoomYTarget += by;
    plan.zoomYStart += by;
  }
  if (effects.extraAngleOpacityActive) {
    const int32_t a = effects.extraAngle.Current();
    const int32_t o = effects.extraOpacity.Current();
    plan.angleTarget = SaturatingAdd32(plan.angleTarget, a);
    plan.angleStart = SaturatingAdd32(plan.angleStart, a);
    plan.opacityTarget = SaturatingAdd32(plan.opacityTarget, o);
    plan.opacityStart = SaturatingAdd32(plan.opacityStart, o);
  }
  plan.zoomX = clock.At(plan.zoomXTarget, plan.zoomXStart);
  plan.zoomY = clock.At(plan.zoomYTarget, plan.zoomYStart);
  plan.angle = clock.At(plan.angleTarget, plan.angleStart);
  plan.theta = plan.angle * PICTURE_PI / 1800;
  plan.opacity = clock.At(plan.opacityTarget, plan.opacityStart);
}

// The pivot turns with the picture and scales with its zoom.
PlannedPositions PivotedPositions(const Game_PictureRecord& picture, const PictureDrawPlan& plan) {
  PlannedPositions at{picture.x, picture.y, picture.cornerX, picture.cornerY};
  if (!picture.effects.pivotActive) return at;
  const double px = picture.effects.pivot.Current(0);
  const double py = picture.effects.pivot.Current(1);
  const double s = std::sin(plan.theta);
  const double c = std::cos(plan.theta);
  const int32_t dx = SaturateToInt32((-s * py * plan.zoomY + c * px * plan.zoomX) / 100);
  const int32_t dy = SaturateToInt32((s * px * plan.zoomX + c * py * plan.zoomY) / 100);
  at.x.target += dx, at.x.start += dx, at.y.target += dy, at.y.start += dy;
  for (int i = 0; i < 4; ++i) {
    at.cornerX.target[i] += dx, at.cornerX.start[i] += dx, at.cornerY.target[i] += dy, at.cornerY.start[i] += dy;
  }
  return at;
}

bool ShapeOrFrame(const Game_PictureRecord& picture) { return picture.isFramePicture || picture.shapeKind >= 0; }

PictureGeometry GeometryOf(const Game_PictureRecord& picture, const PictureDrawPlan& plan) {
  const bool turned = plan.angleTarget != plan.angleStart || plan.angleTarget % 3600 != 0;
  if (picture.isStringPicture) return PictureGeometry::TEXT;
  if (picture.fourCornerMode) return PictureGeometry::FOUR_CORNER;
  if (ShapeOrFrame(picture)) return PictureGeometry::FRAME_SHAPE;
  if (turned) return PictureGeometry::TURNED;
  return PictureGeometry::IMAGE;
}

// The target box, the start box, and the left and top edges interpolated;
// shapes and frames are their division in size.
PlannedBox PlanBox(const Game_PictureRecord& picture, const PlannedPositions& at, const PlanClock& clock,
                   PictureDrawPlan& plan, Coordinates& moved) {
  const bool shapeOrFrame = ShapeOrFrame(picture);
  PlannedBox box{};
  box.widthTarget = (shapeOrFrame ? picture.divisionX : picture.cellWidth.target) * plan.zoomXTarget / 100;
  box.heightTarget = (shapeOrFrame ? picture.divisionY : picture.cellHeight.target) * plan.zoomYTarget / 100;
  box.widthStart = (shapeOrFrame ? picture.divisionX : picture.cellWidth.start) * plan.zoomXStart / 100;
  box.heightStart = (shapeOrFrame ? picture.divisionY : picture.cellHeight.start) * plan.zoomYStart / 100;
  const double leftT = at.x.target - AnchorOffsetX(picture.anchor, box.widthTarget);
  const double leftS = at.x.start - AnchorOffsetX(picture.previousAnchor, box.widthStart);
  const double topT = at.y.target - AnchorOffsetY(picture.anchor, box.heightTarget);
  const double topS = at.y.start - AnchorOffsetY(picture.previousAnchor, box.heightStart);
  box.left = clock.At(leftT, leftS);
  box.top = clock.At(topT, topS);
  plan.left = Floorish(box.left);
  plan.top = Floorish(box.top);
  moved.AddX(&plan.left);
  moved.AddX(&plan.right);
  moved.AddY(&plan.top);
  moved.AddY(&plan.bottom);
  return box;
}

// Images and texts: the zoomed cell from the box's corner, in floats.
void PlanCellBox(const Game_PictureRecord& picture, PictureDrawPlan& plan) {
  const float zx = static_cast<float>(plan.zoomX);
  const float zy = static_cast<float>(plan.zoomY);
  plan.right =
      SaturateToInt32(zx * static_cast<float>(picture.cellWidth.target) / 100.0f + static_cast<float>(plan.left));
  plan.bottom =
      SaturateToInt32(zy * static_cast<float>(picture.cellHeight.target) / 100.0f + static_cast<float>(plan.top));
}

// The cell turns about the centre of its unturned box (anchors 5 and 6:
// about the box's right edge and top edge).
void PlanTurnedPoint(const Game_PictureRecord& picture, const PlannedPositions& at, const PlannedBox& box,
                     const PlanClock& clock, PictureDrawPlan& plan, Coordinates& moved) {
  auto point = [](double x, double y, int32_t a, double w, double h, double* px, double* py) {
    const double left = x - AnchorOffsetX(a, w);
    const double top = y - AnchorOffsetY(a, h);
    *px = left + w / 2;
    *py = top + h / 2;
    if (a == 5 || a == 6) {
      *px += w / 2;
      *py = top;
    }
  };
  double pxT, pyT, pxS, pyS;
  point(at.x.target, at.y.target, picture.anchor, box.widthTarget, box.heightTarget, &pxT, &pyT);
  point(at.x.start, at.y.start, picture.previousAnchor, box.widthStart, box.heightStart, &pxS, &pyS);
  plan.pointX = SaturateToInt32(clock.At(pxT, pxS));
  plan.pointY = SaturateToInt32(clock.At(pyT, pyS));
  moved.AddX(&plan.pointX);
  moved.AddY(&plan.pointY);
  auto centredZoom = [](double zx, double zy) { return zx == 100.0 ? zy : zx; };
  const int32_t q = plan.scalePercent;
  plan.centredScaleTarget = centredZoom(plan.zoomXTarget, plan.zoomYTarget) * q / 100 * 0.01 * gScreenScale;
  plan.centredScaleStart = centredZoom(plan.zoomXStart, plan.zoomYStart) * q / 100 * 0.01 * gScreenScale;
}

// A text's origin: its box's top-left corner turned about the box's centre.
void PlanTextOrigin(const Game_PictureRecord& picture, const PlannedBox& box, PictureDrawPlan& plan) {
  const double w = picture.cellWidth.target * plan.zoomX / 100;
  const double h = picture.cellHeight.target * plan.zoomY / 100;
  const double cx = box.left + w / 2;
  const double cy = box.top + h / 2;
  const double c = std::cos(plan.theta);
  const double s = std::sin(plan.theta);
  plan.originX = static_cast<float>((cx - (w / 2) * c + (h / 2) * s) * gScreenScale);
  plan.originY = static_cast<float>((cy - (w / 2) * s - (h / 2) * c) * gScreenScale);
}

// An edge at the anchor follows the position in whole pixels; the other one
// is the zoomed division from the box.
void PlanFrameShapeBox(const Game_PictureRecord& picture, const PlannedPositions& at, const PlannedBox& box,
                       const PlanClock& clock, PictureDrawPlan& plan) {
  const int32_t anchor = picture.anchor;
  const int32_t xTi = SaturateToInt32(at.x.target), xSi = SaturateToInt32(at.x.start);
  const int32_t yTi = SaturateToInt32(at.y.target), ySi = SaturateToInt32(at.y.start);
  if (anchor == 3 || anchor == 4) {
    plan.right = static_cast<int32_t>(xTi - (static_cast<int64_t>(xTi) - xSi) * clock.timer / clock.total);
  } else {
    const double r = anchor == 0 || anchor == 2 ? 0.5 : 0;
    plan.right = SaturateToInt32(box.left + plan.zoomX * picture.divisionX / 100 + r);
  }
  if (anchor == 2 || anchor == 4 || anchor == 6) {
    plan.bottom = static_cast<int32_t>(yTi - (static_cast<int64_t>(yTi) - ySi) * clock.timer / clock.total);
  } else {
    const double r = anchor == 0 ? 0.5 : 0;
    plan.bottom = SaturateToInt32(box.top + plan.zoomY * picture.divisionY / 100 + r);
  }
  if (picture.shapeKind < 0) {
    if (plan.left > plan.right) std::swap(plan.left, plan.right);
    if (plan.top > plan.bottom) std::swap(plan.top, plan.bottom);
  }
}

// The corners interpolated, then turned and zoomed about their mean.
void PlanCorners(const PlannedPositions& at, const PlanClock& clock, PictureDrawPlan& plan, Coordinates& moved) {
  // Stored top-left, top-right, bottom-left, bottom-right; drawn round.
  constexpr int ORDER[4] = {0, 1, 3, 2};
  int64_t sumX = 0, sumY = 0;
  for (int i = 0; i < 4; ++i) {
    plan.cornerX[i] = SaturateToInt32(clock.At(at.cornerX.target[ORDER[i]], at.cornerX.start[ORDER[i]]));
    plan.cornerY[i] = SaturateToInt32(clock.At(at.cornerY.target[ORDER[i]], at.cornerY.start[ORDER[i]]));
    sumX += plan.cornerX[i];
    sumY += plan.cornerY[i];
  }
  const int32_t mx = static_cast<int32_t>(sumX / 4);
  const int32_t my = static_cast<int32_t>(sumY / 4);
  const double c = std::cos(plan.theta);
  const double s = std::sin(plan.theta);
  for (int i = 0; i < 4; ++i) {
    const double dx = static_cast<double>(plan.cornerX[i]) - mx;
    const double dy = static_cast<double>(plan.cornerY[i]) - my;
    const int32_t turnedX = SaturateToInt32(mx + dx * c - dy * s);
    const int32_t turnedY = SaturateToInt32(my + dx * s + dy * c);
    plan.cornerX[i] = SaturateToInt32(mx + (static_cast<double>(turnedX) - mx) * plan.zoomX / 100);
    plan.cornerY[i] = SaturateToInt32(my + (static_cast<double>(turnedY) - my) * plan.zoomY / 100);
    moved.AddX(&plan.cornerX[i]);
    moved.AddY(&plan.cornerY[i]);
  }
}

void PlanGeometry(const Game_PictureRecord& picture, const PlannedPositions& at, const PlannedBox& box,
                  const PlanClock& clock, PictureDrawPlan& plan, Coordinates& moved) {
  switch (plan.geometry) {
    case PictureGeometry::IMAGE: PlanCellBox(picture, plan); return;
    case PictureGeometry::TURNED:
      PlanCellBox(picture, plan);
      PlanTurnedPoint(picture, at, box, clock, plan, moved);
      return;
    case PictureGeometry::TEXT:
      PlanCellBox(picture, plan);
      PlanTextOrigin(picture, box, plan);
      return;
    case PictureGeometry::FRAME_SHAPE: PlanFrameShapeBox(picture, at, box, clock, plan); return;
    case PictureGeometry::FOUR_CORNER: PlanCorners(at, clock, plan, moved); return;
  }
}

// Every coordinate scaled about the scale's centre and shifted; a text's
// origin too, in screen pixels.
void ScaleAndShiftAll(PictureDrawPlan& plan, Coordinates& moved) {
  const int32_t q = plan.scalePercent;
  for (int i = 0; i < moved.nx; ++i) *moved.xs[i] = ScaleAndShift(*moved.xs[i], plan.scaleX, q, plan.shiftX);
  for (int i = 0; i < moved.ny; ++i) *moved.ys[i] = ScaleAndShift(*moved.ys[i], plan.scaleY, q, plan.shiftY);
  if (plan.geometry != PictureGeometry::TEXT) return;
  // Products of event values in 64 bits, the rest in floats as before.
  const auto scaled = [](int32_t v) { return static_cast<float>(int64_t{v} * gScreenScale); };
  const auto percentOver = static_cast<float>(int64_t{q} - 100);
  plan.originX = static_cast<float>(plan.originX + (plan.originX - scaled(plan.scaleX)) * percentOver / 100.0 +
                                    static_cast<double>(int64_t{gScreenScale} * plan.shiftX));
  plan.originY = static_cast<float>(plan.originY + (plan.originY - scaled(plan.scaleY)) * percentOver / 100.0 +
                                    static_cast<double>(int64_t{gScreenScale} * plan.shiftY));
}

// Two rounds per axis: a picture left of the bound comes in a map width from
// the right, one beyond the screen a map width from the left.
void WrapAxis(int32_t screen, int32_t mapSize, int32_t* const* values, int n, float* origin,
              const std::array<int32_t, 4>& cornerValues, int32_t* wrapOffset, PictureGeometry geometry,
              bool meanOnBoundCounts) {
  const bool text = geometry == PictureGeometry::TEXT;
  const bool corners = geometry == PictureGeometry::FOUR_CORNER;
  const int32_t h = (screen - mapSize) / 2;
  const int32_t bound = h >= 0 ? -h : 0;
  auto tested = [&]() -> double {
    if (text) return *origin;
    if (corners) {
      int64_t sum = 0;
      for (const int32_t value : cornerValues) sum += value;
      return static_cast<double>(sum / 4);
    }
    return *values[0];
  };
  auto moveBy = [&](int32_t d) {
    for (int i = 0; i < n; ++i) *values[i] = SaturatingAdd32(*values[i], d);
    if (text) *origin += static_cast<float>(d) * gScreenScale;
    *wrapOffset += d;
  };
  for (int round = 0; round < 2; ++round) {
    const double v = tested();
    if (v < bound || (meanOnBoundCounts && v == bound)) moveBy(mapSize);
    if (tested() > screen) moveBy(-mapSize);
  }
}

void WrapRoundLoopingMap(PictureDrawPlan& plan, Coordinates& moved) {
  const PictureMapLink& link = GetPictureMapLink();
  const bool corners = plan.geometry == PictureGeometry::FOUR_CORNER;
  if (link.loopsX != nullptr && link.loopsX() && link.widthPixels != nullptr) {
    WrapAxis(gScreenWidth, link.widthPixels(), moved.xs, moved.nx, &plan.originX, plan.cornerX, &plan.wrapOffsetX,
             plan.geometry, false);
  }
  if (link.loopsY != nullptr && link.loopsY() && link.heightPixels != nullptr) {
    WrapAxis(gScreenHeight, link.heightPixels(), moved.ys, moved.ny, &plan.originY, plan.cornerY, &plan.wrapOffsetY,
             plan.geometry, corners);
  }
}

// A picture that follows the map moves against its scroll and wraps round a
// looping map: four corners after their scale and shift, the rest before.
void FollowMapAndScale(const Game_PictureRecord& picture, PictureDrawPlan& plan, Coordinates& moved) {
  if (!picture.followsMap) {
    ScaleAndShiftAll(plan, moved);
    return;
  }
  moved.MoveX(-PictureMapScrollX());
  moved.MoveY(-PictureMapScrollY());
  if (plan.geometry == PictureGeometry::TEXT) {
    const PictureMapLink& link = GetPictureMapLink();
    const int32_t quarterX = link.scrollX != nullptr ? link.scrollX() : 0;
    const int32_t quarterY = link.scrollY != nullptr ? link.scrollY() : 0;
    plan.originX -= static_cast<float>(static_cast<int64_t>(quarterX) * gScreenScale / 4);
    plan.originY -= static_cast<float>(static_cast<int64_t>(quarterY) * gScreenScale / 4);
  }
  const bool corners = plan.geometry == PictureGeometry::FOUR_CORNER;
  if (corners) ScaleAndShiftAll(plan, moved);
  WrapRoundLoopingMap(plan, moved);
  if (!corners) ScaleAndShiftAll(plan, moved);
}

// An animation shows its own pattern, within the cells there are.
int32_t PatternDrawn(const Game_PictureRecord& picture, size_t cellCount) {
  if (picture.isStringPicture || picture.effects.animation.interval < 1) return picture.pattern.target;
  return std::min(picture.effects.animation.current, static_cast<int32_t>(cellCount));
}

}  // namespace

bool PlanPictureDraw(const Game_PictureRecord& picture, size_t cellCount, PictureDrawPlan& plan) {
  if (picture.erased || picture.notReady) return false;
  const PlanClock clock{std::max(picture.changeTimer, 0), std::max(picture.changeTotal, 1)};
  PlanColors(picture, clock, plan);
  PlanShift(picture.effects, plan);
  PlanScale(picture.effects, plan);
  PlanZoomAngleOpacity(picture, clock, plan);
  const PlannedPositions at = PivotedPositions(picture, plan);
  plan.geometry = GeometryOf(picture, plan);
  Coordinates moved;
  const PlannedBox box = PlanBox(picture, at, clock, plan, moved);
  PlanGeometry(picture, at, box, clock, plan, moved);
  FollowMapAndScale(picture, plan, moved);
  plan.pattern = PatternDrawn(picture, cellCount);
  return true;
}
