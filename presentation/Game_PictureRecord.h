#pragma once
// The record of one numbered picture: what it shows, where, how it changes
// and what its effects are, with its defaults. It is plain data: what a save
// writes, and the values the save format leaves out (the starts of the
// pairs, queued operations, the running flash, pulse and shake). The draw
// plans from it alone; the kit images and what the last draw worked out
// are the live part's (Game_PictureLive.h). The operations are Game_Picture's.
//
// Vocabulary. Most drawing values are a pair (ChangePair): the target and the
// start. While a change runs (changeTimer counts down from changeTotal to 0,
// -1 when none runs) the value drawn is target + (start - target) * timer /
// total; integer pairs multiply first and truncate toward zero, double pairs
// use doubles. A cell is one pattern of the image divided into divisionX x
// divisionY parts; pattern n is cell n - 1. Positions are game pixels; a
// picture that follows the map keeps map pixels (screen position + the map's
// scroll).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/FrameChange.h"
#include "presentation/PictureEffects.h"

// Pattern, opacity, zoom or angle given as this keeps the current target.
inline constexpr int32_t PICTURE_VALUE_KEEP = -1000000;
// Blend mode given as this keeps the current blend.
inline constexpr int32_t PICTURE_BLEND_KEEP = 15;
// A colour code with this bit keeps the current colour.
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

// The fields in declaration order, with their defaults; copies are plain
// member-by-member copies.
struct Game_PictureRecord {
  std::string sourceName;  // an image picture's file name or source word
  std::string stringText;  // a string picture's text, as given to its text object
  ChangePair<double> x, y;
  ChangePair<int32_t> pattern{1, 1};
  ChangePair<int32_t> opacity, blend;
  int32_t changeTimer = 0;
  int32_t changeTotal = 0;
  ChangePair<int32_t> angle;
  ChangePair<int32_t> cellWidth, cellHeight;
  ChangePair<double> zoomX{100.0, 100.0}, zoomY{100.0, 100.0};
  ChangePair<std::array<int32_t, 3>> color;  // red, green, blue offsets -255..255
  ChangePair<std::array<double, 4>> cornerX, cornerY;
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

  PictureEffects effects;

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
  std::vector<std::vector<int32_t>> imageFilters;  // [0] kind, then its values
  int32_t useMask = 0;
  int32_t captureSource = 0;
  int32_t cutActive = 0;
  int32_t cutX = 0, cutWidth = 0, cutY = 0, cutHeight = 0;
};
