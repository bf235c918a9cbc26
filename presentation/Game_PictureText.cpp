// String pictures: a compiled text laid out by the picture's text object,
// measured for its cell size and typed out at the string-picture speed.
#include "core/Game_System.h"
#include "core/Globals.h"
#include "presentation/Game_Picture.h"
#include "presentation/PictureImageCache.h"

void Game_Picture::MeasureTextSize() {
  live.text.typingSpeed = gSystem.stringPictureTextSpeed;
  live.text.MeasureText(&saved.cellWidth.target, &saved.cellHeight.target);
}

// The text step: the show of a text always counts as the show of a new
// picture, and any image shown before goes.
void Game_Picture::TakeText(const std::string& source) {
  saved.shapeKind = PICTURE_SHAPE_NONE;
  saved.shapeFilled = 1;
  saved.captureSource = PICTURE_CAPTURE_NONE;
  saved.cutActive = 0;
  saved.fourCornerMode = 0;
  live.isMovie = 0;
  live.text.showAll = 0;
  live.text.appliedText.clear();
  saved.stringText = source;
  live.text.sourceText = source;
  if (!live.nameInUse.empty()) MarkPictureImageForRelease(live.nameInUse, 0, saved.number);
  saved.sourceName.clear();
  live.nameInUse.clear();
  live.patternHandles.clear();
  live.imageHandle = 0;
  live.previousImageHandle = 0;
  MeasureTextSize();
  saved.cellWidth.Settle();
  saved.cellHeight.Settle();
}

void Game_Picture::ShowText(const PictureShowParams& given, const std::string& source) {
  PictureShowParams show = given;
  show.kind = PICTURE_SHOW_TEXT;
  if (show.delay > 0) {
    QueueShow(show, source);
    return;
  }
  saved.erased = 0;
  saved.notReady = 0;
  saved.erasing = 0;
  saved.isStringPicture = 1;
  saved.isFramePicture = 0;
  DropFilterCopy();
  saved.pixelExact = gSystem.pictureDrawModeDefault;
  double atX = show.x;
  double atY = show.y;
  FollowMap(show, &atX, &atY, 1);
  const int32_t blendMode = show.flags & PICTURE_FLAG_BLEND_MASK;
  TakeText(source);
  TickTimer();
  CarryStarts(false);
  saved.x.target = atX + (show.relative ? saved.x.start : 0);
  saved.y.target = atY + (show.relative ? saved.y.start : 0);
  SetTargets(show.pattern, show.opacity, blendMode, show.zoomX, show.zoomY, show.angle, show.colorCode, false);
  saved.anchor = static_cast<int16_t>(show.anchor);
  live.text.originX = static_cast<float>(saved.x.target * gScreenScale);
  live.text.originY = static_cast<float>(saved.y.target * gScreenScale);
  // Always a new picture: it fades in from nothing at the given values.
  saved.pattern.start = show.pattern;
  saved.blend.start = blendMode;
  saved.angle.Settle();
  saved.x.Settle();
  saved.y.Settle();
  saved.zoomX.start = show.zoomX;
  saved.zoomY.start = show.zoomY;
  saved.color.Settle();
  saved.opacity.start = 0;
  saved.previousAnchor = saved.anchor;
  live.wrapOffsetX = 0;
  live.wrapOffsetY = 0;
  saved.changeTimer = saved.changeTotal = show.frames;
}
