// Drawing of the plain image of a picture: its pattern cell stretched over
// the box that the change reaches this frame, with its blend, opacity and
// colour offsets.
#include <algorithm>
#include <cmath>

#include "core/Globals.h"
#include "platform/PlatformImage.h"
#include "presentation/Game_Picture.h"
#include "presentation/PictureMapLink.h"

namespace {

// Kit blend mode of a picture blend: normal, additive, subtractive,
// multiplicative, inverted; 5 and above draw unblended.
int32_t KitBlendMode(int32_t blend) {
  switch (blend) {
    case 0: return BLEND_MODE_ALPHA;
    case 1: return BLEND_MODE_ADD;
    case 2: return BLEND_MODE_SUBTRACT;
    case 3: return BLEND_MODE_MULTIPLY_ALPHA;
    case 4: return BLEND_MODE_INVERT;
    default: return BLEND_MODE_NONE;
  }
}

double AnchorOffsetX(int32_t anchor, double w) {
  switch (anchor) {
    case 1: case 5: case 6: return w / 2;
    case 3: case 4: return w;
    default: return 0;
  }
}

double AnchorOffsetY(int32_t anchor, double h) {
  switch (anchor) {
    case 1: return h / 2;
    case 2: case 4: case 6: return h;
    default: return 0;
  }
}

// Truncation that rounds down for positions above -10000.
int32_t Floorish(double value) { return static_cast<int32_t>(value + 10000.0) - 10000; }

}  // namespace

void Game_Picture::Draw() {
  if (erased || notReady) return;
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
  const double t = std::max(changeTimer, 0);
  const double total = changeTotal;

  const double wT = cellWidth * zoomXTarget / 100;
  const double hT = cellHeight * zoomYTarget / 100;
  const double wS = cellWidthStart * zoomXStart / 100;
  const double hS = cellHeightStart * zoomYStart / 100;
  const double leftT = xTarget - AnchorOffsetX(anchor, wT);
  const double leftS = xStart - AnchorOffsetX(previousAnchor, wS);
  const double topT = yTarget - AnchorOffsetY(anchor, hT);
  const double topS = yStart - AnchorOffsetY(previousAnchor, hS);
  int32_t left = Floorish(leftT + (leftS - leftT) * t / total);
  int32_t top = Floorish(topT + (topS - topT) * t / total);
  const float zoomX = static_cast<float>(Interpolate(zoomXTarget, zoomXStart));
  const float zoomY = static_cast<float>(Interpolate(zoomYTarget, zoomYStart));
  int32_t right = static_cast<int32_t>(zoomX * static_cast<float>(cellWidth) / 100.0f + static_cast<float>(left));
  int32_t bottom = static_cast<int32_t>(zoomY * static_cast<float>(cellHeight) / 100.0f + static_cast<float>(top));
  if (followsMap) {
    const int32_t sx = PictureMapScrollX();
    const int32_t sy = PictureMapScrollY();
    left -= sx;
    right -= sx;
    top -= sy;
    bottom -= sy;
    wrapOffsetX = 0;
    wrapOffsetY = 0;
  }
  drawnLeft = left;
  drawnRight = right;
  drawnTop = top;
  drawnBottom = bottom;

  const bool imagePicture = !isStringPicture;
  int32_t pattern = patternTarget;
  if (imagePicture && animInterval > 0) {
    pattern = std::min<int32_t>(animCurrent, static_cast<int32_t>(patternHandles.size()));
  }
  if (imagePicture && pattern < 1) return;
  const int32_t opacity = Interpolate(opacityTarget, opacityStart);
  if (opacity < 1) return;
  const int32_t screenW = gScreenWidth / std::max(gScreenScale, 1);
  const int32_t screenH = gScreenHeight / std::max(gScreenScale, 1);
  if (imagePicture && ((left > screenW && right > screenW) || (top > screenH && bottom > screenH) ||
                       (left < 0 && right < 0) || (top < -10 && bottom < -10))) {
    return;
  }
  // Shapes, frames and turned or four-corner pictures are drawn by their own
  // kinds; the plain form draws image cells and unturned texts.
  const bool turned = angleTarget != angleStart || angleTarget % 3600 != 0;
  if (isFramePicture || fourCornerMode || turned) return;
  int32_t cell = 0;
  if (imagePicture) {
    cell = static_cast<size_t>(pattern) <= patternHandles.size() ? patternHandles[static_cast<size_t>(pattern) - 1]
                                                                 : imageHandle;
    if (cell <= 0) return;
  }

  if (pixelExact == 1) PlatformSetDrawMode(DRAW_MODE_NEAREST);
  const int32_t alpha = erasing ? static_cast<int32_t>(t * opacityTarget / total) : opacity;
  PlatformSetBlendMode(KitBlendMode(blendTarget), alpha);
  int32_t bright[3];
  for (int i = 0; i < 3; ++i) bright[i] = std::min(Interpolate(colorTarget[i], colorStart[i]) + 255, 255);
  PlatformSetDrawBright(bright[0], bright[1], bright[2]);
  if (isStringPicture) {
    DrawText(left, top);
  } else {
    const int32_t image = cutActive ? PlatformDeriveImage(cutX, cutY, cutWidth, cutHeight, cell) : cell;
    PlatformDrawImageStretched(left * gScreenScale, top * gScreenScale, right * gScreenScale, bottom * gScreenScale,
                               image, 1);
    if (cutActive) PlatformDeleteImage(image);
  }
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformSetDrawBright(255, 255, 255);
  if (pixelExact == 1) PlatformSetDrawMode(gDrawMode);
}
