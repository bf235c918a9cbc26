#pragma once
// What one frame's draw of a picture works out before any drawing call: the
// colour offsets of its effects, the geometry of its kind after the effects,
// the map scroll and the looping-map wrap, and the opacity and pattern.
// Positions are game pixels unless named screen pixels.
#include <array>
#include <cstddef>
#include <cstdint>

struct Game_PictureRecord;

enum class PictureGeometry : uint8_t {
  IMAGE,        // an unturned image: the box
  TURNED,       // a turned image: the point its cell centre lands on
  FOUR_CORNER,  // an image on four corners
  FRAME_SHAPE,  // a nine-part frame or a drawn shape: the box
  TEXT,         // a string picture: the origin
};

struct PictureDrawPlan {
  PictureGeometry geometry = PictureGeometry::IMAGE;
  std::array<int32_t, 3> effectOffset{};               // e of the colour effects, per channel
  std::array<int32_t, 3> colorOffset{};                // the picture's own offset drawn now
  int32_t shiftX = 0, shiftY = 0;                      // shift and shake
  int32_t scaleX = 0, scaleY = 0, scalePercent = 100;  // scale about a point
  // The drawn pairs after the extra zoom, the beat and the extra angle and opacity.
  double zoomXTarget = 100, zoomXStart = 100, zoomYTarget = 100, zoomYStart = 100;
  int32_t angleTarget = 0, angleStart = 0;
  int32_t opacityTarget = 0, opacityStart = 0;
  double zoomX = 100, zoomY = 100;  // interpolated
  int32_t angle = 0;                // interpolated, tenths of a degree
  double theta = 0;                 // the same in radians
  int32_t opacity = 0;
  int32_t pattern = 1;
  // The box; for a turned image or a text its unturned box.
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  // A turned image's point (before the version-230 move back for anchors 5 and 6).
  int32_t pointX = 0, pointY = 0;
  // Scales for the turned draw of data before version 230: target and start.
  double centredScaleTarget = 1, centredScaleStart = 1;
  // Four-corner: top-left, top-right, bottom-right, bottom-left.
  std::array<int32_t, 4> cornerX{}, cornerY{};
  // A text's origin in screen pixels.
  float originX = 0, originY = 0;
  // What the wrap round a looping map added, for a picture that follows the map.
  int32_t wrapOffsetX = 0, wrapOffsetY = 0;
};

// Works out this frame's plan from the record alone (cellCount: the cells
// its image has); false when the picture shows nothing. The record is taken
// as the draw leaves it: an erasing picture already stands still.
bool PlanPictureDraw(const Game_PictureRecord& picture, size_t cellCount, PictureDrawPlan& plan);

// Blend mode of the kit for a picture's blend; past the table: none.
int32_t PictureKitBlendMode(int32_t blend);
