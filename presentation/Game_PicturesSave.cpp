// The picture list's save section and its rebuilding after the platform
// lost its images.
#include <algorithm>
#include <climits>

#include "core/ErrorReport.h"
#include "core/FilesAndPaths.h"
#include "data/Game_VariablesReport.h"
#include "data/SaveStream.h"
#include "platform/PlatformImage.h"
#include "presentation/Game_Pictures.h"
#include "presentation/Game_ScreenMask.h"
#include "presentation/PictureImageCache.h"
#include "presentation/PictureReports.h"
#include "presentation/ScreenCapture.h"

namespace {

// The smallest record: number, four bytes, two 16-bit values, an empty text.
constexpr int64_t PICTURE_RECORD_MIN_BYTES = 4 + 4 + 2 + 2 + 1;

}  // namespace

bool Game_Pictures::SaveState(SaveStream& stream) const {
  if (pictures.size() > PICTURE_SAVE_COUNT_LIMIT) {
    // The count is 16 bits: a larger list would write a file that cannot load.
    if (!stream.IsMeasuring()) {
      ReportErrorAt(FormatTranslated(u"保存できるピクチャの数を超えています: %d 枚 (最大 %d 枚)",
                                     static_cast<int32_t>(std::min<size_t>(pictures.size(), INT32_MAX)),
                                     static_cast<int32_t>(PICTURE_SAVE_COUNT_LIMIT)),
                    PictureLocation(), "");
    }
    stream.SetOverrun();
    return false;
  }
  stream.WriteInt16(static_cast<int16_t>(pictures.size()));
  for (const Game_Picture& picture : pictures) picture.SaveState(stream);
  return true;
}

bool Game_Pictures::LoadState(SaveStream& stream, bool applyImages) {
  int16_t count = 0;
  if (!stream.ReadInt16(count)) return false;
  if (count < 0 || count * PICTURE_RECORD_MIN_BYTES > stream.End() - stream.Position()) {
    stream.SetOverrun();
    return false;
  }
  pictures.clear();
  pictures.resize(static_cast<size_t>(count));
  for (Game_Picture& picture : pictures) {
    if (!picture.LoadState(stream, applyImages)) return false;
  }
  std::erase_if(pictures, [](const Game_Picture& picture) { return picture.saved.erased; });
  RebuildIndex();
  return true;
}

void Game_Pictures::ReloadImages(int32_t mode) {
  for (PictureCacheEntry& entry : gPictureImageCache.entries) {
    // Captures are made again from their kept pixels below.
    if (entry.name.starts_with("<")) continue;
    const std::string path = ResolveEventFilePath(entry.name);
    if (path.empty()) continue;
    if (mode == 0) {
      PlatformReloadImage(path, entry.handle);
      continue;
    }
    for (const int32_t cell : entry.patterns) PlatformDeleteImage(cell);
    PlatformDeleteImage(entry.handle);
    entry.handle = PlatformLoadImage(path);
    CutCacheEntry(entry, false);
  }
  for (Game_Picture& picture : pictures) {
    if (picture.live.isMovie) picture.live.movieRestorePending = 1;
  }
  const int32_t oldMapCapture = gScreenCaptureState.mapCaptureImage;
  const int32_t oldScreenCapture = gScreenCaptureState.screenCaptureImage;
  CaptureScreen(gScreenCaptureState, SCREEN_CAPTURE_REBUILD);
  ReleasePictureImage("<SCREENSHOT>");
  ReleasePictureImage("<MAP_SCREENSHOT>");
  // Only now that the pictures show the new captures do the old ones go.
  if (oldMapCapture != gScreenCaptureState.mapCaptureImage) PlatformDeleteImage(oldMapCapture);
  if (oldScreenCapture != gScreenCaptureState.screenCaptureImage) PlatformDeleteImage(oldScreenCapture);
  if (mode != 1) {
    gScreenMask.Replay();
    return;
  }
  for (Game_Picture& picture : pictures) {
    // Captures came back with their release above, filters and all.
    if (picture.saved.sourceName.empty() || picture.saved.sourceName.starts_with("<")) continue;
    // The filter copy went with the other handles; the filters are made again below.
    picture.live.DropFilterCopy();
    const int32_t divisionX = picture.saved.divisionX;
    const int32_t divisionY = picture.saved.divisionY;
    if (picture.saved.isFramePicture) {
      LoadPictureImage(picture, 3, 3, picture.saved.sourceName);
      picture.saved.divisionX = divisionX;
      picture.saved.divisionY = divisionY;
    } else {
      LoadPictureImage(picture, divisionX, divisionY, picture.saved.sourceName);
    }
    picture.ReapplyImageFilters();
  }
  gScreenMask.Replay();
}
