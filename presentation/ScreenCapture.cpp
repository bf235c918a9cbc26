// Screen captures for pictures: the map scene (kind 1, taken by the frame
// after the map is drawn) and the whole screen (kind 2, taken when a picture
// asks). The pixels are kept in soft images, which survive graphics resets
// and stay packed while unread; the image a picture shows is made from them
// when first read, since most games never show the map capture taken on
// every first frame.
#include "core/Game_System.h"
#include "core/Globals.h"
#include "platform/PlatformImage.h"
#include "presentation/ScreenEffects.h"

namespace {

int32_t Capture(OwnedSoftImage& soft, int32_t& image, int32_t& wanted, int32_t& takenThisFrame) {
  if (soft != -1 && (wanted != 1 || takenThisFrame != 0)) return 0;
  if (soft == -1) soft = PlatformMakeSoftImage(gScreenWidth, gScreenHeight);
  PlatformCaptureScreenToSoftImage(0, 0, gScreenWidth, gScreenHeight, soft);
  if (image != -1) PlatformDeleteImage(image);
  image = -1;
  wanted = 0;
  takenThisFrame = 1;
  return 1;
}

int32_t ReadImage(const OwnedSoftImage& soft, int32_t& image) {
  if (image == -1 && soft != -1) image = PlatformCreateImageFromSoftImage(soft);
  return image;
}

}  // namespace

int32_t CaptureScreen(Game_System& system, int32_t kind) {
  switch (kind) {
    case SCREEN_CAPTURE_MAP:
      return Capture(system.mapCaptureSoftImage, system.mapCaptureImage, system.mapCaptureWanted,
                     system.mapCapturedThisFrame);
    case SCREEN_CAPTURE_FULL:
      return Capture(system.screenCaptureSoftImage, system.screenCaptureImage, system.screenCaptureWanted,
                     system.screenCapturedThisFrame);
    case SCREEN_CAPTURE_REBUILD:
      // After a graphics reset the images already read are made again from the
      // kept pixels; the others wait for their first read as before.
      if (system.mapCaptureSoftImage != -1 && system.mapCaptureImage != -1) {
        system.mapCaptureImage = PlatformCreateImageFromSoftImage(system.mapCaptureSoftImage);
      }
      if (system.screenCaptureSoftImage != -1 && system.screenCaptureImage != -1) {
        system.screenCaptureImage = PlatformCreateImageFromSoftImage(system.screenCaptureSoftImage);
      }
      return 0;
    default: return 0;
  }
}

int32_t ReadCaptureImage(Game_System& system, int32_t kind) {
  switch (kind) {
    case SCREEN_CAPTURE_MAP: return ReadImage(system.mapCaptureSoftImage, system.mapCaptureImage);
    case SCREEN_CAPTURE_FULL: return ReadImage(system.screenCaptureSoftImage, system.screenCaptureImage);
    default: return -1;
  }
}
