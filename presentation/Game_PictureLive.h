#pragma once
// What a picture holds besides its record: the kit images it shows, its
// laid-out text, and what its last draw (or mouse test) worked out. None of
// it is saved; a show or a load makes it again from the record.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "presentation/TextObject.h"

// The fields, with their defaults.
struct Game_PictureLiveFields {
  int32_t imageHandle = 0;          // the kit image drawn now; 0 none
  int32_t previousImageHandle = 0;  // imageHandle when the last show began; 0: the show is of a new picture
  TextObject text;                  // a string picture's text, laid out
  std::vector<int32_t> patternHandles;
  std::string nameInUse;  // the source name registered with the image cache
  int32_t isMovie = 0;
  int32_t movieRestorePending = 0;  // set by a load: the next update puts the movie as it was saved
  int32_t filterCopyHandle = -1;    // the picture's private image that filters work on
  int32_t unfilteredHandle = -1;
  std::vector<int32_t> unfilteredPatterns;
  // The last draw: the rectangle in game pixels, the four corners in drawing
  // order, and what the wrap round a looping map added.
  double drawnLeft = -100.0, drawnRight = -100.0, drawnTop = -100.0, drawnBottom = -100.0;
  std::array<double, 4> drawnCornerX{};
  std::array<double, 4> drawnCornerY{};
  int32_t wrapOffsetX = 0, wrapOffsetY = 0;
};

// The fields with the rule for copies: they share the kit images, and only
// the original owns its filter copy.
class Game_PictureLive : public Game_PictureLiveFields {
 public:
  Game_PictureLive() = default;
  // A copy shares the image handles of the original but never owns its
  // filter copy: it shows the unfiltered image until its filters are applied
  // again. Moves hand the filter copy over.
  Game_PictureLive(const Game_PictureLive& other);
  Game_PictureLive(Game_PictureLive&& other) noexcept;
  Game_PictureLive& operator=(const Game_PictureLive& other);
  Game_PictureLive& operator=(Game_PictureLive&& other) noexcept;
  ~Game_PictureLive();

  // Deletes the private filtered image and shows the shared one again.
  void DropFilterCopy();

 private:
  void CopyFrom(const Game_PictureLive& other);
  void DeleteFilterCopy();
};
