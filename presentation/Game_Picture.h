#pragma once
// One numbered picture: an image file, a movie, a screen capture, a drawn
// shape, a nine-part frame image or a string of text, placed on the screen and
// changing smoothly over a number of frames.
//
// Vocabulary. Most drawing values are a pair: the target and the start. While
// a change runs (changeTimer counts down from changeTotal to 0, -1 when none
// runs) the value drawn is target + (start - target) * timer / total; integer
// pairs multiply first and truncate toward zero, double pairs use doubles.
// A cell is one pattern of the image divided into divisionX x divisionY
// parts; pattern n is cell n - 1. Positions are game pixels; a picture that
// follows the map keeps map pixels (screen position + the map's scroll).
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "presentation/TextObject.h"

class SaveStream;
struct PictureDrawPlan;

// Pattern, opacity, zoom or angle given as this keeps the current target.
inline constexpr int32_t PICTURE_VALUE_KEEP = -1000000;
// Blend mode given as this keeps the current blend.
inline constexpr int32_t PICTURE_BLEND_KEEP = 15;
// Colour codes pack three percentages as red * 65536 + green * 256 + blue.
inline constexpr int32_t PICTURE_COLOR_NORMAL = 0x646464;
inline constexpr int32_t PICTURE_COLOR_KEEP = 0x1000000;
// A show that divides an image into this many cells or more is refused.
inline constexpr int64_t PICTURE_DIVISION_LIMIT = 10000;
// Live image handles plus the new cells may not reach this.
inline constexpr int64_t PICTURE_SPRITE_LIMIT = 32000;

// Show kinds (also stored with a delayed show).
inline constexpr int32_t PICTURE_SHOW_IMAGE = 0;
inline constexpr int32_t PICTURE_SHOW_TEXT = 1;
inline constexpr int32_t PICTURE_SHOW_SHAPE = 4;
inline constexpr int32_t PICTURE_SHOW_FOUR_CORNER = 5;
// Kinds of queued operations besides the shows.
inline constexpr int32_t PICTURE_OP_MOVE = 2;
inline constexpr int32_t PICTURE_OP_ERASE = 3;
inline constexpr int32_t PICTURE_OP_MOVE_FOUR_CORNER = 6;

// Show flags: bits 0-3 the blend, bit 8 follows the map, bit 9 a tiled frame.
inline constexpr int32_t PICTURE_FLAG_BLEND_MASK = 0xF;
inline constexpr int32_t PICTURE_FLAG_FOLLOWS_MAP = 0x100;
inline constexpr int32_t PICTURE_FLAG_TILED_FRAME = 0x200;

// Shape kinds.
inline constexpr int32_t PICTURE_SHAPE_NONE = -1;
inline constexpr int32_t PICTURE_SHAPE_SQUARE = 0;
inline constexpr int32_t PICTURE_SHAPE_LINE = 1;
inline constexpr int32_t PICTURE_SHAPE_CIRCLE = 2;
inline constexpr int32_t PICTURE_SHAPE_TRIANGLE = 3;
inline constexpr int32_t PICTURE_SHAPE_GRADIENT_X = 4;
inline constexpr int32_t PICTURE_SHAPE_GRADIENT_Y = 5;

// captureSource values.
inline constexpr int32_t PICTURE_CAPTURE_NONE = -1;
inline constexpr int32_t PICTURE_CAPTURE_MAP = 1;
inline constexpr int32_t PICTURE_CAPTURE_SCREEN = 2;

// The parameters every show takes, as the command gives them.
struct PictureShowParams {
  int32_t divisionX = 1;
  int32_t divisionY = 1;
  int32_t x = 0;
  int32_t y = 0;
  int32_t pattern = 1;
  int32_t opacity = 255;
  int32_t flags = 0;
  int32_t frames = 0;
  int32_t zoomX = 100;
  int32_t zoomY = 100;
  int32_t angle = 0;
  int32_t anchor = 0;
  int32_t colorCode = PICTURE_COLOR_NORMAL;
  int32_t delay = 0;
  int32_t relative = 0;
  int32_t kind = PICTURE_SHOW_IMAGE;
  // Four-corner shows: top-left, top-right, bottom-left, bottom-right.
  std::array<int32_t, 4> cornerX{};
  std::array<int32_t, 4> cornerY{};
};

// The parameters of a move; blend 15 keeps the blend.
struct PictureMoveParams {
  int32_t x = 0;
  int32_t y = 0;
  int32_t pattern = PICTURE_VALUE_KEEP;
  int32_t opacity = PICTURE_VALUE_KEEP;
  int32_t blend = PICTURE_BLEND_KEEP;
  int32_t frames = 0;
  int32_t zoomX = PICTURE_VALUE_KEEP;
  int32_t zoomY = PICTURE_VALUE_KEEP;
  int32_t angle = PICTURE_VALUE_KEEP;
  int32_t colorCode = PICTURE_COLOR_KEEP;
  int32_t delay = 0;
  int32_t relative = 0;
  std::array<int32_t, 4> cornerX{};
  std::array<int32_t, 4> cornerY{};
};

// The record's fields, in declaration order, with their defaults. Kept apart
// from Game_Picture so that copies can be made member by member and then
// stripped of what only the original owns.
struct Game_PictureFields {
  int32_t imageHandle = 0;
  int32_t previousImageHandle = 0;
  TextObject text;  // a string picture's text
  std::vector<int32_t> patternHandles;
  std::string nameInUse;
  std::string sourceName;
  double xTarget = 0, xStart = 0;
  double yTarget = 0, yStart = 0;
  int32_t patternTarget = 1, patternStart = 1;
  int32_t opacityTarget = 0, opacityStart = 0;
  int32_t blendTarget = 0, blendStart = 0;
  int32_t changeTimer = 0;
  int32_t changeTotal = 0;
  int32_t angleTarget = 0, angleStart = 0;
  int32_t cellWidth = 0, cellWidthStart = 0;
  int32_t cellHeight = 0, cellHeightStart = 0;
  double zoomXTarget = 100.0, zoomXStart = 100.0;
  double zoomYTarget = 100.0, zoomYStart = 100.0;
  std::array<int32_t, 3> colorTarget{};  // red, green, blue offsets -255..255
  std::array<int32_t, 3> colorStart{};
  int32_t wrapOffsetX = 0, wrapOffsetY = 0;
  std::array<double, 4> cornerXTarget{};
  std::array<double, 4> cornerXStart{};
  std::array<double, 4> cornerYTarget{};
  std::array<double, 4> cornerYStart{};
  uint8_t fourCornerMode = 0;
  std::vector<std::vector<std::string>> delayedTexts;  // [0] source or text, [1] trace
  std::vector<std::vector<int32_t>> delayedOps;        // [0] delay, [1] kind, [2..] values
  uint8_t isStringPicture = 0;
  uint8_t isFramePicture = 0;
  uint8_t followsMap = 0;
  uint8_t tiledFrame = 0;
  int16_t anchor = 0;
  int16_t previousAnchor = 0;
  int32_t number = -1;
  int32_t divisionX = 1, divisionY = 1;
  uint8_t erasing = 0;
  uint8_t erased = 0;
  uint8_t notReady = 1;
  double drawnLeft = -100.0, drawnRight = -100.0, drawnTop = -100.0, drawnBottom = -100.0;
  std::array<double, 4> drawnCornerX{};
  std::array<double, 4> drawnCornerY{};

  // Picture effects.
  int32_t colorFlashCode = 0, colorFlashTotal = 0, colorFlashLeft = 0;
  int32_t pulseColor = 0, pulseTotal = 0, pulseLeft = 0;
  int32_t tintColor = PICTURE_COLOR_NORMAL, tintStartColor = PICTURE_COLOR_NORMAL, tintTotal = 0, tintLeft = 0;
  int32_t shiftX = 0, shiftXStart = 0, shiftY = 0, shiftYStart = 0, shiftTotal = 0, shiftLeft = 0;
  int32_t shakeX = 0, shakeY = 0, shakeCount = 0, shakePeriod = 0, shakePhase = 0;
  int32_t scaleCenterX = 0, scaleCenterXStart = 0, scaleCenterY = 0, scaleCenterYStart = 0;
  int32_t scalePercent = 100, scalePercentStart = 100, scaleTotal = 0, scaleLeft = 0;
  int32_t blinkColor = 0, blinkPeriod = 0, blinkPhase = 0, blinkMode = 0;
  int32_t beatZoomX = 0, beatZoomY = 0, beatPhase = 0, beatPeriod = 0, beatPause = 0;
  int32_t animFirst = 0, animLast = 0, animCountdown = 0, animInterval = 0, animMode = 0, animCurrent = 0;
  int32_t pivotX = 0, pivotXStart = 0, pivotY = 0, pivotYStart = 0, pivotTotal = 0, pivotLeft = 0;
  int32_t extraZoomX = 100, extraZoomXStart = 100, extraZoomY = 100, extraZoomYStart = 100;
  int32_t extraZoomTotal = 0, extraZoomLeft = 0;
  int32_t extraAngle = 0, extraAngleStart = 0, extraAngleTotal = 0, extraAngleLeft = 0;
  int32_t extraOpacity = 0, extraOpacityStart = 0, extraOpacityTotal = 0, extraOpacityLeft = 0;

  std::array<int32_t, 4> shownBy{-1, -1, -1, -1};  // map, map event, common event, line
  std::array<int32_t, 4> movedBy{-1, -1, -1, -1};
  int32_t shapeKind = PICTURE_SHAPE_NONE;
  int32_t shapeParam = -1;
  int32_t shapeFilled = 1;
  int32_t pixelExact = 0;
  int32_t moviePosition = -1;
  int32_t moviePlaying = -1;
  int32_t movieLoops = 0;
  int32_t movieVolume = 0;
  int32_t movieSpeed = 0;
  int32_t movieRestorePending = 0;
  uint8_t extraZoomActive = 0, extraAngleOpacityActive = 0, pivotActive = 0;
  std::vector<std::vector<int32_t>> imageFilters;  // [0] kind, then its values
  int32_t filterCopyHandle = -1;
  int32_t unfilteredHandle = -1;
  std::vector<int32_t> unfilteredPatterns;
  int32_t useMask = 0;
  int32_t captureSource = 0;
  int32_t cutActive = 0;
  int32_t cutX = 0, cutWidth = 0, cutY = 0, cutHeight = 0;
  int32_t isMovie = 0;
};

// Where an effect counter stands: target - (target - start) * left / max(total, 1).
inline int32_t CountedEffectValue(int32_t target, int32_t start, int32_t left, int32_t total) {
  return static_cast<int32_t>(target - (static_cast<int64_t>(target) - start) * left / std::max(total, 1));
}

class Game_Picture : public Game_PictureFields {
 public:
  Game_Picture() = default;
  // A copy shares the image handles of the original but never owns its
  // filter copy: it shows the unfiltered image until its filters are applied
  // again. Moves hand the filter copy over.
  Game_Picture(const Game_Picture& other);
  Game_Picture(Game_Picture&& other) noexcept;
  Game_Picture& operator=(const Game_Picture& other);
  Game_Picture& operator=(Game_Picture&& other) noexcept;
  ~Game_Picture();

  void TickTimer();
  bool ChangeRuns() const { return changeTimer >= 1; }

  // The value drawn now of a pair.
  int32_t Interpolate(int32_t target, int32_t start) const;
  double Interpolate(double target, double start) const;

  void ShowImage(const PictureShowParams& show, const std::string& source);
  void ShowFourCorner(const PictureShowParams& show, const std::string& source);
  // A string picture: the compiled text laid out by the text object.
  void ShowText(const PictureShowParams& show, const std::string& text);
  void Move(const PictureMoveParams& move);
  void MoveFourCorner(const PictureMoveParams& move);
  void Erase(int32_t frames, int32_t delay, int32_t colorCode);
  void Release();
  void Update();
  // Mode 1 draws the picture as it stands this frame; mode 0 only stores
  // the drawn rectangle and corners.
  void Draw(int32_t mode);
  // Starts a picture effect (codes of the effect command).
  void AddEffect(int32_t code, int32_t p1, int32_t p2, int32_t p3, int32_t frames);
  // One entry of imageFilters applied to the private filter copy.
  void ApplyImageFilter(const std::vector<int32_t>& filter);
  void PrepareFilterCopy();
  // Every entry of imageFilters again, on a fresh copy of the image shown.
  void ReapplyImageFilters();
  // The value of an information kind as drawn this frame.
  int32_t GetInfo(int32_t kind);
  // The trace line of a delayed operation (0 show, 1 move, 2 erase) of a
  // watched picture; empty otherwise.
  std::string FormatWatchLine(int32_t kind) const;

  // Loads the file as an image of this picture alone, divided as asked.
  bool LoadUncachedImage(int32_t divisionX, int32_t divisionY, const std::string& fileName);
  // Deletes the private filtered image and shows the shared one again.
  void DropFilterCopy();

  bool SaveState(SaveStream& stream) const;
  bool LoadState(SaveStream& stream, bool applyImages);

 private:
  void CopyFrom(const Game_Picture& other);
  void TakeFrom(Game_Picture& other);
  void DeleteFilterCopy();

  // Steps of the shows and moves.
  void QueueShow(const PictureShowParams& show, const std::string& source);
  void QueueMove(const PictureMoveParams& move, int32_t kind);
  bool DivisionAllowed(PictureShowParams& show);
  void FollowMap(const PictureShowParams& show, double* xs, double* ys, int count);
  bool TakeSource(const PictureShowParams& show, std::string& source);
  bool TakeImageSource(const PictureShowParams& show, std::string& source);
  bool TakeShapeSource(const PictureShowParams& show, const std::string& source);
  void SwitchSourceName(const std::string& source);
  void CarryStarts(bool keepOpacityStart);
  void CarryCornerStarts();
  void SetCornersToCentre(double x, double y, bool relative);
  void CompensateAnchorChange(int32_t newAnchor);
  void SetTargets(int32_t pattern, int32_t opacity, int32_t blend, int32_t zoomX, int32_t zoomY, int32_t angle,
                  int32_t colorCode, bool zoomsTogether);
  bool PatternAllowed() const;
  void TakeText(const std::string& source);
  void MeasureTextSize();
  void TakeRectangleAsCorners();
  void FinishShow(const PictureShowParams& show);
  void RunDueOperations();
  void UpdateEffects();
  void UpdateMovie();

  // Steps of the draw.
  std::array<int32_t, 3> EffectColorOffsets() const;
  bool PlanDraw(PictureDrawPlan& plan);
  void WrapRoundLoopingMap(PictureDrawPlan& plan, int32_t* const* xs, int nx, int32_t* const* ys, int ny);
  void DrawKind(const PictureDrawPlan& plan, int32_t cell);
  void DrawFrame(const PictureDrawPlan& plan);
  void DrawShape(const PictureDrawPlan& plan);
  void DeriveCells();
  bool MouseOver();
};

// "# PictureWatch=> N <word>" and the running event, in UTF-8.
std::string PictureWatchLine(int32_t number, const std::string& word);

// Colour offset of a percentage: (percent - 100) * 2.55, truncated.
int32_t PictureColorOffset(int32_t percent);
// The three offsets of a colour code (red from bits 16 up, green 8-15, blue 0-7).
std::array<int32_t, 3> PictureColorOffsets(int32_t colorCode);
