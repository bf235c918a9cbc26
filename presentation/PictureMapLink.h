#pragma once
// What pictures read of the map, without depending on it: the map fills this
// link when it is set up, and pictures see a still map at (0, 0) until then.
#include <cstdint>

struct PictureMapLink {
  int32_t (*mapId)() = nullptr;
  // The map's scroll in quarter pixels.
  int32_t (*scrollX)() = nullptr;
  int32_t (*scrollY)() = nullptr;
  // Looping maps and their size in pixels, for the wrap of map-following pictures.
  bool (*loopsX)() = nullptr;
  bool (*loopsY)() = nullptr;
  int32_t (*widthPixels)() = nullptr;
  int32_t (*heightPixels)() = nullptr;
};

void InstallPictureMapLink(const PictureMapLink& link);
const PictureMapLink& GetPictureMapLink();

// The map's scroll in pixels (quarter pixels divided by 4 toward zero).
int32_t PictureMapScrollX();
int32_t PictureMapScrollY();
// The current map's number, -1 before a map exists.
int32_t PictureMapId();
