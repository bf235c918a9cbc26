/*
 * Formats the window-title texts from plain numbers, keeping no state between calls. Frame counts
 * become a clock, and microsecond times become tenth-of-millisecond strings with a bar of marks.
 * The two caption builders combine these with rates, the drawing level and the cursor-lock state
 * through translated format strings.
 */
#include "app/testplay/TitleTexts.h"

#include <algorithm>

#include "catalogue/MessageCatalogue.h"
#include "core/text/FormatText.h"

namespace {

constexpr uint32_t FRAMES_PER_HOUR = 216000;
constexpr uint32_t FRAMES_PER_MINUTE = 3600;
constexpr uint32_t FRAMES_PER_SECOND = 60;
constexpr int32_t BAR_MARKS_MAX = 21;
constexpr int64_t BAR_SINGLE_MS_BELOW = 10;
constexpr int64_t BAR_THIRDS_UP_TO = 25;

// Any level other than 0 or 1 is reported as the x3 skip; LevelName treats levels the same way.
const char* SkipText(int32_t level) {
  if (level == 0) return "NoSkip";
  if (level == 1) return "Skipx2";
  return "Skipx3";
}

const char* LevelName(int32_t level) {
  if (level == 0) return MessageCatalogue::Translate(u"高スペック用/なめらか");
  if (level == 1) return MessageCatalogue::Translate(u"中スペック用/ノーマル");
  return MessageCatalogue::Translate(u"低スペック用/ガクガク");
}

}  // namespace

std::string FormatPlayClock(uint32_t frames) {
  // 219600 frames gives 1 hour, 3600 / 3600 = 1 minute and 0 seconds, shown as "01:01:00". The
  // %.2i precision pads each part to two digits.
  const auto hours = static_cast<int>(frames / FRAMES_PER_HOUR);
  const auto minutes = static_cast<int>(frames % FRAMES_PER_HOUR / FRAMES_PER_MINUTE);
  const auto seconds = static_cast<int>(frames % FRAMES_PER_MINUTE / FRAMES_PER_SECOND);
  return FormatText("%.2i:%.2i:%.2i", hours, minutes, seconds);
}

std::string FormatMilliseconds(int64_t us) {
  // 14789 µs gives whole = 14 and a tenth of 789 / 100 = 7, so the text is "14.7ms".
  const int64_t whole = us / 1000;
  return FormatText("%I64d.%I64dms", whole, (us - whole * 1000) / 100);
}

std::string FormatUpdateTimeBar(int64_t us) {
  std::string text = FormatMilliseconds(us);
  const int64_t ms = us / 1000;
  int32_t marks = 0;
  // One step runs per whole millisecond. At 30 ms, steps 0 to 9 give ten bars and steps 12, 15,
  // 18, 21 and 24 give five squares. No step from 26 to 29 is a multiple of five, so the bar has
  // 15 marks.
  for (int64_t i = 0; i < ms && marks < BAR_MARKS_MAX; ++i) {
    const char* mark = nullptr;
    if (i < BAR_SINGLE_MS_BELOW) {
      mark = "|";
    } else if (i <= BAR_THIRDS_UP_TO) {
      if (i % 3 == 0) mark = MessageCatalogue::Translate(u"■");
    } else if (i % 5 == 0) {
      mark = MessageCatalogue::Translate(u"★");
    }
    if (mark == nullptr) continue;
    text += mark;
    ++marks;
  }
  return text;
}

std::string BuildFrameRateCaption(const FrameRateCaptionValues& v) {
  // The mouse position is divided by the scale when the scale is 2 or more, giving game pixels.
  const int32_t divisor = v.screenScale >= 2 ? v.screenScale : 1;
  const int64_t drawWhole = v.drawUs / 1000;
  // Negative step counts and update times are shown as 0. Steps appear in thousands with one digit
  // cut, so 12345 is shown as "12.3k".
  const int32_t steps = std::max(v.steps, 0);
  const std::string update = FormatUpdateTimeBar(std::max<int64_t>(v.updateUs, 0));
  return FormatText(
      MessageCatalogue::Translate(u"FPS[描画%d=%I64d.%I64dms<%s>/内部%d]ﾏｳｽX%d Y%d/ｽﾌﾟﾗｲﾄ%d枚 [(%d.%dk)Ev処理]=%s"),
      v.drawnRate, drawWhole, (v.drawUs - drawWhole * 1000) / 100, SkipText(v.skipLevel), v.measuredRate,
      v.mouseX / divisor, v.mouseY / divisor, v.imageCount, steps / 1000, steps % 1000 / 100, update.c_str());
}

std::string BuildInfoCaption(int32_t drawnRate, int32_t measuredRate, int32_t skipLevel, bool lockAllowed,
                             bool lockOn) {
  // Only a game that allows the lock gets the F9 part, with ON or OFF from lockOn.
  if (lockAllowed) {
    return FormatText(
        MessageCatalogue::Translate(u"[描画FPS%d/内部FPS%d] [%s(F5で変更)]　 F8:情報変更 / F9:カーソルロック[%s]"),
        drawnRate, measuredRate, LevelName(skipLevel), lockOn ? "ON" : "OFF");
  }
  return FormatText(MessageCatalogue::Translate(u"[描画FPS%d/内部FPS%d] [%s(F5で変更)]　 F8:情報変更"), drawnRate,
                    measuredRate, LevelName(skipLevel));
}
