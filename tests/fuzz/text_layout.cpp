// A compiled text (as saves and string variables hand it over) laid out by
// the text object: measured, then drawn whole, scaled and turned.
#include <string>

#include "core/Globals.h"
#include "platform/PlatformBackBuffer.h"
#include "platform/PlatformImage.h"
#include "presentation/FontCache.h"
#include "presentation/TextObject.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void LayOut(std::string source) {
  TextObject text;
  text.sourceText = std::move(source);
  text.showAll = 1;
  int32_t width = 0;
  int32_t height = 0;
  text.MeasureText(&width, &height);
  text.Layout(true, 0.0, 1.0, 1.0);
  text.Layout(true, 0.7, 1.5, 0.5);
  text.choiceMode = 1;
  text.appliedText.clear();
  text.MeasureText(&width, &height);
}

void Read(const uint8_t* data, size_t size) {
  // An installed face in every slot, as a game names them.
  static const bool prepared = [] {
    gScreenWidth = 640;
    gScreenHeight = 480;
    PlatformResizeBackBuffer(640, 480);
    PlatformSetDrawScreen(DRAW_SCREEN_BACK);
    gFontCache.faceNames.fill("IPAGothic");
    return true;
  }();
  (void)prepared;
  LayOut(std::string(reinterpret_cast<const char*>(data), size));
}

}  // namespace

// The system's font configuration, loaded once for the whole run, holds
// memory that the leak check cannot reach from its pointers while it lives
// (it is freed at the end of the run).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Long texts only repeat what short ones reach, at a much higher cost.
  if (size > 2048) return 0;
  fuzz::RunReader(Read, data, size);
  return 0;
}
