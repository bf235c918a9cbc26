// The planning half of a picture's draw: the change interpolated, the
// picture's own effects applied, its geometry worked out by kind, followed to
// the map and wrapped round a looping map, then scaled and shifted. Draw(0)
// stops there, having stored the drawn rectangle for the mouse test.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Globals.h"
#include "platform/PlatformImage.h"
#include "presentation/Game_Picture.h"
#include "presentation/PictureAnchor.h"
#include "presentation/PictureDrawPlan.h"
#include "presentation/PictureMapLink.h"

namespace {

constexpr double PICTURE_PI = 3.1415926535;

// Truncation that rounds down for positions above -10000.
int32_t Floorish(double value) { return static_cast<int32_t>(value + 10000.0) - 10000; }

// Channel c (0 red, 1 green, 2 blue) of a colour code, a percentage.
int32_t Channel(int32_t code, int c) { return c == 0 ? code >> 16 : (code >> (8 * (2 - c))) & 0xFF; }

// Every coordinate the draw moves: box edges, the point, the corners.
struct Coordinates {
  int32_t* xs[8] = {};
  int32_t* ys[8] = {};
  int nx = 0, ny = 0;
  void AddX(int32_t* x) { xs[nx++] = x; }
  void AddY(int32_t* y) { ys[ny++] = y; }
  void MoveX(int32_t d) {
    for (int i = 0; i < nx; ++i) *xs[i] += d;
  }
  void MoveY(int32_t d) {
    for (int i = 0; i < ny; ++i) *ys[i] += d;
  }
};

// v + (v - centre) * (q - 100) / 100 (integers) + shift.
int32_t ScaleAndShift(int32_t v, int32_t centre, int32_t q, int32_t shift) {
  return static_cast<int32_t>(v + (static_cast<int64_t>(v) - centre) * (q - 100) / 100 + shift);
}

}  // namespace

int32_t PictureKitBlendMode(int32_t blend) {
  switch (blend) {
    case 0: return BLEND_MODE_ALPHA;
    case 1: return BLEND_MODE_ADD;
    case 2: return BLEND_MODE_SUBTRACT;
    case 3: return BLEND_MODE_MULTIPLY_ALPHA;
    case 4: return BLEND_MODE_INVERT;
    default: return BLEND_MODE_NONE;
  }
}

std::array<int32_t, 3> Game_Picture::EffectColorOffsets() const {
  std::array<int32_t, 3> e{};
  for (int c = 0; c < 3; ++c) {
    double sum = 0;
    if (colorFlashLeft > 0) {
      sum = static_cast<int32_t>(2 * (Channel(colorFlashCode, c) - 100) * 2.55 * colorFlashLeft /
                                 std::max(colorFlashTotal, 1));
    }
    if (pulseLeft > 0) {
      // A pulse of one frame has no middle to rise to: it shows nothing.
      const int32_t h = pulseTotal / 2;
      const double k = h > 0 ? static_cast<double>(h - std::abs(pulseLeft - h)) / h : 0.0;
      sum = static_cast<int32_t>((Channel(pulseColor, c) - 100) * 2.55 * k + sum);
    }
    const int32_t tint =
        tintLeft < 1 ? Channel(tintColor, c)
                     : CountedEffectValue(Channel(tintColor, c), Channel(tintStartColor, c), tintLeft, tintTotal);
    sum = static_cast<int32_t>(2 * (tint - 100) * 2.55 + sum);
    if (blinkPeriod > 0 && (blinkMode == 0 || blinkMode == 1)) {
      const double k = blinkMode == 0 ? std::abs(blinkPhase - blinkPeriod) / static_cast<double>(blinkPeriod)
                                      : (blinkPeriod - blinkPhase) / static_cast<double>(blinkPeriod);
      sum = static_cast<int32_t>(2 * (Channel(blinkColor, c) - 100) * 2.55 * k + sum);
    }
    e[c] = static_cast<int32_t>(sum);
  }
  return e;
}

bool Game_Picture::PlanDraw(PictureDrawPlan& plan) {
  if (erased || notReady) return false;
  if (changeTotal < 1) changeTotal = 1;
  if (erasing) {
    // The picture stands still while it fades.
    xStart = xTarget;
    yStart = yTarget;
    zoomXStart = zoomXTarget;
    zoomYStart = zoomYTarget;
    angleStart = angleTarget;
    cornerXStart = cornerXTarget;
    cornerYStart = cornerYTarget;
  }
  const int64_t t = std::max(changeTimer, 0);
  const int64_t total = changeTotal;
  auto lerp = [&](double target, double start) { return target + (start - target) * static_cast<double>(t) / total; };
  auto lerpInt = [&](int32_t target, int32_t start) {
    return static_cast<int32_t>(target + (static_cast<int64_t>(start) - target) * t / total);
  };

  plan.effectOffset = EffectColorOffsets();
  for (int c = 0; c < 3; ++c) plan.colorOffset[c] = lerpInt(colorTarget[c], colorStart[c]);

  // Shift and shake.
  int32_t sx = CountedEffectValue(shiftX, shiftXStart, shiftLeft, shiftTotal);
  int32_t sy = CountedEffectValue(shiftY, shiftYStart, shiftLeft, shiftTotal);
  if (shakeCount > 0 && shakePeriod > 0) {
    const int32_t sign = shakeCount % 2 == 1 ? 1 : -1;
    auto swing = [&](int32_t amplitude) {
      return shakePhase < shakePeriod ? shakePhase * amplitude / shakePeriod
                                      : amplitude - (shakePhase - shakePeriod) * amplitude / shakePeriod;
    };
    sx += swing(shakeX) * sign;
    sy += swing(shakeY) * sign;
  }
  plan.shiftX = sx;
  plan.shiftY = sy;

  // Scale about a point.
  if (scalePercent != 100 || scalePercentStart != 100) {
    if (scaleLeft < 1) {
      plan.scaleX = scaleCenterX;
      plan.scaleY = scaleCenterY;
      plan.scalePercent = scalePercent;
    } else {
      plan.scaleX = CountedEffectValue(scaleCenterX, scaleCenterXStart, scaleLeft, scaleTotal);
      plan.scaleY = CountedEffectValue(scaleCenterY, scaleCenterYStart, scaleLeft, scaleTotal);
      plan.scalePercent = CountedEffectValue(scalePercent, scalePercentStart, scaleLeft, scaleTotal);
    }
  }
  const int32_t q = plan.scalePercent;

  // Zoom, angle and opacity as drawn.
  plan.zoomXTarget = zoomXTarget;
  plan.zoomXStart = zoomXStart;
  plan.zoomYTarget = zoomYTarget;
  plan.zoomYStart = zoomYStart;
  plan.angleTarget = angleTarget;
  plan.angleStart = angleStart;
  plan.opacityTarget = opacityTarget;
  plan.opacityStart = opacityStart;
  if (extraZoomActive) {
    const double fx = CountedEffectValue(extraZoomX, extraZoomXStart, extraZoomLeft, extraZoomTotal) / 100.0;
    const double fy = CountedEffectValue(extraZoomY, extraZoomYStart, extraZoomLeft, extraZoomTotal) / 100.0;
    plan.zoomXTarget *= fx;
    plan.zoomXStart *= fx;
    plan.zoomYTarget *= fy;
    plan.zoomYStart *= fy;
  }
  if (beatPeriod != 0 && beatPhase >= 0) {
    const int32_t k = beatPeriod - std::abs(beatPhase - beatPeriod);
    const int32_t bx = beatZoomX * k / beatPeriod;
    const int32_t by = beatZoomY * k / beatPeriod;
    plan.zoomXTarget += bx;
    plan.zoomXStart += bx;
    plan.zoomYTarget += by;
    plan.zoomYStart += by;
  }
  if (extraAngleOpacityActive) {
    const int32_t a = CountedEffectValue(extraAngle, extraAngleStart, extraAngleLeft, extraAngleTotal);
    const int32_t o = CountedEffectValue(extraOpacity, extraOpacityStart, extraOpacityLeft, extraOpacityTotal);
    plan.angleTarget += a;
    plan.angleStart += a;
    plan.opacityTarget += o;
    plan.opacityStart += o;
  }
  plan.zoomX = lerp(plan.zoomXTarget, plan.zoomXStart);
  plan.zoomY = lerp(plan.zoomYTarget, plan.zoomYStart);
  plan.angle = lerpInt(plan.angleTarget, plan.angleStart);
  plan.theta = plan.angle * PICTURE_PI / 1800;
  plan.opacity = lerpInt(plan.opacityTarget, plan.opacityStart);

  // Positions as drawn, moved by the pivot.
  double xT = xTarget, xS = xStart, yT = yTarget, yS = yStart;
  std::array<double, 4> cxT = cornerXTarget, cxS = cornerXStart, cyT = cornerYTarget, cyS = cornerYStart;
  if (pivotActive) {
    const double px = CountedEffectValue(pivotX, pivotXStart, pivotLeft, pivotTotal);
    const double py = CountedEffectValue(pivotY, pivotYStart, pivotLeft, pivotTotal);
    const double s = std::sin(plan.theta);
    const double c = std::cos(plan.theta);
    const int32_t dx = static_cast<int32_t>((-s * py * plan.zoomY + c * px * plan.zoomX) / 100);
    const int32_t dy = static_cast<int32_t>((s * px * plan.zoomX + c * py * plan.zoomY) / 100);
    xT += dx, xS += dx, yT += dy, yS += dy;
    for (int i = 0; i < 4; ++i) {
      cxT[i] += dx, cxS[i] += dx, cyT[i] += dy, cyS[i] += dy;
    }
  }

  const bool turned = plan.angleTarget != plan.angleStart || plan.angleTarget % 3600 != 0;
  const bool shapeOrFrame = isFramePicture || shapeKind >= 0;
  if (isStringPicture) {
    plan.geometry = PictureGeometry::TEXT;
  } else if (fourCornerMode) {
    plan.geometry = PictureGeometry::FOUR_CORNER;
  } else if (shapeOrFrame) {
    plan.geometry = PictureGeometry::FRAME_SHAPE;
  } else if (turned) {
    plan.geometry = PictureGeometry::TURNED;
  } else {
    plan.geometry = PictureGeometry::IMAGE;
  }

  Coordinates moved;
  // The box by the anchor rule: the target box, the start box, interpolated.
  const double boxWT = (shapeOrFrame ? divisionX : cellWidth) * plan.zoomXTarget / 100;
  const double boxHT = (shapeOrFrame ? divisionY : cellHeight) * plan.zoomYTarget / 100;
  const double boxWS = (shapeOrFrame ? divisionX : cellWidthStart) * plan.zoomXStart / 100;
  const double boxHS = (shapeOrFrame ? divisionY : cellHeightStart) * plan.zoomYStart / 100;
  const double leftT = xT - AnchorOffsetX(anchor, boxWT);
  const double leftS = xS - AnchorOffsetX(previousAnchor, boxWS);
  const double topT = yT - AnchorOffsetY(anchor, boxHT);
  const double topS = yS - AnchorOffsetY(previousAnchor, boxHS);
  const double leftExact = lerp(leftT, leftS);
  const double topExact = lerp(topT, topS);
  plan.left = Floorish(leftExact);
  plan.top = Floorish(topExact);
  moved.AddX(&plan.left);
  moved.AddX(&plan.right);
  moved.AddY(&plan.top);
  moved.AddY(&plan.bottom);

  switch (plan.geometry) {
    case PictureGeometry::IMAGE:
    case PictureGeometry::TURNED:
    case PictureGeometry::TEXT: {
      const float zx = static_cast<float>(plan.zoomX);
      const float zy = static_cast<float>(plan.zoomY);
      plan.right = static_cast<int32_t>(zx * static_cast<float>(cellWidth) / 100.0f + static_cast<float>(plan.left));
      plan.bottom = static_cast<int32_t>(zy * static_cast<float>(cellHeight) / 100.0f + static_cast<float>(plan.top));
      if (plan.geometry == PictureGeometry::TURNED) {
        // The cell turns about the centre of its unturned box (anchors 5
        // and 6: about the box's right edge and top edge).
        auto point = [&](double x, double y, int32_t a, double w, double h, double* px, double* py) {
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
        point(xT, yT, anchor, boxWT, boxHT, &pxT, &pyT);
        point(xS, yS, previousAnchor, boxWS, boxHS, &pxS, &pyS);
        plan.pointX = static_cast<int32_t>(lerp(pxT, pxS));
        plan.pointY = static_cast<int32_t>(lerp(pyT, pyS));
        moved.AddX(&plan.pointX);
        moved.AddY(&plan.pointY);
        auto centredZoom = [](double zx, double zy) { return zx == 100.0 ? zy : zx; };
        plan.centredScaleTarget = centredZoom(plan.zoomXTarget, plan.zoomYTarget) * q / 100 * 0.01 * gScreenScale;
        plan.centredScaleStart = centredZoom(plan.zoomXStart, plan.zoomYStart) * q / 100 * 0.01 * gScreenScale;
      }
      if (plan.geometry == PictureGeometry::TEXT) {
        const double w = cellWidth * plan.zoomX / 100;
        const double h = cellHeight * plan.zoomY / 100;
        const double cx = leftExact + w / 2;
        const double cy = topExact + h / 2;
        const double c = std::cos(plan.theta);
        const double s = std::sin(plan.theta);
        plan.originX = static_cast<float>((cx - (w / 2) * c + (h / 2) * s) * gScreenScale);
        plan.originY = static_cast<float>((cy - (w / 2) * s - (h / 2) * c) * gScreenScale);
      }
      break;
    }
    case PictureGeometry::FRAME_SHAPE: {
      const int32_t xTi = static_cast<int32_t>(xT), xSi = static_cast<int32_t>(xS);
      const int32_t yTi = static_cast<int32_t>(yT), ySi = static_cast<int32_t>(yS);
      if (anchor == 3 || anchor == 4) {
        plan.right = static_cast<int32_t>(xTi - (static_cast<int64_t>(xTi) - xSi) * t / total);
      } else {
        const double r = anchor == 0 || anchor == 2 ? 0.5 : 0;
        plan.right = static_cast<int32_t>(leftExact + plan.zoomX * divisionX / 100 + r);
      }
      if (anchor == 2 || anchor == 4 || anchor == 6) {
        plan.bottom = static_cast<int32_t>(yTi - (static_cast<int64_t>(yTi) - ySi) * t / total);
      } else {
        const double r = anchor == 0 ? 0.5 : 0;
        plan.bottom = static_cast<int32_t>(topExact + plan.zoomY * divisionY / 100 + r);
      }
      if (shapeKind < 0) {
        if (plan.left > plan.right) std::swap(plan.left, plan.right);
        if (plan.top > plan.bottom) std::swap(plan.top, plan.bottom);
      }
      break;
    }
    case PictureGeometry::FOUR_CORNER: {
      // Stored top-left, top-right, bottom-left, bottom-right; drawn round.
      constexpr int ORDER[4] = {0, 1, 3, 2};
      int64_t sumX = 0, sumY = 0;
      for (int i = 0; i < 4; ++i) {
        plan.cornerX[i] = static_cast<int32_t>(lerp(cxT[ORDER[i]], cxS[ORDER[i]]));
        plan.cornerY[i] = static_cast<int32_t>(lerp(cyT[ORDER[i]], cyS[ORDER[i]]));
        sumX += plan.cornerX[i];
        sumY += plan.cornerY[i];
      }
      const int32_t mx = static_cast<int32_t>(sumX / 4);
      const int32_t my = static_cast<int32_t>(sumY / 4);
      const double c = std::cos(plan.theta);
      const double s = std::sin(plan.theta);
      for (int i = 0; i < 4; ++i) {
        const double dx = plan.cornerX[i] - mx;
        const double dy = plan.cornerY[i] - my;
        const int32_t turnedX = static_cast<int32_t>(mx + dx * c - dy * s);
        const int32_t turnedY = static_cast<int32_t>(my + dx * s + dy * c);
        plan.cornerX[i] = static_cast<int32_t>(mx + (turnedX - mx) * plan.zoomX / 100);
        plan.cornerY[i] = static_cast<int32_t>(my + (turnedY - my) * plan.zoomY / 100);
        moved.AddX(&plan.cornerX[i]);
        moved.AddY(&plan.cornerY[i]);
      }
      break;
    }
  }

  auto scaleAndShiftAll = [&]() {
    for (int i = 0; i < moved.nx; ++i) *moved.xs[i] = ScaleAndShift(*moved.xs[i], plan.scaleX, q, sx);
    for (int i = 0; i < moved.ny; ++i) *moved.ys[i] = ScaleAndShift(*moved.ys[i], plan.scaleY, q, sy);
    if (plan.geometry == PictureGeometry::TEXT) {
      plan.originX = static_cast<float>(plan.originX + (plan.originX - plan.scaleX * gScreenScale) * (q - 100) / 100.0 +
                                        gScreenScale * sx);
      plan.originY = static_cast<float>(plan.originY + (plan.originY - plan.scaleY * gScreenScale) * (q - 100) / 100.0 +
                                        gScreenScale * sy);
    }
  };

  if (followsMap) {
    const int32_t scrollX = PictureMapScrollX();
    const int32_t scrollY = PictureMapScrollY();
    moved.MoveX(-scrollX);
    moved.MoveY(-scrollY);
    if (plan.geometry == PictureGeometry::TEXT) {
      const PictureMapLink& link = GetPictureMapLink();
      const int32_t quarterX = link.scrollX != nullptr ? link.scrollX() : 0;
      const int32_t quarterY = link.scrollY != nullptr ? link.scrollY() : 0;
      plan.originX -= static_cast<float>(static_cast<int64_t>(quarterX) * gScreenScale / 4);
      plan.originY -= static_cast<float>(static_cast<int64_t>(quarterY) * gScreenScale / 4);
    }
    wrapOffsetX = 0;
    wrapOffsetY = 0;
    if (plan.geometry == PictureGeometry::FOUR_CORNER) scaleAndShiftAll();
    WrapRoundLoopingMap(plan, moved.xs, moved.nx, moved.ys, moved.ny);
    if (plan.geometry != PictureGeometry::FOUR_CORNER) scaleAndShiftAll();
  } else {
    scaleAndShiftAll();
  }

  // The drawn rectangle, for the mouse test and the four-corner show.
  if (plan.geometry == PictureGeometry::FOUR_CORNER) {
    drawnLeft = *std::min_element(plan.cornerX.begin(), plan.cornerX.end());
    drawnRight = *std::max_element(plan.cornerX.begin(), plan.cornerX.end());
    drawnTop = *std::min_element(plan.cornerY.begin(), plan.cornerY.end());
    drawnBottom = *std::max_element(plan.cornerY.begin(), plan.cornerY.end());
    for (int i = 0; i < 4; ++i) {
      drawnCornerX[i] = plan.cornerX[i];
      drawnCornerY[i] = plan.cornerY[i];
    }
  } else {
    drawnLeft = plan.left;
    drawnRight = plan.right;
    drawnTop = plan.top;
    drawnBottom = plan.bottom;
  }

  plan.pattern = patternTarget;
  if (!isStringPicture && animInterval > 0) {
    plan.pattern = std::min(animCurrent, static_cast<int32_t>(patternHandles.size()));
  }
  return true;
}

// Two rounds per axis: a picture left of the bound comes in a map width from
// the right, one beyond the screen a map width from the left.
void Game_Picture::WrapRoundLoopingMap(PictureDrawPlan& plan, int32_t* const* xs, int nx, int32_t* const* ys, int ny) {
  const PictureMapLink& link = GetPictureMapLink();
  const bool text = plan.geometry == PictureGeometry::TEXT;
  const bool corners = plan.geometry == PictureGeometry::FOUR_CORNER;
  auto wrapAxis = [&](int32_t screen, int32_t mapSize, int32_t* const* values, int n, float* origin,
                      const std::array<int32_t, 4>& cornerValues, int32_t* wrapOffset, bool meanOnBoundCounts) {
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
      for (int i = 0; i < n; ++i) *values[i] += d;
      if (text) *origin += static_cast<float>(d) * gScreenScale;
      *wrapOffset += d;
    };
    for (int round = 0; round < 2; ++round) {
      const double v = tested();
      if (v < bound || (meanOnBoundCounts && v == bound)) moveBy(mapSize);
      if (tested() > screen) moveBy(-mapSize);
    }
  };
  if (link.loopsX != nullptr && link.loopsX() && link.widthPixels != nullptr) {
    wrapAxis(gScreenWidth, link.widthPixels(), xs, nx, &plan.originX, plan.cornerX, &wrapOffsetX, false);
  }
  if (link.loopsY != nullptr && link.loopsY() && link.heightPixels != nullptr) {
    wrapAxis(gScreenHeight, link.heightPixels(), ys, ny, &plan.originY, plan.cornerY, &wrapOffsetY, corners);
  }
}
