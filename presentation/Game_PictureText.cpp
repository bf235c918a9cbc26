// String pictures: a compiled text laid out by the picture's text object,
// measured for its cell size and typed out at the string-picture speed.
#include "core/Game_System.h"
#include "core/Globals.h"
#include "presentation/Game_Picture.h"
#include "presentation/PictureImageCache.h"

void Game_Picture::MeasureTextSize() {
  text.typingSpeed = gSystem.stringPictureTextSpeed;
  text.MeasureText(&cellWidth.target, &cellHeight.target);
}

// The text step: the show of a text always counts as the show of a new
// picture, and any image shown before goes.
void Game_Picture::TakeText(const std::string& source) {
  shapeKind = PICTURE_SHAPE_NONE;
  shapeFilled = 1;
  captureSource = PICTURE_CAPTURE_NONE;
  cutActive = 0;
  fourCornerMode = 0;
  isMovie = 0;
  text.showAll = 0;
  text.appliedText.clear();
  text.sourceText = source;
  if (!nameInUse.empty()) MarkPictureImageForRelease(nameInUse, 0, number);
  sourceName.clear();
  nameInUse.clear();
  patternHandles.clear();
  imageHandle = 0;
  previousImageHandle = 0;
  MeasureTextSize();
  cellWidth.Settle();
  cellHeight.Settle();
}

void Game_Picture::ShowText(const PictureShowParams& given, const std::string& source) {
  PictureShowParams show = given;
  show.kind = PICTURE_SHOW_TEXT;
  if (show.delay > 0) {
    QueueShow(show, source);
    return;
  }
  erased = 0;
  notReady = 0;
  erasing = 0;
  isStringPicture = 1;
  isFramePicture = 0;
  DropFilterCopy();
  pixelExact = gSystem.pictureDrawModeDefault;
  double atX = show.x;
  double atY = show.y;
  FollowMap(show, &atX, &atY, 1);
  const int32_t blendMode = show.flags & PICTURE_FLAG_BLEND_MASK;
  TakeText(source);
  TickTimer();
  CarryStarts(false);
  x.target = atX + (show.relative ? x.start : 0);
  y.target = atY + (show.relative ? y.start : 0);
  SetTargets(show.pattern, show.opacity, blendMode, show.zoomX, show.zoomY, show.angle, show.colorCode, false);
  anchor = static_cast<int16_t>(show.anchor);
  text.originX = static_cast<float>(x.target * gScreenScale);
  text.originY = static_cast<float>(y.target * gScreenScale);
  // Always a new picture: it fades in from nothing at the given values.
  pattern.start = show.pattern;
  blend.start = blendMode;
  angle.Settle();
  x.Settle();
  y.Settle();
  zoomX.start = show.zoomX;
  zoomY.start = show.zoomY;
  color.Settle();
  opacity.start = 0;
  previousAnchor = anchor;
  wrapOffsetX = 0;
  wrapOffsetY = 0;
  changeTimer = changeTotal = show.frames;
}
