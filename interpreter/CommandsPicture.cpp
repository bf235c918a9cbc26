// The picture command: it decodes its packed arguments and calls the picture list's range
// operations.
#include <algorithm>
#include <array>

#include "interpreter/CommandSupport.h"
#include "interpreter/CommandWords.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/PictureWatchTrace.h"
#include "presentation/CompiledText.h"
#include "presentation/Game_Pictures.h"

namespace {

// Operation, source and zoom mode all come from the packed word in element 1.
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

// One picture line being run: its packed word and its elements read as numbers.
struct PictureLine {
  // count is the number of elements, used to skip optional elements the line does not hold.
  Game_Interpreter& interpreter;
  const Game_EventCommand& line;
  PictureWord word;
  size_t count;

  // Reads element k through GetNumber.
  int32_t Value(uint32_t k) const { return interpreter.GetNumber(line.ints.Get(k)); }
  bool ShowsOrMoves() const { return word.operation == PICTURE_SHOW || word.operation == PICTURE_MOVE; }
};

// What the show, move and erase operations are given besides positions.
struct PictureLook {
  // Defaults used when the line leaves out the colour, delay or zoom.
  int32_t colour = PICTURE_COLOR_NORMAL;
  int32_t delay = 0;
  int32_t zoomX = 100;
  int32_t zoomY = 100;
};

// Inclusive, with first never above last.
struct PictureRange {
  int32_t first;
  int32_t last;
};

struct PictureCorners {
  // Stay zero unless the four-corner bit is set.
  std::array<int32_t, 4> x{};
  std::array<int32_t, 4> y{};
};

void ReadZoom(const PictureLine& p, PictureLook& look) {
  // A zoom element the command does not hold leaves 100.
  const int32_t zoom = p.count > 10 ? p.Value(10) : 100;
  switch (p.word.zoomMode) {
    case ZOOM_BOTH: look.zoomX = look.zoomY = zoom; break;
    case ZOOM_Y: look.zoomY = zoom; break;
    case ZOOM_X: look.zoomX = zoom; break;
    case ZOOM_SEPARATE:
      look.zoomX = zoom;
      // Separate mode reads the Y zoom from element 19, or 100 when that element is absent.
      look.zoomY = p.count > 19 ? p.Value(19) : 100;
      break;
    // Keep mode marks both zooms to stay as they are.
    case ZOOM_KEEP: look.zoomX = look.zoomY = PICTURE_VALUE_KEEP; break;
    default: break;
  }
}

PictureLook ReadLook(const PictureLine& p) {
  PictureLook look;
  if (p.ShowsOrMoves()) {
    if (p.count > 13) {
      // Element 13 is taken as stored, not through GetNumber.
      look.colour = p.line.ints.Get(13);
      if (look.colour & PICTURE_COLOR_FROM_VALUES) {
        // Elements 16 to 18 are read as numbers and clamped, so 250 becomes 200 and -5 becomes 0.
        auto percent = [&](uint32_t k) { return std::clamp(p.Value(k), 0, 200); };
        look.colour = MakeColorCode(percent(16), percent(17), percent(18));
      }
    }
    // Show and move read their delay from element 14.
    if (p.count > 14) look.delay = p.Value(14);
    ReadZoom(p, look);
  } else if (p.word.operation == PICTURE_ERASE) {
    // Erase keeps the colour and reads its delay from element 4; delay reset keeps the defaults.
    look.colour = PICTURE_COLOR_KEEP;
    if (p.count > 4) look.delay = p.Value(4);
  }
  return look;
}

// The picture number, or with the range bit the pictures from it to the end
// element (either way round) when the line holds one.
PictureRange ReadRange(const PictureLine& p) {
  const int32_t number = p.Value(2);
  if (!p.word.range) return {number, number};
  uint32_t endElement = 0;
  // The end element is 15 for show and move (which need 16 elements), 6 for erase and 3 for delay
  // reset. Number 8 with end 3 gives the range 3 to 8.
  if (p.ShowsOrMoves() && p.count >= 16) endElement = 15;
  if (p.word.operation == PICTURE_ERASE && p.count > 6) endElement = 6;
  if (p.word.operation == PICTURE_DELAY_RESET && p.count >= 4) endElement = 3;
  // With the range bit but no end element, only the single picture is used.
  if (endElement == 0) return {number, number};
  const int32_t end = p.Value(endElement);
  return {std::min(number, end), std::max(number, end)};
}

PictureCorners ReadCorners(const PictureLine& p) {
  PictureCorners corners;
  if (p.word.fourCorner) {
    // The first corner uses elements 8 and 9, the same as the plain position, and the other three
    // use elements 20 to 25 in x, y pairs.
    corners.x = {p.Value(8), p.Value(20), p.Value(22), p.Value(24)};
    corners.y = {p.Value(9), p.Value(21), p.Value(23), p.Value(25)};
  }
  return corners;
}

// What showing and moving share: pattern, opacity, frames and angle, read in
// this order, the look and the relative flag.
template <typename Params>
void FillSharedParams(const PictureLine& p, const PictureLook& look, Params& params) {
  params.pattern = p.Value(6);
  params.opacity = p.Value(7);
  params.frames = p.Value(3);
  params.zoomX = look.zoomX;
  params.zoomY = look.zoomY;
  params.angle = p.Value(11);
  params.colorCode = look.colour;
  params.delay = look.delay;
  params.relative = p.word.relative ? 1 : 0;
}

void ShowPictures(const PictureLine& p, PictureRange range, const PictureLook& look, const PictureCorners& corners) {
  const PictureWord& word = p.word;
  PictureShowParams show;
  // The blend value plus one flag, where the tiled-frame bit wins over follows-map.
  show.flags = word.blend + (word.tiledFrame   ? PICTURE_FLAG_TILED_FRAME
                             : word.followsMap ? PICTURE_FLAG_FOLLOWS_MAP
                                               : 0);
  show.anchor = word.anchor;
  show.divisionX = p.Value(4);
  show.divisionY = p.Value(5);
  show.x = p.Value(8);
  show.y = p.Value(9);
  FillSharedParams(p, look, show);
  Game_Interpreter& in = p.interpreter;
  switch (word.source) {
    case SOURCE_FILE:
    case SOURCE_FILE_FROM_VARIABLE: {
      // A literal name from string 0, or a string variable named by element 12. Only this path
      // restores escapes with the newline-keeping form.
      const std::string name = word.source == SOURCE_FILE
                                   ? p.line.String(0)
                                   : RestoreEscapeTextKeepNewlines(in.GetString(p.line.ints.Get(12)));
      if (word.fourCorner) {
        show.kind = PICTURE_SHOW_FOUR_CORNER;
        show.cornerX = corners.x;
        show.cornerY = corners.y;
        // Four-corner pictures override zoom and angle with the keep value and go through
        // ShowFileRange instead of ShowImageRange.
        show.zoomX = show.zoomY = show.angle = PICTURE_VALUE_KEEP;
        gPictures.ShowFileRange(range.first, range.last, name, show);
      } else {
        gPictures.ShowImageRange(range.first, range.last, name, show);
      }
      break;
    }
    case SOURCE_TEXT:
      show.kind = PICTURE_SHOW_TEXT;
      // The text is compiled with the interpreter's context before it is shown.
      gPictures.ShowTextRange(range.first, range.last, CompileWholeEventText(in, p.line.String(0)), show);
      break;
    case SOURCE_WINDOW:
    case SOURCE_WINDOW_FROM_VARIABLE:
      show.kind = PICTURE_SHOW_SHAPE;
      gPictures.ShowImageRange(
          range.first, range.last,
          word.source == SOURCE_WINDOW ? p.line.String(0) : RestoreEscapeText(in.GetString(p.line.ints.Get(12))), show);
      break;
    default: break;
  }
}

void MovePictures(const PictureLine& p, PictureRange range, const PictureLook& look, const PictureCorners& corners) {
  PictureMoveParams move;
  move.blend = p.word.blend;
  FillSharedParams(p, look, move);
  if (p.word.fourCorner) {
    move.cornerX = corners.x;
    move.cornerY = corners.y;
    // A four-corner move moves the corners and keeps zoom and angle; otherwise the position from
    // elements 8 and 9 moves.
    move.zoomX = move.zoomY = move.angle = PICTURE_VALUE_KEEP;
    gPictures.MoveRangeEx(range.first, range.last, move);
  } else {
    move.x = p.Value(8);
    move.y = p.Value(9);
    gPictures.MoveRange(range.first, range.last, move);
  }
}

}  // namespace

// Decodes the look and range first, traces the operation, then reads the corners and dispatches.
// The return is always true.
bool Game_Interpreter::ExecutePicture() {
  const Game_EventCommand& line = *currentCommand;
  const PictureLine p{*this, line, PictureWordOf(line.ints.Get(1)), line.ints.size()};
  const int32_t operation = p.word.operation;
  const PictureLook look = ReadLook(p);
  const PictureRange range = ReadRange(p);
  static constexpr const char16_t* WORDS[] = {u"New", u"Move", u"Delete", u"Delay Reset"};
  // Only operations 0 to 3 are traced, a delay reset with delay 0. The check also keeps WORDS from
  // being indexed past its end.
  if (operation <= PICTURE_DELAY_RESET) {
    AppendPictureWatchTrace(range.first, range.last, WORDS[operation],
                            operation == PICTURE_DELAY_RESET ? 0 : look.delay);
  }
  const PictureCorners corners = ReadCorners(p);
  switch (operation) {
    case PICTURE_SHOW: ShowPictures(p, range, look, corners); break;
    case PICTURE_MOVE: MovePictures(p, range, look, corners); break;
    case PICTURE_ERASE:
      // Element 3 gives the erase's frames.
      gPictures.EraseRange(range.first, range.last, p.Value(3), look.delay, PICTURE_COLOR_KEEP);
      break;
    case PICTURE_DELAY_RESET: gPictures.ClearDelayedRange(range.first, range.last); break;
    default: break;
  }
  return true;
}
