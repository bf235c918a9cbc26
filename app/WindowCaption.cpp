/*
 * Builds the window caption of each start-up phase and sets it as the window title. The caption
 * comes from the basic data's templates or from a built-in text. The title placeholders are filled
 * first. "<GUAGE>" then becomes a row of full and empty squares, but only once gCaptionHasGauge
 * has been set by a caption that held it.
 */
#include "app/WindowCaption.h"

#include "catalogue/MessageCatalogue.h"
#include "core/text/StringUtilities.h"
#include "data/Game_BasicData.h"
#include "platform/PlatformWindow.h"

bool gCaptionHasGauge = false;

namespace {

constexpr const char16_t* DEFAULT_CAPTION_TEMPLATE = u"<TITLE><TITLE_PLUS> 　　　　 F4:画面変更 / F8:情報変更";
constexpr const char* GAUGE_TAG = "<GUAGE>";

// An empty string when count is zero or negative.
std::string Repeated(const char* piece, int32_t count) {
  std::string text;
  for (int32_t i = 0; i < count; ++i) text += piece;
  return text;
}

// Phase squares full, the rest empty; outside 0..4 the counts clamp at none.
std::string GaugeText(int32_t phase) {
  // For phase 2 the result is two full and then two empty squares, each followed by a space.
  std::string gauge = Repeated(MessageCatalogue::Translate(u"■ "), phase);
  gauge += Repeated(MessageCatalogue::Translate(u"□ "), CAPTION_PHASE_COUNT - phase);
  return gauge;
}

}  // namespace

std::string FillTitleTemplate(std::string captionTemplate) {
  std::string caption = ReplaceAll(std::move(captionTemplate), "<TITLE>", gBasicData.Text(BASIC_TEXT_TITLE));
  return ReplaceAll(std::move(caption), "<TITLE_PLUS>", gBasicData.Text(BASIC_TEXT_TITLE_PLUS));
}

std::string TestPlayCaption() {
  const std::string& custom = gBasicData.Text(BASIC_TEXT_TEST_CAPTION_TEMPLATE);
  return FillTitleTemplate(custom.empty() ? std::string(MessageCatalogue::Translate(DEFAULT_CAPTION_TEMPLATE))
                                          : custom);
}

std::string BuildWindowCaption(int32_t phase) {
  // Templates are honoured only from data whose text is UTF-8.
  const bool templatesUsable = gBasicData.IsUtf8() == 1;
  // Before the platform starts there is no gauge. The test-play template, or the built-in one, is
  // filled with the title alone.
  if (phase == CAPTION_PHASE_BEFORE_INIT) {
    if (templatesUsable) return TestPlayCaption();
    return FillTitleTemplate(MessageCatalogue::Translate(DEFAULT_CAPTION_TEMPLATE));
  }
  std::string caption;
  if (templatesUsable) {
    caption = FillTitleTemplate(gBasicData.Text(BASIC_TEXT_CAPTION_TEMPLATE));
    if (caption.find(GAUGE_TAG) != std::string::npos) gCaptionHasGauge = true;
  }
  // Non-UTF-8 data, or a template that comes out empty, falls back to the built-in loading text
  // with the gauge tag appended.
  if (caption.empty()) {
    caption = std::string(MessageCatalogue::Translate(u"起動中です、初期化処理を行っています")) + " " + GAUGE_TAG;
    gCaptionHasGauge = true;
  }
  if (gCaptionHasGauge) caption = ReplaceAll(std::move(caption), GAUGE_TAG, GaugeText(phase));
  return caption;
}

void SetWindowCaption(int32_t phase) {
  PlatformSetWindowTitle(BuildWindowCaption(phase));
  // Messages are pumped only once the platform has started; phase -1 is set before it does.
  if (phase != CAPTION_PHASE_BEFORE_INIT) PlatformProcessMessages();
}
