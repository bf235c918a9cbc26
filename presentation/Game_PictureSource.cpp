// How a show turns its source name into the picture's image, cells or
// shape: the cut prefix, the capture words, files and nine-part frames, the
// shape words, and the limits on dividing an image into cells.
#include <algorithm>
#include <limits>
#include <string_view>

#include "core/FilesAndPaths.h"
#include "core/Globals.h"
#include "platform/PlatformImage.h"
#include "platform/Saturating.h"
#include "presentation/Game_Picture.h"
#include "presentation/PictureImageCache.h"
#include "presentation/PictureReports.h"
#include "presentation/ScreenCapture.h"

namespace {

// The decimal number at index (reading stops at the first non-digit; none
// gives 0; too many digits saturate). An index past the end reads nothing.
int64_t LeadingNumber(std::string_view text, size_t index) {
  int64_t value = 0;
  for (size_t i = index; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Values cap at the int32 maximum; for example, "99999999999" reads as 2147483647.
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), std::numeric_limits<int32_t>::max());
  }
  return value;
}

struct CutPrefix {
  int32_t x = 0, width = 0, y = 0, height = 0;
  size_t restAt = std::string::npos;  // after the closing ">", npos when there is none
};

// "<CUT/Xx1-x2/Yy1-y2>rest". Missing separators read from where the search
// result wraps to, as the format has always done, but never past the text.
CutPrefix ParseCutPrefix(std::string_view name) {
  // Numbers start at index 6, after "<CUT/X". For example, "<CUT/X10-50/Y0-20>a.png" gives x 10,
  // width 40, y 0, height 20 and restAt 18, leaving "a.png". An x2 below x1 gives a negative
  // width, which TakeImageSource later raises to one pixel.
  const size_t p1 = name.find('-', 6);
  const size_t p2 = name.find("/Y", p1 + 1);
  const size_t p3 = name.find('-', p2 + 2);
  const size_t p4 = name.find('>', p3 + 1);
  const int64_t x1 = LeadingNumber(name, 6);
  const int64_t x2 = LeadingNumber(name, p1 + 1);
  const int64_t y1 = LeadingNumber(name, p2 + 2);
  const int64_t y2 = LeadingNumber(name, p3 + 1);
  CutPrefix cut;
  cut.x = SaturateToInt32(x1);
  cut.width = SaturateToInt32(x2 - x1);
  cut.y = SaturateToInt32(y1);
  cut.height = SaturateToInt32(y2 - y1);
  if (p4 != std::string_view::npos) cut.restAt = p4 + 1;
  return cut;
}

struct ShapeWord {
  std::string_view prefix;
  int32_t kind;
  bool outlineAllowed;
};

// The first prefix that matches wins, and each gradient word must also have exactly
// GRADIENT_WORD_LENGTH characters.
constexpr ShapeWord SHAPE_WORDS[] = {
    {"<SQUARE>", PICTURE_SHAPE_SQUARE, true},     {"<LINE>", PICTURE_SHAPE_LINE, false},
    {"<CIRCLE>", PICTURE_SHAPE_CIRCLE, true},     {"<TRI-", PICTURE_SHAPE_TRIANGLE, true},
    {"<GRADX-", PICTURE_SHAPE_GRADIENT_X, false}, {"<GRADY-", PICTURE_SHAPE_GRADIENT_Y, false},
};
constexpr size_t GRADIENT_WORD_LENGTH = 15;

// The six colour digits of a gradient word as one decimal number.
int32_t GradientDigits(std::string_view word) {
  int32_t value = 0;
  // The length check in TakeShapeSource keeps these indexes inside the word. Reading stops at the
  // first non-digit, so the digits "123" followed by "45x" give 12345.
  for (const size_t i : {7, 8, 9, 11, 12, 13}) {
    if (word[i] < '0' || word[i] > '9') break;
    value = value * 10 + (word[i] - '0');
  }
  return value;
}

// The triangle's direction from the suffix at index 5; 0 when none matches.
int32_t TriangleDirection(std::string_view word) {
  // Index 5 follows "<TRI-". The result is 1 for DOWN, 2 for LEFT, 3 for RIGHT and 4 for UP.
  constexpr std::string_view SUFFIXES[] = {"DOWN>", "LEFT>", "RIGHT>", "UP>"};
  for (int32_t i = 0; i < 4; ++i) {
    if (word.substr(std::min<size_t>(5, word.size())).starts_with(SUFFIXES[i])) return i + 1;
  }
  return 0;
}

}  // namespace

bool Game_Picture::DivisionAllowed(PictureShowParams& show) {
  // Divisions below one are reported only in test play, but they are always raised to 1.
  if (show.divisionX < 1 || show.divisionY < 1) {
    if (gTestPlay) ReportPictureDivisionBelowOne(saved.number, show.divisionX, show.divisionY);
    show.divisionX = std::max(show.divisionX, 1);
    show.divisionY = std::max(show.divisionY, 1);
  }
  // The 64-bit product cannot overflow, and a count equal to a limit is already refused.
  const int64_t cells = static_cast<int64_t>(show.divisionX) * show.divisionY;
  if (cells >= PICTURE_DIVISION_LIMIT) {
    ReportPictureDivisionLimit(saved.number, show.divisionX, show.divisionY);
    saved.erased = 1;
    return false;
  }
  // The limit counts the cells this show would add on top of the image handles already open.
  if (PlatformGetImageHandleCount() + cells >= PICTURE_SPRITE_LIMIT) {
    ReportPictureSpriteLimit();
    saved.erased = 1;
    return false;
  }
  return true;
}

bool Game_Picture::TakeSource(const PictureShowParams& show, std::string& source) {
  if (show.kind == PICTURE_SHOW_SHAPE) return TakeShapeSource(show, source);
  return TakeImageSource(show, source);
}

bool Game_Picture::TakeImageSource(const PictureShowParams& show, std::string& source) {
  // Every image show clears the cut and capture state before reading the name.
  saved.cutActive = 0;
  saved.captureSource = PICTURE_CAPTURE_NONE;
  if (source.size() > 13 && source.starts_with("<CUT/X")) {
    const CutPrefix cut = ParseCutPrefix(source);
    saved.cutX = cut.x;
    saved.cutWidth = cut.width;
    saved.cutY = cut.y;
    saved.cutHeight = cut.height;
    saved.cutActive = 1;
    // Without a closing ">", the whole name is kept and still starts with "<", so nothing is
    // loaded here.
    if (cut.restAt != std::string::npos) source.erase(0, cut.restAt);
    if (!source.starts_with("<")) {
      if (!LoadPictureImage(*this, show.divisionX, show.divisionY, source)) return false;
      // The loaded cells are narrowed to the cut size before the load below.
      saved.cellWidth.target = std::min(saved.cellWidth.target, saved.cutWidth);
      saved.cellHeight.target = std::min(saved.cellHeight.target, saved.cutHeight);
    }
  }
  if (source.starts_with("<SCREENSHOT>")) {
    saved.captureSource = PICTURE_CAPTURE_SCREEN;
    gScreenCaptureState.screenCaptureWanted = 1;
    // When CaptureScreen returns 1, the image held under "<SCREENSHOT>" is released before
    // loading. The load's result is not checked on this path.
    if (CaptureScreen(gScreenCaptureState, PICTURE_CAPTURE_SCREEN) == 1) ReleasePictureImage("<SCREENSHOT>");
    LoadPictureImage(*this, show.divisionX, show.divisionY, source);
  } else {
    if (source == "<MAP_SCREENSHOT>") gScreenCaptureState.mapCaptureWanted = 1;
    if (!LoadPictureImage(*this, show.divisionX, show.divisionY, source)) return false;
  }
  if (saved.cutActive) {
    // Fitted into the cell; a reversed or empty cut keeps one pixel.
    saved.cutX = std::max(std::min(saved.cutX, saved.cellWidth.target - 1), 0);
    saved.cutY = std::max(std::min(saved.cutY, saved.cellHeight.target - 1), 0);
    saved.cutWidth = std::max(std::min(saved.cutWidth, std::max(saved.cellWidth.target - saved.cutX, 1)), 1);
    saved.cutHeight = std::max(std::min(saved.cutHeight, std::max(saved.cellHeight.target - saved.cutY, 1)), 1);
    saved.cellWidth.target = std::min(saved.cellWidth.target, saved.cutWidth);
    saved.cellHeight.target = std::min(saved.cellHeight.target, saved.cutHeight);
  }
  return true;
}

bool Game_Picture::TakeShapeSource(const PictureShowParams& show, const std::string& source) {
  // A name not starting with "<" is loaded as an image divided 3 by 3.
  if (source.starts_with("<")) {
    const ShapeWord* word = nullptr;
    for (const ShapeWord& candidate : SHAPE_WORDS) {
      const bool gradient = candidate.kind >= PICTURE_SHAPE_GRADIENT_X;
      if (source.starts_with(candidate.prefix) && (!gradient || source.size() == GRADIENT_WORD_LENGTH)) {
        word = &candidate;
        break;
      }
    }
    if (word == nullptr) {
      ReportPictureUnknownShape();
      saved.erased = 1;
      return false;
    }
    saved.shapeKind = word->kind;
    if (word->kind == PICTURE_SHAPE_TRIANGLE) {
      const int32_t direction = TriangleDirection(source);
      if (direction != 0) {
        saved.shapeParam = direction;
      } else {
        ReportPictureTriangleSuffix(source);
      }
    } else if (word->kind >= PICTURE_SHAPE_GRADIENT_X) {
      saved.shapeParam = GradientDigits(source);
    }
    // "FRAME" anywhere in the name makes a square, circle or triangle an outline only.
    if (word->outlineAllowed && source.find("FRAME") != std::string::npos) saved.shapeFilled = 0;
  } else if (!LoadPictureImage(*this, 3, 3, source)) {
    return false;
  }
  // Both shape words and frame images store the show's divisions.
  saved.divisionX = show.divisionX;
  saved.divisionY = show.divisionY;
  return true;
}

bool Game_Picture::LoadUncachedImage(int32_t wantedX, int32_t wantedY, const std::string& fileName) {
  const int32_t image = OpenPictureFile(fileName, gTestPlay != 0);
  if (image == -1) return false;
  live.isMovie = IsMovieFileName(fileName) ? 1 : 0;
  int32_t width = 0;
  int32_t height = 0;
  PlatformGetImageSize(image, &width, &height);
  // Cut counts are at least 1. An image smaller than the divisions asked for, or too many cells,
  // is reported and falls back to 1 by 1; for example, a 100-pixel wide image asked for 200
  // columns.
  int32_t cutX = std::max(wantedX, 1);
  int32_t cutY = std::max(wantedY, 1);
  if (width < wantedX || height < wantedY || static_cast<int64_t>(cutX) * cutY >= PICTURE_DIVISION_LIMIT) {
    ReportPictureDivisionTooLarge(wantedX, wantedY, width, height);
    cutX = 1;
    cutY = 1;
  }
  live.imageHandle = image;
  live.patternHandles = DerivePictureCells(image, cutX, cutY);
  saved.cellWidth.Settle();
  saved.cellHeight.Settle();
  // Cell sizes use integer division; for example, 100 pixels in 3 cells gives cells 33 wide.
  saved.cellWidth.target = width / cutX;
  saved.cellHeight.target = height / cutY;
  // The saved divisions keep the asked values even when the cells fell back to 1 by 1.
  saved.divisionX = wantedX;
  saved.divisionY = wantedY;
  saved.shapeKind = PICTURE_SHAPE_NONE;
  saved.shapeFilled = 1;
  return true;
}
