/*
 * Shows the pictures as a paged list of four-line blocks, either all of them or only those under
 * the mouse. ShowPictureDetails takes the list once through ListPictures. Each pass of its loop
 * recomputes the paging, draws the page with DrawPage and then waits in WaitOnPage for an answer
 * that turns the page, closes the screen or quits. The three Format functions build the text lines
 * of a block, and DrawScreenMap adds a shrunk outline of where the picture was last drawn.
 * gRememberedPage outlives the screen, so a later opening starts at the page last shown.
 */
#include "app/testplay/PictureDetails.h"

#include <algorithm>
#include <array>
#include <vector>

#include "app/testplay/ModalScreen.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/input/InputState.h"
#include "data/Game_VariablesReport.h"
#include "map/Game_Map.h"
#include "platform/PlatformFont.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformWindow.h"
#include "presentation/CompiledText.h"
#include "presentation/Game_Pictures.h"

namespace {

constexpr int32_t DETAIL_SHADE_OPACITY = 190;
constexpr int32_t DETAIL_MAP_OPACITY = 120;
constexpr int32_t DETAIL_FOOT_MARGIN = 28;
// A held key or button turns the page only after being held for more than this many polls in a
// row.
constexpr int32_t DETAIL_HELD_POLLS = 12;
// A string picture's text is cut to this many bytes, wherever the cut falls.
constexpr size_t DETAIL_TEXT_BYTES = 150;
// The info code passed to Game_Picture::GetInfo; ListPictures treats a result of 1 as the picture
// being under the mouse.
constexpr int32_t INFO_MOUSE_OVER = 8;
constexpr int32_t DIRECTION_DOWN = 2;
constexpr int32_t DIRECTION_UP = 8;

// Kept between openings; ComputePictureDetailPaging clamps it to the pages that exist before it is
// used.
int32_t gRememberedPage = 0;

const char16_t* const ANCHOR_NAMES[] = {u"左上", u"中心", u"左下", u"右上", u"右下", u"中央上", u"中央下"};

std::string AnchorName(int32_t anchor) {
  // An anchor outside the table gives an empty name instead of reading past the array.
  if (anchor < 0 || anchor >= static_cast<int32_t>(std::size(ANCHOR_NAMES))) return std::string();
  return Translated(ANCHOR_NAMES[anchor]);
}

int32_t Truncated(double value) { return static_cast<int32_t>(value); }

std::string SourceText(const Game_Picture& picture) {
  // A file or frame picture shows its source name unchanged. A string picture shows its text with
  // the text codes stripped and the escapes restored, cut to DETAIL_TEXT_BYTES.
  if (!picture.saved.isStringPicture) return picture.saved.sourceName;
  std::string text = RestoreEscapeText(StripTextCodes(picture.saved.stringText));
  if (text.size() > DETAIL_TEXT_BYTES) text.resize(DETAIL_TEXT_BYTES);
  return text;
}

// The string test comes first, so a picture flagged as both string and frame is labelled as a
// string.
const char16_t* KindLabel(const Game_Picture& picture) {
  if (picture.saved.isStringPicture) return u"文字列:";
  if (picture.saved.isFramePicture) return u"ウィンドウ:";
  return u"ファイル:";
}

// " MapM EvE コモンC / L行 " with the parts that are known.
std::string DescribeOrigin(const std::array<int32_t, 4>& by, const char* eventLabel) {
  std::string text;
  if (by[1] != -1) text += " Map" + std::to_string(by[0]) + eventLabel + std::to_string(by[1]);
  if (by[2] != -1) text += Translated(u" コモン") + std::to_string(by[2]);
  text += " / ";
  if (by[3] != -1) text += std::to_string(by[3]) + Translated(u"行 ");
  return text;
}

// The pictures listed, as indexes into gPictures: all of them, or in filter
// mode those under the mouse position taken when the screen opened.
std::vector<size_t> ListPictures(bool filter, int32_t mouseX, int32_t mouseY) {
  std::vector<size_t> listed;
  // The live mouse position is saved and replaced by the opening position, because GetInfo reads
  // gInputState. It is put back afterwards so the rest of the screen sees the real mouse.
  const int32_t liveX = gInputState.mouseX;
  const int32_t liveY = gInputState.mouseY;
  gInputState.mouseX = mouseX;
  gInputState.mouseY = mouseY;
  for (size_t i = 0; i < gPictures.pictures.size(); ++i) {
    if (!filter || gPictures.pictures[i].GetInfo(INFO_MOUSE_OVER) == 1) listed.push_back(i);
  }
  gInputState.mouseX = liveX;
  gInputState.mouseY = liveY;
  return listed;
}

// The picture's last drawn place, shrunk to a small map beside line 1.
void DrawScreenMap(const Game_Picture& picture, int32_t y) {
  // d shrinks screen coordinates to a map about 30 pixels high. A height of 480 at scale 1 gives d
  // = 16, so the full height maps to 30 pixels. The max keeps d at 1 or more, so the divisions
  // below never divide by zero.
  const int32_t d = std::max(1, gScreenHeight / 30 / gScreenScale);
  const uint32_t frame = PlatformGetColor(155, 155, 155);
  // Four-corner pictures use a fixed box at x 549 to 591. Two triangles sharing corners 1 and 2
  // fill the shape. The outline visits corners 0, 1, 3, 2 and back to 0, tracing the edges instead
  // of the 1–2 diagonal.
  if (picture.saved.fourCornerMode) {
    PlatformDrawBox(549, y - 1, 591, y + 31, frame, 0);
    std::array<int32_t, 4> cx{};
    std::array<int32_t, 4> cy{};
    for (int i = 0; i < 4; ++i) {
      cx[i] = 550 + Truncated(picture.live.drawnCornerX[i]) / d;
      cy[i] = y + Truncated(picture.live.drawnCornerY[i]) / d;
    }
    PlatformSetBlendMode(BLEND_MODE_ALPHA, 255);
    const uint32_t fill = PlatformGetColor(105, 55, 55);
    PlatformDrawTriangle(cx[0], cy[0], cx[1], cy[1], cx[2], cy[2], fill, 1);
    PlatformDrawTriangle(cx[3], cy[3], cx[1], cy[1], cx[2], cy[2], fill, 1);
    PlatformSetBlendMode(BLEND_MODE_NONE, 255);
    const uint32_t outline = PlatformGetColor(255, 105, 105);
    const int order[5] = {0, 1, 3, 2, 0};
    for (int i = 0; i < 4; ++i)
      PlatformDrawLine(cx[order[i]], cy[order[i]], cx[order[i + 1]], cy[order[i + 1]], outline);
    return;
  }
  // The map starts at x 630 on screens wider than 800, else at 500. Its box width follows the
  // screen's aspect: 800 by 600 gives 30 * 800 / 600 = 40.
  const int32_t x0 = gScreenWidth > 800 ? 630 : 500;
  PlatformDrawBox(x0 - 1, y - 1, x0 + 30 * gScreenWidth / std::max(gScreenHeight, 1) + 1, y + 31, frame, 0);
  const int32_t left = x0 + Truncated(picture.live.drawnLeft) / d;
  const int32_t top = y + Truncated(picture.live.drawnTop) / d;
  // The +1 on the right and bottom edges keeps a zero-size picture visible as a 1-pixel box.
  const int32_t right = x0 + 1 + Truncated(picture.live.drawnRight) / d;
  const int32_t bottom = y + 1 + Truncated(picture.live.drawnBottom) / d;
  // A translucent fill is drawn first, then an opaque outline over the same rectangle.
  PlatformSetBlendMode(BLEND_MODE_ALPHA, DETAIL_MAP_OPACITY);
  PlatformDrawBox(left, top, right, bottom, PlatformGetColor(205, 105, 105), 1);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformDrawBox(left, top, right, bottom, PlatformGetColor(255, 105, 105), 0);
}

// A block is three text lines and a separator 4 pixels below the third; DrawPage moves down 4 line
// heights per block.
void DrawPictureBlock(const Game_Picture& picture, int32_t y, int32_t lineHeight) {
  const uint32_t secondary = PlatformGetColor(220, 220, 220);
  PlatformDrawText(0, y, FormatPictureHeadLine(picture, gMap.scrollX, gMap.scrollY), PlatformGetColor(255, 255, 255));
  DrawScreenMap(picture, y);
  PlatformDrawText(0, y + lineHeight, FormatPictureMotionLine(picture), secondary);
  PlatformDrawText(0, y + 2 * lineHeight, FormatPictureOriginLine(picture), secondary);
  const int32_t lineY = y + 3 * lineHeight + 4;
  // The separator stops at 770 or 30 pixels short of the right edge, whichever is smaller.
  PlatformDrawLine(0, lineY, std::min(gScreenWidth - 30, 770), lineY, PlatformGetColor(127, 127, 255));
}

// The bar at the right edge: where the page's pictures lie in the list.
void DrawScrollBar(int32_t end, int32_t shown, int32_t count) {
  // Only screens at most 640 wide or at least 800 wide get a bar; widths in between return without
  // drawing.
  int32_t left = 0;
  int32_t span = 0;
  if (gScreenWidth <= 640) {
    left = 620;
    span = 470;
  } else if (gScreenWidth >= 800) {
    left = 780;
    span = gScreenHeight - 10;
  } else {
    return;
  }
  // total is at least 1, so an empty list cannot divide by zero. The int64 type keeps span times
  // end from overflowing.
  const int64_t total = std::max(1, count);
  PlatformSetBlendMode(BLEND_MODE_ALPHA, DETAIL_SHADE_OPACITY);
  PlatformDrawBox(left, 5, left + 16, 5 + span, PlatformGetColor(225, 225, 255), 0);
  // The thumb runs from (end - shown) / total to end / total of the span. With span 470, total 20,
  // end 10 and shown 5, it runs from y 122 to y 240.
  PlatformDrawBox(left, static_cast<int32_t>(5 + span * (end - shown) / total), left + 16,
                  static_cast<int32_t>(5 + span * end / total), PlatformGetColor(125, 125, 255), 1);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
}

// The whole screen is shaded and the heading drawn at the top. Blocks start two line heights down
// and stop at perPage blocks, at the end of the list, or when y reaches the foot margin.
void DrawPage(const std::vector<size_t>& listed, const PictureDetailPaging& paging) {
  const int32_t count = static_cast<int32_t>(listed.size());
  const int32_t lh = paging.lineHeight;
  PlatformSetBlendMode(BLEND_MODE_ALPHA, DETAIL_SHADE_OPACITY);
  PlatformDrawBox(0, 0, gScreenWidth, gScreenHeight, PlatformGetColor(0, 0, 0), 1);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformDrawText(0, 0,
                   Translated(u"■ピクチャ詳細一覧 (上下キー・ホイールでページ切り替え / キャンセル･Ctrlで抜ける）"),
                   PlatformGetColor(255, 255, 111));
  int32_t y = 2 * lh;
  int32_t shown = 0;
  int32_t end = 0;
  for (size_t k = static_cast<size_t>(paging.page) * paging.perPage;
       k < listed.size() && shown < paging.perPage && y < gScreenHeight - DETAIL_FOOT_MARGIN; ++k) {
    DrawPictureBlock(gPictures.pictures[listed[k]], y, lh);
    // end is one past the gPictures index of the last block drawn, not a position in listed.
    end = static_cast<int32_t>(listed[k]) + 1;
    y += 4 * lh;
    ++shown;
  }
  // through is the last list position this page covers. Page 1 with 5 per page and 7 pictures
  // gives min(10, 7) = 7, shown as "7 / 7".
  const int32_t through = std::min((paging.page + 1) * paging.perPage, count);
  PlatformDrawText(0, y, FormatTranslated(u"■■■■  %d / %d ■■■■", through, count), PlatformGetColor(255, 255, 255));
  DrawScrollBar(end, shown, count);
  PlatformFlipScreen();
}

// CloseAtStart makes the next opening start at page 0; CloseHere keeps the page for the next
// opening.
enum class PageAnswer { Next, Previous, CloseAtStart, CloseHere, Quit };

// Returns on the first poll that yields an answer. EndModalPoll is reached only when a poll gave
// none, so the 16 ms wait never delays an answer.
PageAnswer WaitOnPage(bool morePages) {
  int32_t nextHeld = 0;
  int32_t upHeld = 0;
  for (;;) {
    if (!PollModalScreen()) return PageAnswer::Quit;
    const InputState& input = gInputState;
    // Down or the wheel only turns pages; it never closes the screen.
    const bool downNow = input.dir4Pressed == DIRECTION_DOWN || input.mouseWheel <= -1;
    // On the last page, confirm or a left click closes the screen, while down or the wheel does
    // nothing.
    if (input.confirmPressed || input.mouseLeftPressed || downNow) {
      if (morePages) return PageAnswer::Next;
      if (!downNow) return PageAnswer::CloseAtStart;
    }
    if (input.confirmHeld || input.mouseLeftDown || input.dir4Held == DIRECTION_DOWN) {
      // The counter rises once per poll while the input is held and resets when it is released.
      // With DETAIL_HELD_POLLS at 12, the 13th held poll answers.
      if (++nextHeld > DETAIL_HELD_POLLS) {
        if (morePages) return PageAnswer::Next;
        if (input.dir4Held != DIRECTION_DOWN) return PageAnswer::CloseAtStart;
      }
    } else {
      nextHeld = 0;
    }
    // Up or the wheel answers Previous even on page 0; ShowPictureDetails keeps the page from
    // going below 0.
    if (input.dir4Pressed == DIRECTION_UP || input.mouseWheel >= 1) return PageAnswer::Previous;
    if (input.dir4Held == DIRECTION_UP) {
      if (++upHeld > DETAIL_HELD_POLLS) return PageAnswer::Previous;
    } else {
      upHeld = 0;
    }
    // Cancel closes while merely held, and Ctrl closes on a press.
    if (input.ctrlPressed || input.cancelHeld || input.mouseRightDown) return PageAnswer::CloseHere;
    EndModalPoll();
  }
}

}  // namespace

std::string FormatPictureHeadLine(const Game_Picture& picture, int32_t mapScrollX, int32_t mapScrollY) {
  const std::string source = SourceText(picture);
  if (picture.saved.fourCornerMode) {
    std::array<int32_t, 8> corners{};
    for (int i = 0; i < 4; ++i) {
      // Each corner is the value Interpolate returns for its target and start, truncated toward
      // zero.
      corners[2 * i] = Truncated(picture.Interpolate(picture.saved.cornerX.target[i], picture.saved.cornerX.start[i]));
      corners[2 * i + 1] =
          Truncated(picture.Interpolate(picture.saved.cornerY.target[i], picture.saved.cornerY.start[i]));
    }
    return FormatTranslated(u"■ID: %d / 左上[%d,%d] 右上[%d,%d] 左下[%d,%d] 右下[%d,%d] / %s%s", picture.saved.number,
                            corners[0], corners[1], corners[2], corners[3], corners[4], corners[5], corners[6],
                            corners[7], Translated(u"自由変形:").c_str(), source.c_str());
  }
  int32_t x = Truncated(picture.Interpolate(picture.saved.x));
  int32_t y = Truncated(picture.Interpolate(picture.saved.y));
  // Map-following pictures are moved by the map scroll, which is kept in quarter pixels. A scrollX
  // of 400 moves the picture 100 pixels left.
  if (picture.saved.followsMap) {
    x -= mapScrollX / 4;
    y -= mapScrollY / 4;
  }
  x += picture.live.wrapOffsetX;
  y += picture.live.wrapOffsetY;
  // The size is the cell's target size. Frame pictures scale it by the zoom percentage, so 64 at
  // 150 percent becomes 96.
  int32_t width = picture.saved.cellWidth.target;
  int32_t height = picture.saved.cellHeight.target;
  if (picture.saved.isFramePicture) {
    width = Truncated(width * picture.saved.zoomX.target / 100);
    height = Truncated(height * picture.saved.zoomY.target / 100);
  }
  return FormatTranslated(u"■ID: %d / X:%d Y:%d [%s] サイズ=X:%d Y:%d / %s%s", picture.saved.number, x, y,
                          AnchorName(picture.saved.anchor).c_str(), width, height,
                          Translated(KindLabel(picture)).c_str(), source.c_str());
}

std::string FormatPictureMotionLine(const Game_Picture& picture) {
  // A negative change timer is shown as 0 frames remaining.
  const int32_t remaining = std::max(picture.saved.changeTimer, 0);
  int32_t delay = 0;
  // The delay is the first value of the first queued operation, and only when that operation has
  // at least two values; otherwise it is shown as 0.
  if (!picture.saved.delayedOps.empty() && picture.saved.delayedOps.front().size() >= 2)
    delay = picture.saved.delayedOps.front()[0];
  return FormatTranslated(u"　不透明度:%d / 角度:%d / 拡大率 横%d％ 縦%d％ /動作フレーム:残%d(ディレイ:%d)",
                          picture.Interpolate(picture.saved.opacity), picture.Interpolate(picture.saved.angle),
                          Truncated(picture.Interpolate(picture.saved.zoomX)),
                          Truncated(picture.Interpolate(picture.saved.zoomY)), remaining, delay);
}

std::string FormatPictureOriginLine(const Game_Picture& picture) {
  return FormatTranslated(u"　最後に[表示]したEv 【%s】 /  最後に[移動]したEv 【%s】",
                          DescribeOrigin(picture.saved.shownBy, " Ev").c_str(),
                          DescribeOrigin(picture.saved.movedBy, " MapEv").c_str());
}

// 16-pixel chips at scale 1 use 9-pixel lines; all other cases keep the default 10.
PictureDetailPaging ComputePictureDetailPaging(int32_t count, int32_t rememberedPage) {
  PictureDetailPaging paging;
  if (gChipSize == 16 && gScreenScale == 1) paging.lineHeight = 9;
  // A screen too low for one block still shows one per page.
  paging.perPage = std::max(1, (gScreenHeight - 2 * paging.lineHeight - DETAIL_FOOT_MARGIN) / (4 * paging.lineHeight));
  // With height 480 and 10-pixel lines, perPage is (480 - 20 - 28) / 40 = 10. Then 25 pictures
  // give lastPage 2, and 0 pictures give (-1) / 10 = 0, which is lastPage 0.
  paging.lastPage = std::max(0, (count - 1) / paging.perPage);
  paging.page = std::clamp(rememberedPage, 0, paging.lastPage);
  return paging;
}

void ShowPictureDetails() {
  if (!gTestPlay) return;
  BeginTestPlayView();
  // The filter is chosen once, from Shift or the middle button held when the screen opens.
  const bool filter = gInputState.shiftHeld || gInputState.mouseMiddleDown;
  // The list is built once per opening; the game does not advance while the screen is open.
  const std::vector<size_t> listed = ListPictures(filter, gInputState.mouseX, gInputState.mouseY);
  const int32_t count = static_cast<int32_t>(listed.size());
  for (;;) {
    const PictureDetailPaging paging = ComputePictureDetailPaging(count, gRememberedPage);
    // The clamped page is stored back, so Next on the last page cannot leave the remembered page
    // out of range.
    gRememberedPage = paging.page;
    DrawPage(listed, paging);
    // More pages exist when the pictures outnumber those up to and including this page.
    switch (WaitOnPage(count > (paging.page + 1) * paging.perPage)) {
      case PageAnswer::Next: ++gRememberedPage; break;
      case PageAnswer::Previous: gRememberedPage = std::max(0, gRememberedPage - 1); break;
      case PageAnswer::CloseAtStart: gRememberedPage = 0; [[fallthrough]];
      // Closing restores the game's default font size; Quit returns without restoring it.
      case PageAnswer::CloseHere: PlatformSetDefaultFontSize(gSystem.defaultFontSize); return;
      case PageAnswer::Quit: return;
    }
  }
}
