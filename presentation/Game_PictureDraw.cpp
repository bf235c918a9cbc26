// The drawing half of a picture's draw: culling, the draw state (blend,
// opacity, brightness from the colour offsets and, below the map's
// characters, the screen tone), the kit calls of each kind, and the second,
// additive pass that brightens by positive offsets. The plan comes first
// (Game_PicturePlan.cpp).
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/DataVersions.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "platform/PlatformImage.h"
#include "platform/Saturating.h"
#include "presentation/Game_Picture.h"
#include "presentation/Game_ScreenMask.h"
#include "presentation/PictureDrawPlan.h"

namespace {

// Bounds are in game pixels, so the screen is divided by the scale first: a 640-wide screen at
// scale 2 gives 320, and a rectangle from 330 to 400 is culled. A picture goes only when both
// edges of one axis lie past the same side, and the top may reach 10 pixels above the screen.
bool Culled(const PictureDrawPlan& plan) {
  const int32_t scale = std::max(gScreenScale, 1);
  const int32_t width = gScreenWidth / scale;
  const int32_t height = gScreenHeight / scale;
  return (plan.left > width && plan.right > width) || (plan.top > height && plan.bottom > height) ||
         (plan.left < 0 && plan.right < 0) || (plan.top < -10 && plan.bottom < -10);
}

// A gradient colour: three digits of the six, each times 29, at most 255.
std::array<int32_t, 3> GradientColour(int32_t digits, int first) {
  std::array<int32_t, 3> colour{};
  // A first of 0 leaves the divisor at 100000 and reads the first three digits; a first of 3
  // brings it to 100 and reads the last three. 123456 gives 29, 58, 87 and then 116, 145, 174, and
  // a digit 9 gives 261, held at 255.
  int32_t divisor = 100000;
  for (int i = 0; i < first; ++i) divisor /= 10;
  for (int c = 0; c < 3; ++c, divisor /= 10) colour[c] = std::clamp(digits / divisor % 10 * 29, 0, 255);
  return colour;
}

// A game-pixel coordinate in screen pixels, held to the int32 range.
int32_t Scaled(int64_t v) { return SaturateToInt32(v * gScreenScale); }

// Nine cells: the corners at their own size, the edges and the centre
// stretched (or tiled) between them. In 64 bits, as a box may span the whole
// int32 range.
void DrawFrame(const Game_Picture& picture, const PictureDrawPlan& plan) {
  const std::vector<int32_t>& cells = picture.live.patternHandles;
  // With fewer than nine cells nothing is drawn, as every index up to 8 is read.
  if (cells.size() < 9) return;
  const int32_t s = gScreenScale;
  const int64_t c = picture.saved.cellWidth.target;
  const int64_t d = picture.saved.cellHeight.target;
  const int64_t l = plan.left, r = plan.right, t = plan.top, b = plan.bottom;
  auto stretched = [&](int index, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    PlatformDrawImageStretched(Scaled(x1), Scaled(y1), Scaled(x2), Scaled(y2), cells[static_cast<size_t>(index)], 1);
  };
  // With l 0, r 100 and c 16 the left corners span 0 to 16 and the right ones 84 to 100, and the
  // edges fill 16 to 84.
  stretched(0, l, t, l + c, t + d);
  stretched(2, r - c, t, r, t + d);
  stretched(6, l, b - d, l + c, b);
  stretched(8, r - c, b - d, r, b);
  if (!picture.saved.tiledFrame) {
    stretched(1, l + c, t, r - c, t + d);
    stretched(7, l + c, b - d, r - c, b);
    stretched(3, l, t + d, l + c, b - d);
    stretched(5, r - c, t + d, r, b - d);
    stretched(4, l + c, t + d, r - c, b - d);
    return;
  }
  // Remainders keep the dividend's sign, halves go toward zero.
  const auto tileX = static_cast<int32_t>(c > 0 ? ((r - l) - c) % (2 * c) / 2 : 0);
  // A box 100 wide with 16-wide cells gives (100 - 16) % 32 / 2 = 10 across, and the height gives
  // tileY the same way. A cell size of 0 or less gives 0 instead of dividing by zero.
  const auto tileY = static_cast<int32_t>(d > 0 ? ((b - t) - d) % (2 * d) / 2 : 0);
  auto tiled = [&](int index, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t tx, int32_t ty, double angle) {
    PlatformDrawImageTiled(Scaled(x1), Scaled(y1), Scaled(x2), Scaled(y2), tx, ty, s, angle,
                           cells[static_cast<size_t>(index)], 1);
  };
  // Edges tile along their own axis only; the centre takes both offsets and the plan's angle.
  tiled(1, l + c, t, r - c, t + d, tileX, 0, 0);
  tiled(7, l + c, b - d, r - c, b, tileX, 0, 0);
  tiled(3, l, t + d, l + c, b - d, 0, tileY, 0);
  tiled(5, r - c, t + d, r, b - d, 0, tileY, 0);
  tiled(4, l + c, t + d, r - c, b - d, tileX, tileY, plan.theta);
}

// One box per game pixel across (or down) the box [l, r) x [t, b) in screen
// pixels, the colour running from the first three digits to the last three;
// the boxes off the screen are left out, so a shape spanning the int32 range
// draws as quickly as one on the screen.
void DrawGradient(const Game_Picture& picture, int32_t l, int32_t t, int32_t r, int32_t b) {
  const std::array<int32_t, 3> a = GradientColour(picture.saved.shapeParam, 0);
  const std::array<int32_t, 3> z = GradientColour(picture.saved.shapeParam, 3);
  const bool across = picture.saved.shapeKind == PICTURE_SHAPE_GRADIENT_X;
  const int64_t step = std::max(gScreenScale, 1);
  const int64_t from = across ? l : t;
  // One band per game pixel: 200 screen pixels at scale 2 give 100 bands, each 2 screen pixels
  // wide.
  const int64_t n = std::abs(across ? int64_t{r} - l : int64_t{b} - t) / step;
  auto colourAt = [&](int64_t i) {
    std::array<int32_t, 3> colour{};
    // Band 0 has the first colour, and each band moves toward the last by i / n of the difference;
    // an n of 0 divides by 1.
    for (size_t c = 0; c < 3; ++c) colour[c] = static_cast<int32_t>(a[c] - (a[c] - z[c]) * i / std::max<int64_t>(n, 1));
    return PlatformGetColor(colour[0], colour[1], colour[2]);
  };
  auto drawBand = [&](int64_t start, int64_t end, uint32_t colour) {
    const int32_t x1 = SaturateToInt32(start), x2 = SaturateToInt32(end);
    if (across) {
      PlatformDrawBox(x1, t, x2, b, colour, 1);
    } else {
      PlatformDrawBox(l, x1, r, x2, colour, 1);
    }
  };
  const int64_t screen = across ? gScreenWidth : gScreenHeight;
  // Only bands near the screen are drawn: with from -1000, step 2 and a 640-pixel screen, first is
  // 499 and last is 821, both held to 0..n.
  const int64_t first = std::clamp<int64_t>(-from / step - 1, 0, n);
  const int64_t last = std::clamp<int64_t>((screen - from) / step + 1, 0, n);
  for (int64_t i = first; i < last; ++i) drawBand(from + i * step, from + (i + 1) * step, colourAt(i));
  const int64_t end = across ? r : b;
  // The remainder below one step takes the last colour, and so does the whole box when it is
  // narrower than one step.
  drawBand(from + n * step, end, PlatformGetColor(z[0], z[1], z[2]));
}

// Shapes are white: the brightness gives them their colour.
void DrawShape(const Game_Picture& picture, const PictureDrawPlan& plan) {
  const int32_t l = Scaled(plan.left), r = Scaled(plan.right), t = Scaled(plan.top), b = Scaled(plan.bottom);
  const uint32_t white = PlatformGetColor(255, 255, 255);
  // Midpoints are summed in 64 bits so that two large edges cannot overflow.
  const auto midX = static_cast<int32_t>((int64_t{l} + r) / 2);
  const auto midY = static_cast<int32_t>((int64_t{t} + b) / 2);
  switch (picture.saved.shapeKind) {
    case PICTURE_SHAPE_SQUARE: PlatformDrawBox(l, t, r, b, white, picture.saved.shapeFilled); return;
    case PICTURE_SHAPE_LINE: PlatformDrawLine(l, t, r, b, white, picture.saved.shapeFilled); return;
    case PICTURE_SHAPE_CIRCLE:
      PlatformDrawOval(midX, midY, SaturateToInt32(std::abs(int64_t{r} - l) / 2),
                       SaturateToInt32(std::abs(int64_t{b} - t) / 2), white, picture.saved.shapeFilled, 1);
      return;
    case PICTURE_SHAPE_TRIANGLE:
      // shapeParam places the apex: 1 at the bottom middle, 2 at the left middle, 3 at the right
      // middle and 4 at the top middle. Any other value draws nothing.
      switch (picture.saved.shapeParam) {
        case 1: PlatformDrawTriangle(l, t, r, t, midX, b, white, picture.saved.shapeFilled); return;
        case 2: PlatformDrawTriangle(r, t, r, b, l, midY, white, picture.saved.shapeFilled); return;
        case 3: PlatformDrawTriangle(l, t, l, b, r, midY, white, picture.saved.shapeFilled); return;
        case 4: PlatformDrawTriangle(l, b, r, b, midX, t, white, picture.saved.shapeFilled); return;
        default: return;
      }
    case PICTURE_SHAPE_GRADIENT_X:
    case PICTURE_SHAPE_GRADIENT_Y: DrawGradient(picture, l, t, r, b); return;
    default: return;
  }
}

void DrawKind(Game_Picture& picture, const PictureDrawPlan& plan, int32_t cell) {
  const int32_t s = gScreenScale;
  switch (plan.geometry) {
    case PictureGeometry::TEXT:
      picture.live.text.originX = plan.originX;
      picture.live.text.originY = plan.originY;
      // Zoom and scale are both percentages, so 100 and 100 give a factor of 1.
      picture.live.text.Layout(true, plan.theta, plan.zoomX * plan.scalePercent / 10000,
                               plan.zoomY * plan.scalePercent / 10000);
      return;
    case PictureGeometry::IMAGE:
      PlatformDrawImageStretched(Scaled(plan.left), Scaled(plan.top), Scaled(plan.right), Scaled(plan.bottom), cell, 1);
      return;
    case PictureGeometry::TURNED: {
      // Data before DATA_VERSION_2_30 draws centred, with the scale interpolated from the plan's
      // pair. Later data gives each axis zoom * 0.01 * screen scale * scalePercent / 100, so zoom
      // 200 at scale 2 and 100 percent gives 4.
      if (GameDataVersion() < DATA_VERSION_2_30) {
        const double scale = picture.Interpolate(plan.centredScaleTarget, plan.centredScaleStart);
        PlatformDrawImageRotatedCentred(Scaled(plan.pointX), Scaled(plan.pointY), scale, plan.theta, cell, 1, 0);
        return;
      }
      const float scaleX = static_cast<float>(plan.zoomX * 0.01 * s * plan.scalePercent / 100);
      const float scaleY = static_cast<float>(plan.zoomY * 0.01 * s * plan.scalePercent / 100);
      int32_t x = Scaled(plan.pointX);
      int32_t y = Scaled(plan.pointY);
      // Anchors 5 and 6 move the point left by half the scaled cell width and down by half the
      // scaled cell height: a 32-wide cell at scaleX 2 moves 32 pixels left.
      if (picture.saved.anchor == 5 || picture.saved.anchor == 6) {
        x = SaturatingAdd32(x, SaturateToInt32(-picture.saved.cellWidth.target * scaleX * 0.5));
        y = SaturatingAdd32(y, SaturateToInt32(picture.saved.cellHeight.target * scaleY * 0.5));
      }
      PlatformDrawImageRotated(x, y, picture.saved.cellWidth.target / 2, picture.saved.cellHeight.target / 2, scaleX,
                               scaleY, static_cast<float>(plan.theta), cell, 1);
      return;
    }
    case PictureGeometry::FOUR_CORNER:
      PlatformDrawImageQuad(Scaled(plan.cornerX[0]), Scaled(plan.cornerY[0]), Scaled(plan.cornerX[1]),
                            Scaled(plan.cornerY[1]), Scaled(plan.cornerX[2]), Scaled(plan.cornerY[2]),
                            Scaled(plan.cornerX[3]), Scaled(plan.cornerY[3]), cell, 1);
      return;
    case PictureGeometry::FRAME_SHAPE:
      // A shape kind of 0 or more is a drawn shape; a negative one means the nine-cell frame.
      if (picture.saved.shapeKind >= 0) {
        DrawShape(picture, plan);
      } else {
        DrawFrame(picture, plan);
      }
      return;
  }
}

}  // namespace

// Blend codes 0 to 4 map to the kit's modes; every other code, negative ones too, draws unblended.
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

// The picture stands still while it fades, and a change of no frames counts
// as one; the record keeps both.
void Game_Picture::HoldStillForDraw() {
  if (saved.changeTotal < 1) saved.changeTotal = 1;
  if (!saved.erasing) return;
  saved.x.Settle();
  saved.y.Settle();
  saved.zoomX.Settle();
  saved.zoomY.Settle();
  saved.angle.Settle();
  saved.cornerX.Settle();
  saved.cornerY.Settle();
}

// The drawn rectangle (for four corners their bounds, and the corners), for
// the mouse test and the four-corner show; the wrap of a picture that
// follows the map, for its reported position.
void Game_Picture::KeepDrawnGeometry(const PictureDrawPlan& plan) {
  if (saved.followsMap) {
    live.wrapOffsetX = plan.wrapOffsetX;
    live.wrapOffsetY = plan.wrapOffsetY;
  }
  if (plan.geometry != PictureGeometry::FOUR_CORNER) {
    live.drawnLeft = plan.left;
    live.drawnRight = plan.right;
    live.drawnTop = plan.top;
    live.drawnBottom = plan.bottom;
    return;
  }
  // Four corners at x 10, 50, 0 and 60 give left 0 and right 60, and the corners themselves are
  // kept too.
  live.drawnLeft = *std::min_element(plan.cornerX.begin(), plan.cornerX.end());
  live.drawnRight = *std::max_element(plan.cornerX.begin(), plan.cornerX.end());
  live.drawnTop = *std::min_element(plan.cornerY.begin(), plan.cornerY.end());
  live.drawnBottom = *std::max_element(plan.cornerY.begin(), plan.cornerY.end());
  for (int i = 0; i < 4; ++i) {
    live.drawnCornerX[i] = plan.cornerX[i];
    live.drawnCornerY[i] = plan.cornerY[i];
  }
}

bool Game_Picture::PlanDraw(PictureDrawPlan& plan) {
  // An erased or unready picture returns before KeepDrawnGeometry, so the geometry kept from the
  // last plan stays.
  if (saved.erased || saved.notReady) return false;
  HoldStillForDraw();
  if (!PlanPictureDraw(saved, live.patternHandles.size(), plan)) return false;
  KeepDrawnGeometry(plan);
  return true;
}

void Game_Picture::RefreshDrawnGeometry() {
  PictureDrawPlan plan;
  // The result is not needed: a failed plan leaves the kept geometry as it was.
  PlanDraw(plan);
}

void Game_Picture::Draw() {
  PictureDrawPlan plan;
  if (!PlanDraw(plan)) return;
  // Pictures other than strings, shapes and frames among them, draw nothing with a pattern below
  // 1, and no picture draws at an opacity below 1.
  if (!saved.isStringPicture && plan.pattern < 1) return;
  if (plan.opacity < 1) return;
  // Only plain image geometry is culled against the screen.
  if (plan.geometry == PictureGeometry::IMAGE && Culled(plan)) return;

  int32_t cell = 0;
  if (!saved.isStringPicture && saved.shapeKind < 0 && !saved.isFramePicture) {
    const size_t index = static_cast<size_t>(plan.pattern) - 1;
    // Pattern 1 takes the first cell. A pattern past the last cell falls back to the whole image,
    // so pattern 3 with two cells draws imageHandle.
    cell = index < live.patternHandles.size() ? live.patternHandles[index] : live.imageHandle;
    if (cell <= 0) return;
    // The cut is a new image taken from the chosen cell; it is deleted after both passes.
    if (saved.cutActive) cell = PlatformDeriveImage(saved.cutX, saved.cutY, saved.cutWidth, saved.cutHeight, cell);
  }

  gScreenMask.SetUse(saved.useMask);
  if (saved.pixelExact == 1) PlatformSetDrawMode(DRAW_MODE_NEAREST);
  // While erasing, the opacity fades with the timer: target 200 at timer 5 of 10 gives 100, and
  // the end of the change gives 0.
  const int64_t t = std::max(saved.changeTimer, 0);
  const int32_t alpha =
      saved.erasing ? static_cast<int32_t>(t * plan.opacityTarget / std::max(saved.changeTotal, 1)) : plan.opacity;
  PlatformSetBlendMode(PictureKitBlendMode(saved.blend.target), alpha);
  int32_t bright[3];
  for (int c = 0; c < 3; ++c) {
    // Brightness is capped at 255, so this pass only darkens: an offset of -51 gives 204. Positive
    // offsets wait for the additive pass.
    bright[c] = std::min(plan.colorOffset[c] + 255 + plan.effectOffset[c], 255);
    // From DATA_VERSION_3_06 on, pictures numbered below 0 also darken by a negative screen tone:
    // a tone of -51 scales 255 to 204.
    if (saved.number < 0 && GameDataVersion() >= DATA_VERSION_3_06 && gSystem.toneCurrent[c] < 1) {
      bright[c] = bright[c] * (255 + gSystem.toneCurrent[c]) / 255;
    }
  }
  PlatformSetDrawBright(bright[0], bright[1], bright[2]);
  DrawKind(*this, plan, cell);

  bool brighter = false;
  // Both ends of the colour change are tested, so the additive pass keeps running while a positive
  // offset fades in or out.
  for (int c = 0; c < 3; ++c) {
    brighter =
        brighter || saved.color.target[c] + plan.effectOffset[c] > 0 || saved.color.start[c] + plan.effectOffset[c] > 0;
  }
  if (brighter) {
    // The second pass adds only the positive part of each offset on top of the first pass.
    PlatformSetDrawBright(std::max(plan.colorOffset[0] + plan.effectOffset[0], 0),
                          std::max(plan.colorOffset[1] + plan.effectOffset[1], 0),
                          std::max(plan.colorOffset[2] + plan.effectOffset[2], 0));
    PlatformSetBlendMode(BLEND_MODE_ADD, alpha);
    DrawKind(*this, plan, cell);
  }

  // Only the derived cut image is deleted; without a cut, the cell is a handle the live part
  // keeps.
  if (saved.cutActive && cell > 0) PlatformDeleteImage(cell);
  // Blend, brightness and draw mode go back to their defaults, so the next draw starts plain.
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformSetDrawBright(255, 255, 255);
  if (saved.pixelExact == 1) PlatformSetDrawMode(gDrawMode);
  // What is drawn after a masked picture (windows among it) is not masked.
  if (saved.useMask == 1) gScreenMask.SetUse(0);
}
