// Screen captures for pictures: the map scene (kind 1, taken by the frame
// after the map is drawn) and the whole screen (kind 2, taken when a picture
// asks). The pixels are kept in soft images, which survive graphics resets.
#include "core/Game_System.h"
#include "core/Globals.h"
#include "platform/PlatformImage.h"

namespace {

int32_t Capture(OwnedSoftImage& soft, int32_t& image, int32_t& wanted, int32_t& takenThisFrame) {
  if (image != -1 && (wanted != 1 || takenThisFrame != 0)) return 0;
  if (soft == -1) soft = PlatformMakeSoftImage(gScreenWidth, gScreenHeight);
  PlatformCaptureScreenToSoftImage(0, 0, gScreenWidth, gScreenHeight, soft);
  if (image != -1) PlatformDeleteImage(image);
  image = PlatformCreateImageFromSoftImage(soft);
  wanted = 0;
  takenThisFrame = 1;
  return 1;
}

}  // namespace

int32_t Game_System::CaptureScreen(int32_t kind) {
  switch (kind) {
    case SCREEN_CAPTURE_MAP:
      return Capture(mapCaptureSoftImage, mapCaptureImage, mapCaptureWanted, mapCapturedThisFrame);
    case SCREEN_CAPTURE_FULL:
      return Capture(screenCaptureSoftImage, screenCaptureImage, screenCaptureWanted, screenCapturedThisFrame);
    case SCREEN_CAPTURE_REBUILD:
      // After a graphics reset the images are made again from the kept pixels.
      if (mapCaptureSoftImage != -1) mapCaptureImage = PlatformCreateImageFromSoftImage(mapCaptureSoftImage);
      if (screenCaptureSoftImage != -1) screenCaptureImage = PlatformCreateImageFromSoftImage(screenCaptureSoftImage);
      return 0;
    default: return 0;
  }
}
