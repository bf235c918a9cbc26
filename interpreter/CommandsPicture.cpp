// The picture command: it decodes its packed arguments and calls the picture list's range
// operations.
#include <algorithm>

#include "interpreter/CommandWords.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/PictureWatchTrace.h"
#include "presentation/CompiledText.h"
#include "presentation/Game_Pictures.h"

namespace {

enum PictureOperation : int32_t { PICTURE_SHOW = 0, PICTURE_MOVE = 1, PICTURE_ERASE = 2, PICTURE_DELAY_RESET = 3 };
enum PictureSource : int32_t {
  SOURCE_FILE = 0,
  SOURCE_FILE_FROM_VARIABLE = 1,
  SOURCE_TEXT = 2,
  SOURCE_WINDOW = 3,
  SOURCE_WINDOW_FROM_VARIABLE = 4,
};
enum PictureZoomMode : int32_t { ZOOM_BOTH = 0, ZOOM_Y = 1, ZOOM_X = 2, ZOOM_SEPARATE = 3, ZOOM_KEEP = 4 };

// In the colour element: the colour comes from three percentages.
constexpr int32_t PICTURE_COLOR_FROM_VALUES = 0x2000000;

}  // namespace

bool Game_Interpreter::ExecutePicture() {
  const Game_EventCommand& line = *currentCommand;
  const size_t count = line.ints.size();
  const PictureWord word = PictureWordOf(line.ints.Get(1));
  const int32_t operation = word.operation;
  auto value = [&](size_t k) { return GetNumber(line.ints.Get(k)); };

  int32_t colour = PICTURE_COLOR_NORMAL;
  int32_t delay = 0;
  int32_t zoomX = 100;
  int32_t zoomY = 100;
  if (operation == PICTURE_SHOW || operation == PICTURE_MOVE) {
    if (count > 13) {
      colour = line.ints.Get(13);
      if (colour & PICTURE_COLOR_FROM_VALUES) {
        auto percent = [&](size_t k) { return std::clamp(value(k), 0, 200); };
        colour = MakeColorCode(percent(16), percent(17), percent(18));
      }
    }
    if (count > 14) delay = value(14);
    // A zoom element the command does not hold leaves 100.
    const int32_t zoom = count > 10 ? value(10) : 100;
    switch (word.zoomMode) {
      case ZOOM_BOTH: zoomX = zoomY = zoom; break;
      case ZOOM_Y: zoomY = zoom; break;
      case ZOOM_X: zoomX = zoom; break;
      case ZOOM_SEPARATE:
        zoomX = zoom;
        zoomY = count > 19 ? value(19) : 100;
        break;
      case ZOOM_KEEP: zoomX = zoomY = PICTURE_VALUE_KEEP; break;
      default: break;
    }
  } else if (operation == PICTURE_ERASE) {
    colour = PICTURE_COLOR_KEEP;
    if (count > 4) delay = value(4);
  }

  const int32_t number = value(2);
  int32_t first = number;
  int32_t last = number;
  if (word.range) {
    size_t endElement = 0;
    if ((operation == PICTURE_SHOW || operation == PICTURE_MOVE) && count >= 16) endElement = 15;
    if (operation == PICTURE_ERASE && count > 6) endElement = 6;
    if (operation == PICTURE_DELAY_RESET && count >= 4) endElement = 3;
    if (endElement != 0) {
      const int32_t end = value(endElement);
      first = std::min(number, end);
      last = std::max(number, end);
    }
  }

  static constexpr const char16_t* WORDS[] = {u"New", u"Move", u"Delete", u"Delay Reset"};
  if (operation <= PICTURE_DELAY_RESET) {
    AppendPictureWatchTrace(first, last, WORDS[operation], operation == PICTURE_DELAY_RESET ? 0 : delay);
  }

  const bool fourCorner = word.fourCorner;
  std::array<int32_t, 4> cornerX{};
  std::array<int32_t, 4> cornerY{};
  if (fourCorner) {
    cornerX = {value(8), value(20), value(22), value(24)};
    cornerY = {value(9), value(21), value(23), value(25)};
  }

  switch (operation) {
    case PICTURE_SHOW: {
      PictureShowParams show;
      show.flags = word.blend + (word.tiledFrame   ? PICTURE_FLAG_TILED_FRAME
                                 : word.followsMap ? PICTURE_FLAG_FOLLOWS_MAP
                                                   : 0);
      show.relative = word.relative ? 1 : 0;
      show.anchor = word.anchor;
      show.divisionX = value(4);
      show.divisionY = value(5);
      show.x = value(8);
      show.y = value(9);
      show.pattern = value(6);
      show.opacity = value(7);
      show.frames = value(3);
      show.zoomX = zoomX;
      show.zoomY = zoomY;
      show.angle = value(11);
      show.colorCode = colour;
      show.delay = delay;
      switch (word.source) {
        case SOURCE_FILE:
        case SOURCE_FILE_FROM_VARIABLE: {
          const std::string name =
              word.source == SOURCE_FILE ? line.String(0) : RestoreEscapeTextKeepNewlines(GetString(line.ints.Get(12)));
          if (fourCorner) {
            show.kind = PICTURE_SHOW_FOUR_CORNER;
            show.cornerX = cornerX;
            show.cornerY = cornerY;
            show.zoomX = show.zoomY = show.angle = PICTURE_VALUE_KEEP;
            gPictures.ShowFileRange(first, last, name, show);
          } else {
            gPictures.ShowImageRange(first, last, name, show);
          }
          break;
        }
        case SOURCE_TEXT:
          show.kind = PICTURE_SHOW_TEXT;
          gPictures.ShowTextRange(
              first, last, CompileTextCodes(eventId, commonEventId, mapId, false, false, {}, {}, false, line.String(0)),
              show);
          break;
        case SOURCE_WINDOW:
        case SOURCE_WINDOW_FROM_VARIABLE:
          show.kind = PICTURE_SHOW_SHAPE;
          gPictures.ShowImageRange(
              first, last,
              word.source == SOURCE_WINDOW ? line.String(0) : RestoreEscapeText(GetString(line.ints.Get(12))), show);
          break;
        default: break;
      }
      break;
    }
    case PICTURE_MOVE: {
      PictureMoveParams move;
      move.pattern = value(6);
      move.opacity = value(7);
      move.blend = word.blend;
      move.frames = value(3);
      move.zoomX = zoomX;
      move.zoomY = zoomY;
      move.angle = value(11);
      move.colorCode = colour;
      move.delay = delay;
      move.relative = word.relative ? 1 : 0;
      if (fourCorner) {
        move.cornerX = cornerX;
        move.cornerY = cornerY;
        move.zoomX = move.zoomY = move.angle = PICTURE_VALUE_KEEP;
        gPictures.MoveRangeEx(first, last, move);
      } else {
        move.x = value(8);
        move.y = value(9);
        gPictures.MoveRange(first, last, move);
      }
      break;
    }
    case PICTURE_ERASE: gPictures.EraseRange(first, last, value(3), delay, PICTURE_COLOR_KEEP); break;
    case PICTURE_DELAY_RESET: gPictures.ClearDelayedRange(first, last); break;
    default: break;
  }
  return true;
}
