/*
 * Draws the loading screen. LoadImages reads the background and gauge images named in the basic
 * data into two file-scope slots, FreeImage empties them, and DrawFrame draws one frame for a
 * progress value from whatever slots hold an image. DrawLoadingScreen picks among these by its
 * argument, so LOADING_SCREEN_LOAD must come before the progress frames for any image to show. A
 * slot whose handle is -1 is skipped when drawing and when freeing. ShowLoadingFade steps the
 * progress through a LoadingFade and waits after each frame.
 */
#include "app/LoadingScreen.h"

#include <algorithm>
#include <string>

#include "catalogue/MessageCatalogue.h"
#include "core/Globals.h"
#include "core/text/FormatText.h"
#include "core/text/StringUtilities.h"
#include "data/Game_BasicData.h"
#include "platform/PlatformFont.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformWindow.h"

bool gLoadingGaugeAdditive = false;

namespace {

constexpr int32_t FADE_IN_BIT = 1;
constexpr int32_t FADE_OUT_BIT = 2;
constexpr int32_t NOTICE_FONT_SIZE = 14;
constexpr int32_t NOTICE_X = 10;
constexpr int32_t NOTICE_Y = 120;
constexpr int32_t NOTICE_SHOWN_MS = 1500;
constexpr const char* LIGHT_TAG = "<LIGHT>";

// A handle of -1 means no image is loaded. The width and height are the image's own pixel size;
// DrawFrame multiplies them by gScreenScale.
struct LoadingImage {
  int32_t handle = -1;
  int32_t width = 0;
  int32_t height = 0;
};

LoadingImage gBack;
LoadingImage gGauge;

void FreeImage(LoadingImage& image) {
  if (image.handle == -1) return;
  PlatformDeleteImage(image.handle);
  // Going back to the defaults puts the handle back to -1, so a second free, or a draw after it,
  // skips the slot.
  image = LoadingImage();
}

// Loads the image; a missing one adds its name to the notice.
void LoadImage(LoadingImage& image, const std::string& path, const std::string& name, std::string& notice) {
  image.handle = PlatformLoadImage(path);
  // The handle stays -1, so DrawFrame leaves this image out while the rest of the screen still
  // draws.
  if (image.handle == -1) {
    notice += FormatText(MessageCatalogue::Translate(u"%s が見つかりません"), name.c_str());
    notice += "\r\n\r\n";
    return;
  }
  PlatformGetImageSize(image.handle, &image.width, &image.height);
}

void LoadImages() {
  std::string notice;
  const std::string& backName = gBasicData.Text(BASIC_TEXT_LOADING_BACK_IMAGE);
  if (!backName.empty()) LoadImage(gBack, gDataFolderName + backName, backName, notice);
  const std::string& gaugeName = gBasicData.Text(BASIC_TEXT_LOADING_GAUGE_IMAGE);
  if (!gaugeName.empty()) {
    std::string path = gDataFolderName + gaugeName;
    // The tag is searched for and removed in the path only, while the notice keeps the name as
    // written. For example, "gauge<LIGHT>.png" loads "gauge.png" and draws it additively.
    if (path.find(LIGHT_TAG) != std::string::npos) {
      gLoadingGaugeAdditive = true;
      path = ReplaceAll(std::move(path), LIGHT_TAG, "");
    }
    LoadImage(gGauge, path, gaugeName, notice);
  }
  if (notice.empty()) return;
  // Drawn over whatever is on the drawing target; the next frame's flip shows it.
  PlatformSetDefaultFontSize(NOTICE_FONT_SIZE);
  PlatformDrawText(NOTICE_X, NOTICE_Y, notice, PlatformGetColor(255, 255, 255), 0);
  PlatformWait(NOTICE_SHOWN_MS);
}

void DrawFadeBox(int32_t opacity) {
  PlatformSetBlendMode(BLEND_MODE_ALPHA, opacity);
  PlatformDrawBox(0, 0, gScreenWidth, gScreenHeight, PlatformGetColor(0, 0, 0), 1);
}

void DrawFrame(int32_t progress) {
  PlatformClearDrawScreen();
  PlatformSetBlendMode(BLEND_MODE_ALPHA, 255);
  const int32_t s = gScreenScale;
  const bool backDrawn = gBack.handle != -1;
  // During the fade-in the progress is negative, so only the background is drawn.
  const bool gaugeDrawn = gGauge.handle != -1 && progress >= 0;
  if (backDrawn) PlatformDrawImageStretched(0, 0, gBack.width * s, gBack.height * s, gBack.handle, 1);
  if (gaugeDrawn) {
    PlatformSetBlendMode(gLoadingGaugeAdditive ? BLEND_MODE_ADD : BLEND_MODE_ALPHA, 255);
    // For example, progress 50 on a 200-pixel gauge shows 100 columns; progress 130 would give
    // 260, which is clamped to 200.
    const int32_t w = LoadingGaugeWidth(progress, gGauge.width);
    const int32_t x = gBasicData.Setting(BASIC_SETTING_GAUGE_X);
    const int32_t y = gBasicData.Setting(BASIC_SETTING_GAUGE_Y);
    // The source is the leftmost w columns at the image's size, and the target is the same area
    // times s, so the gauge grows from the left.
    PlatformDrawImagePartStretched(x * s, y * s, (x + w) * s, (y + gGauge.height) * s, 0, 0, w, gGauge.height,
                                   gGauge.handle, 1);
  }
  // For example, progress -67 with the fade-in bit gives 67 * 255 / 100 = 170; progress 190 with
  // the fade-out bit gives 229.
  const int32_t opacity = LoadingFadeOpacity(progress, gBasicData.LoadingFade());
  // Black over the cleared back buffer alone (opaque black) changes no pixel:
  // only the fade's blend mode is left, as the box would leave it.
  if (opacity > 0 && !backDrawn && !gaugeDrawn && PlatformGetDrawScreen() == DRAW_SCREEN_BACK) {
    PlatformSetBlendMode(BLEND_MODE_ALPHA, opacity);
  } else if (opacity > 0) {
    DrawFadeBox(opacity);
  }
  // Not a game frame: scripted test frames count from the first game frame.
  PlatformShowBackBuffer();
}

}  // namespace

int32_t LoadingGaugeWidth(int32_t progress, int32_t imageWidth) {
  // The fade-out frames ask for more than the whole gauge.
  return std::clamp(progress * imageWidth / 100, 0, imageWidth);
}

int32_t LoadingFadeOpacity(int32_t progress, int32_t fadeBits) {
  // Progress -100 gives 255, fully black. Progress 0 and progress 100 both give 0.
  if (progress < 0 && (fadeBits & FADE_IN_BIT) != 0) return -progress * 255 / 100;
  if (progress > 100 && (fadeBits & FADE_OUT_BIT) != 0) return (progress - 100) * 255 / 100;
  return 0;
}

void DrawLoadingScreen(int32_t n) {
  // Both commands lie outside -100..199, so they never draw a frame.
  if (n == LOADING_SCREEN_FREE) {
    FreeImage(gBack);
    FreeImage(gGauge);
  } else if (n == LOADING_SCREEN_LOAD) {
    LoadImages();
  } else if (n >= LOADING_PROGRESS_FIRST && n <= LOADING_PROGRESS_LAST) {
    DrawFrame(n);
  }
}

void ShowLoadingFade(const LoadingFade& fade) {
  // Nothing is drawn when frames is 0 or less. LOADING_FADE_OUT draws 100, 130, 160 and 190.
  for (int32_t frame = 0; frame < fade.frames; ++frame) {
    DrawLoadingScreen(fade.first + frame * fade.step);
    PlatformWait(LOADING_FRAME_WAIT_MS);
  }
}
