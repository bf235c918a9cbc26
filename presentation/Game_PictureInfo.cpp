// What events read of a picture: its values as drawn this frame, whether the
// mouse is over it, and the trace line of a watched picture's delayed
// operation.
#include <algorithm>
#include <cmath>

#include "catalogue/MessageCatalogue.h"
#include "core/DataVersions.h"
#include "core/Globals.h"
#include "core/WatchSets.h"
#include "core/input/InputState.h"
#include "core/text/FormatText.h"
#include "platform/PlatformMovie.h"
#include "platform/Saturating.h"
#include "presentation/Game_Picture.h"
#include "presentation/PictureMapLink.h"

namespace {

constexpr double PICTURE_PI = 3.1415926535;
// A point inside a polygon sees its vertices round a full turn.
constexpr double ANGLE_SUM_LIMIT = 6.233185307;
// A paused movie this close to its end counts as at its end.
constexpr int32_t MOVIE_END_SLACK_MS = 24;

struct Point {
  double x;
  double y;
};

// The angles between the vectors to consecutive vertices added up; a point
// on a vertex (a vector shorter than a pixel) is on the picture's outline.
double AngleSum(Point p, const Point* vertices, int count) {
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    const Point a{vertices[i].x - p.x, vertices[i].y - p.y};
    const Point b{vertices[(i + 1) % count].x - p.x, vertices[(i + 1) % count].y - p.y};
    // Lengths are truncated to whole pixels, so a vector shorter than a pixel reads as 0 and ends
    // the sum at once.
    const int64_t lengthA = static_cast<int64_t>(std::sqrt(a.x * a.x + a.y * a.y));
    const int64_t lengthB = static_cast<int64_t>(std::sqrt(b.x * b.x + b.y * b.y));
    if (lengthA == 0 || lengthB == 0) return 2 * PICTURE_PI;
    // Dividing by truncated lengths can push the ratio past ±1: a=b=(1.5,0) gives 2.25/1. The
    // clamp keeps acos defined, and here yields 0.
    const double cosine = std::clamp((a.x * b.x + a.y * b.y) / static_cast<double>(lengthA * lengthB), -1.0, 1.0);
    sum += std::acos(cosine);
  }
  // The angles from acos are unsigned, so only a point inside the polygon gathers a full turn.
  // Outside, the sum falls short.
  return sum;
}

// Milliseconds; a length past the int32 range reads as INT32_MAX.
int32_t MovieLength(int32_t handle) {
  const int32_t frameTime = std::max(PlatformGetMovieFrameTime(handle), 1);
  // The product is taken in 64 bits before dividing: 300 frames at frame time 33 gives
  // 9900/1000=9. A frame time below 1 counts as 1.
  return SaturateToCount(int64_t{PlatformGetMovieFrameCount(handle)} * frameTime / 1000);
}

}  // namespace

bool Game_Picture::MouseOver() {
  // Refreshing first makes the drawn edges and corners used below current for this frame.
  RefreshDrawnGeometry();
  // The extra angle is read here in 64 bits, unclipped.
  const CountedChange<1>& extra = saved.effects.extraAngle;
  // The value is target minus the unspent share of the change: start 0, target 900, left 3, total
  // 4 gives 900-675=225. left equal to total gives the start. A total below 1 counts as 1.
  const int64_t extraAngle = extra.target[0] - (static_cast<int64_t>(extra.target[0]) - extra.start[0]) * extra.left /
                                                   std::max(extra.total, 1);
  // Angles are in tenths of a degree, since 1800 maps to pi.
  const double theta = Interpolate(saved.angle) * PICTURE_PI / 1800 + extraAngle * PICTURE_PI / 1800;
  const Point mouse{static_cast<double>(gInputState.mouseX), static_cast<double>(gInputState.mouseY)};
  const bool frameOrShape = saved.isFramePicture || saved.shapeKind >= 0;
  // Polygon tests run only from data version 2.30 on, and never for frame or shape pictures.
  // Everything else uses the box test below.
  if (GameDataVersion() >= DATA_VERSION_2_30 && !frameOrShape && (saved.fourCornerMode || theta != 0)) {
    if (saved.fourCornerMode) {
      Point c[4];
      for (int i = 0; i < 4; ++i) c[i] = {live.drawnCornerX[i], live.drawnCornerY[i]};
      // Two triangles split the quad along each diagonal, so a concave or crossed quad is still
      // covered, and the mouse counts if it is inside any triangle.
      const int triangles[4][3] = {{0, 2, 3}, {0, 1, 2}, {1, 2, 3}, {3, 0, 1}};
      double best = 0;
      for (const auto& tri : triangles) {
        const Point vertices[3] = {c[tri[0]], c[tri[1]], c[tri[2]]};
        best = std::max(best, AngleSum(mouse, vertices, 3));
      }
      return best > ANGLE_SUM_LIMIT;
    }
    // The centre is truncated to an integer before the corners turn about it.
    const double cx = static_cast<int32_t>((live.drawnLeft + live.drawnRight) / 2);
    const double cy = static_cast<int32_t>((live.drawnTop + live.drawnBottom) / 2);
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    const Point box[4] = {{live.drawnLeft, live.drawnTop},
                          {live.drawnRight, live.drawnTop},
                          {live.drawnRight, live.drawnBottom},
                          {live.drawnLeft, live.drawnBottom}};
    Point turned[4];
    for (int i = 0; i < 4; ++i) {
      const double dx = box[i].x - cx;
      const double dy = box[i].y - cy;
      turned[i] = {cx + dx * c - dy * s, cy + dx * s + dy * c};
    }
    return AngleSum(mouse, turned, 4) > ANGLE_SUM_LIMIT;
  }
  // The box test includes its edges. In four-corner mode it uses the box around the truncated
  // corners.
  double left = live.drawnLeft, right = live.drawnRight, top = live.drawnTop, bottom = live.drawnBottom;
  if (saved.fourCornerMode) {
    left = right = std::trunc(live.drawnCornerX[0]);
    top = bottom = std::trunc(live.drawnCornerY[0]);
    for (int i = 1; i < 4; ++i) {
      left = std::min(left, std::trunc(live.drawnCornerX[i]));
      right = std::max(right, std::trunc(live.drawnCornerX[i]));
      top = std::min(top, std::trunc(live.drawnCornerY[i]));
      bottom = std::max(bottom, std::trunc(live.drawnCornerY[i]));
    }
  }
  return mouse.x >= left && mouse.x <= right && mouse.y >= top && mouse.y <= bottom;
}

int32_t Game_Picture::GetInfo(int32_t kind) {
  const int32_t sx = saved.followsMap ? PictureMapScrollX() : 0;
  const int32_t sy = saved.followsMap ? PictureMapScrollY() : 0;
  const bool frameOrShape = saved.isFramePicture || saved.shapeKind >= 0;
  // Positions and sizes are worked in doubles, truncated as the integers
  // were, and read held to the int32 range.
  auto cornerValue = [&](int corner, bool vertical) -> int32_t {
    if (!saved.fourCornerMode) return -1;
    const size_t i = static_cast<size_t>(corner);
    return vertical ? SaturateToInt32(Interpolate(saved.cornerY.target[i], saved.cornerY.start[i]) - sy)
                    : SaturateToInt32(Interpolate(saved.cornerX.target[i], saved.cornerX.start[i]) - sx);
  };
  auto position = [&](bool vertical) -> int32_t {
    const int32_t wrap = vertical ? live.wrapOffsetY : live.wrapOffsetX;
    const int32_t scroll = vertical ? sy : sx;
    if (saved.fourCornerMode) {
      double sum = 0;
      for (size_t i = 0; i < 4; ++i) {
        // Each partial sum is truncated: corners 10.6, 20.6, 30.6 and 40.6 sum to 10, 30, 60 and
        // then 100, giving position 25.
        sum = std::trunc((vertical ? Interpolate(saved.cornerY.target[i], saved.cornerY.start[i])
                                   : Interpolate(saved.cornerX.target[i], saved.cornerX.start[i])) +
                         sum);
      }
      return SaturateToInt32(std::trunc(sum / 4) + wrap - scroll);
    }
    return SaturateToInt32((vertical ? Interpolate(saved.y) : Interpolate(saved.x)) - scroll + wrap);
  };
  switch (kind) {
    case 0: return position(false);
    case 1: return position(true);
    case 2:
      // Frames and shapes report division times target zoom: 64 at 150 % gives 96.
      return frameOrShape ? SaturateToInt32(saved.divisionX * saved.zoomX.target / 100.0) : saved.cellWidth.target;
    case 3:
      return frameOrShape ? SaturateToInt32(saved.divisionY * saved.zoomY.target / 100.0) : saved.cellHeight.target;
    case 4: return saved.pattern.target;
    case 5: return Interpolate(saved.opacity);
    case 6: return Interpolate(saved.angle);
    case 7: {
      const double drawnZoomX = Interpolate(saved.zoomX);
      // Zoom X is reported unless it is exactly 100, in which case zoom Y is reported.
      return static_cast<int32_t>(drawnZoomX != 100.0 ? drawnZoomX : Interpolate(saved.zoomY));
    }
    case 8: return saved.erased ? 0 : (MouseOver() ? 1 : 0);
    // A picture counts as shown unless it is erased, or is erasing with its change timer run out.
    case 9: return !saved.erased && (!saved.erasing || saved.changeTimer > 0) ? 1 : 0;
    case 10: return saved.isStringPicture ? (live.text.IsFullyTypedNextFrame() ? 1 : 0) : -1;
    case 11: return static_cast<int32_t>(Interpolate(saved.zoomX));
    case 12: return static_cast<int32_t>(Interpolate(saved.zoomY));
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    // Kinds 13..20 alternate X and Y over corners 0..3: 13 is corner 0 X, 14 is corner 0 Y, and 20
    // is corner 3 Y. Each reads -1 outside four-corner mode.
    case 20: return cornerValue((kind - 13) / 2, (kind - 13) % 2 == 1);
    case 21: {
      const int32_t length = MovieLength(live.imageHandle);
      const int32_t at = PlatformGetMovieTime(live.imageHandle);
      // A paused movie within the slack reports its full length: length 5000, at 4980, gives 5000.
      return saved.moviePlaying == 0 && length > 0 && length - at <= MOVIE_END_SLACK_MS ? length : at;
    }
    case 22: return MovieLength(live.imageHandle);
    default: return -1;
  }
}

std::string PictureWatchLine(int32_t number, const std::string& word) {
  // The header names the picture and word. The bracket lists the running map event and common
  // event when set, then always the line.
  std::string line = FormatText(MessageCatalogue::Translate(u"# PictureWatch=> %d <%s>"), number, word.c_str());
  line += "\r\n     -->[";
  if (gRunningMapEventId != -1) line += FormatText("MapEv%d/", gRunningMapEventId);
  if (gRunningCommonEventId != -1) line += FormatText(MessageCatalogue::Translate(u"ｺﾓﾝ%d/"), gRunningCommonEventId);
  line += FormatText(MessageCatalogue::Translate(u"%d行]"), gRunningLine);
  return line;
}

std::string Game_Picture::FormatWatchLine(int32_t kind) const {
  // The result is empty unless the debug window is open and this picture's number is in the watch
  // set.
  if (gDebugWindowOpen < 1 || gPictureWatchSet.empty() || !gPictureWatchSet.contains(saved.number)) return {};
  static constexpr const char16_t* WORDS[] = {u"New", u"Move", u"Delete"};
  // kind is clamped so any value picks a word: -1 reads New and 5 reads Delete.
  std::string word = MessageCatalogue::Translate(WORDS[std::clamp(kind, 0, 2)]);
  word += "/";
  word += MessageCatalogue::Translate(u"D");
  return PictureWatchLine(saved.number, word);
}
