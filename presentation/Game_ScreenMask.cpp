/*
 * Keeps one platform mask screen together with a record of what was drawn into it, so the mask can
 * be redrawn after a graphics reset. While recording is 1, fills and image stamps are appended to
 * the record, and each fill first empties it. Mask images are loaded by name and cached in
 * maskImages, failed loads included. Replay deletes the platform state, creates the screen again
 * and redraws the record with recording switched off.
 */
#include "presentation/Game_ScreenMask.h"

#include <algorithm>

#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "core/FilesAndPaths.h"
#include "core/Globals.h"
#include "platform/PlatformImage.h"

using MessageCatalogue::Translate;

Game_ScreenMask gScreenMask;

namespace {

// A stamp never lands this far left, so that no stamp reads as a fill.
constexpr int32_t SCREEN_MASK_LEFTMOST_STAMP = SCREEN_MASK_FILL_MARK + 1;
// The mode values passed to the platform draw; Stamp ignores any other mode.
constexpr int32_t SCREEN_MASK_MODE_AND = 0;
constexpr int32_t SCREEN_MASK_MODE_OR = 1;

}  // namespace

Game_ScreenMask::Game_ScreenMask() {
  PlatformDeleteMaskScreen();
  PlatformDeleteAllMasks();
}

void Game_ScreenMask::RecordOperation(int32_t kind, int32_t x, int32_t y, int32_t value, const std::string& name) {
  if (recording != 1) return;
  // A fill keeps its marker in x. An image stamp keeps its final screen position, and its mode
  // goes in value.
  if (kind == SCREEN_MASK_RECORD_FILL) {
    // A fill covers everything before it: the record starts again from it.
    operations.clear();
    operationNames.clear();
    operations.push_back({SCREEN_MASK_FILL_MARK, y, value});
    operationNames.emplace_back();
  } else if (kind == SCREEN_MASK_RECORD_IMAGE) {
    operations.push_back({x, y, value});
    operationNames.push_back(name);
  }
}

void Game_ScreenMask::Create() {
  PlatformCreateMaskScreen();
  created = 1;
  // This recorded fill with 0 resets the record.
  RecordOperation(SCREEN_MASK_RECORD_FILL, 0, 0, 0, "");
}

void Game_ScreenMask::Clear() {
  for (const auto& [name, handle] : maskImages) PlatformDeleteMask(handle);
  maskImages.clear();
  // A mask never created only loses its images; nothing is filled or recorded.
  if (created == 0) return;
  PlatformFillMaskScreen(0);
  RecordOperation(SCREEN_MASK_RECORD_FILL, 0, 0, 0, "");
}

void Game_ScreenMask::Fill(int32_t value) {
  // Create first records a fill with 0, which this fill's record then replaces, leaving only this
  // fill in the record.
  if (created == 0) Create();
  PlatformFillMaskScreen(value);
  RecordOperation(SCREEN_MASK_RECORD_FILL, 0, 0, value, "");
}

int32_t Game_ScreenMask::MaskHandleOf(const std::string& name) {
  const auto found = maskImages.find(name);
  if (found != maskImages.end()) return found->second;
  // Names come from events: a path that would leave the game folder is refused.
  const std::string path = ResolveEventFilePath(name);
  int32_t handle = -1;
  if (path.empty()) {
    ReportRefusedEventFileName(name, ErrorLocation());
  } else {
    handle = PlatformLoadMask(path);
    if (handle == -1) {
      ReportErrorAt(Translate(u"ファイル読み込みエラー　※このままプレイを続行すると強制終了の恐れがあります"), name,
                    Translate(u"■LoadGraphic error:以下のファイルが見つかりません"));
    }
  }
  // Failed names are cached as -1 too, so a missing or refused file is reported only the first
  // time it is asked for.
  maskImages[name] = handle;
  return handle;
}

void Game_ScreenMask::DrawMaskImage(int32_t x, int32_t y, int32_t mode, int32_t centred, const std::string& name) {
  if (created == 0) Create();
  const int32_t handle = MaskHandleOf(name);
  // Event coordinates are scaled to screen pixels in 64 bits. Centring subtracts half the mask's
  // size: with x 100, scale 2 and width 64, the result is 168.
  int64_t screenX = int64_t{x} * gScreenScale;
  int64_t screenY = int64_t{y} * gScreenScale;
  if (centred == 1) {
    int32_t width = 0;
    int32_t height = 0;
    PlatformGetMaskSize(handle, &width, &height);
    screenX -= width / 2;
    screenY -= height / 2;
  }
  // Positions far outside the screen are kept within 32 bits; none reaches a pixel.
  const auto limit = [](int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN + 1, INT32_MAX));
  };
  // The stamp is kept right of the fill marker so that, on replay, no stamp is read as a fill.
  Stamp(std::max(limit(screenX), SCREEN_MASK_LEFTMOST_STAMP), limit(screenY), mode, handle, name);
}

void Game_ScreenMask::Stamp(int32_t screenX, int32_t screenY, int32_t mode, int32_t handle, const std::string& name) {
  // A stamp with any other mode is neither drawn nor recorded.
  if (mode != SCREEN_MASK_MODE_AND && mode != SCREEN_MASK_MODE_OR) return;
  PlatformDrawMask(screenX, screenY, handle, mode);
  RecordOperation(SCREEN_MASK_RECORD_IMAGE, screenX, screenY, mode, name);
}

void Game_ScreenMask::SetUse(int32_t state) {
  if (created == 0) return;
  // -1 and 0 turn the mask off, 1 turns it on, and other values do nothing.
  if (state == 0 || state == -1) PlatformUseMaskScreen(0);
  if (state == 1) PlatformUseMaskScreen(1);
}

void Game_ScreenMask::Replay() {
  // Recording is off while replaying; otherwise Create and Fill would empty the very record being
  // walked.
  recording = 0;
  // The platform's graphics reset took the handles with it.
  maskImages.clear();
  PlatformDeleteMaskScreen();
  PlatformDeleteAllMasks();
  created = 0;
  Create();
  // MaskHandleOf loads each name again, because the cache was just emptied.
  for (size_t i = 0; i < operations.size(); ++i) {
    const ScreenMaskOperation& operation = operations[i];
    if (operation.x == SCREEN_MASK_FILL_MARK) {
      Fill(operation.value);
    } else {
      // The recorded position is final: no scaling or centring again.
      Stamp(operation.x, operation.y, operation.value, MaskHandleOf(operationNames[i]), operationNames[i]);
    }
  }
  // From here on, new drawing is recorded again on top of the replayed record.
  recording = 1;
}
