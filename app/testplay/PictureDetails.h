#pragma once
// The test-play picture-detail screen (F7): a modal, paged list of the
// pictures with their position, size, source, opacity, angle, zoom, running
// move and the events that last showed and moved them, each with a small map
// of where it lies on the screen.
#include <cstdint>
#include <string>

class Game_Picture;

// Line 1 of a picture's block; the map scroll (quarter pixels) places
// pictures that follow the map.
std::string FormatPictureHeadLine(const Game_Picture& picture, int32_t mapScrollX, int32_t mapScrollY);
// Line 2: opacity, angle, zoom, remaining move frames and delay.
std::string FormatPictureMotionLine(const Game_Picture& picture);
// Line 3: the events that last showed and last moved the picture.
std::string FormatPictureOriginLine(const Game_Picture& picture);

struct PictureDetailPaging {
  int32_t lineHeight = 10;
  int32_t perPage = 1;
  int32_t lastPage = 0;
  int32_t page = 0;
};
// Pages of count pictures on this screen, the remembered page kept inside.
PictureDetailPaging ComputePictureDetailPaging(int32_t count, int32_t rememberedPage);

// Does nothing outside test play. Opens at the page last shown; leaving past
// the last page starts the next opening at the first.
void ShowPictureDetails();
