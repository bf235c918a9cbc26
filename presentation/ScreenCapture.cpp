// The image a picture shows is made from a capture's kept pixels when first
// read, since most games never show the map capture taken on every first
// frame.
#include "presentation/ScreenCapture.h"

#include "core/Globals.h"
#include "platform/PlatformImage.h"

ScreenCaptureState gScreenCaptureState;

OwnedSoftImage& OwnedSoftImage::operator=(OwnedSoftImage&& other) noexcept {
  if (this != &other) {
    Release();
    handle_ = other.handle_;
    other.handle_ = -1;
  }
  return *this;
}

OwnedSoftImage& OwnedSoftImage::operator=(int32_t handle) {
  if (handle != handle_) Release();
  handle_ = handle;
  return *this;
}

OwnedSoftImage::~OwnedSoftImage() { Release(); }

void OwnedSoftImage::Release() {
  if (handle_ != -1) PlatformDeleteSoftImage(handle_);
  handle_ = -1;
}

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

int32_t CaptureScreen(ScreenCaptureState& captures, int32_t kind) {
  switch (kind) {
    case SCREEN_CAPTURE_MAP:
      return Capture(captures.mapCaptureSoftImage, captures.mapCaptureImage, captures.mapCaptureWanted,
                     captures.mapCapturedThisFrame);
    case SCREEN_CAPTURE_FULL:
      return Capture(captures.screenCaptureSoftImage, captures.screenCaptureImage, captures.screenCaptureWanted,
                     captures.screenCapturedThisFrame);
    case SCREEN_CAPTURE_REBUILD:
      // After a graphics reset the images already read are made again from the
      // kept pixels; the others wait for their first read as before.
      if (captures.mapCaptureSoftImage != -1 && captures.mapCaptureImage != -1) {
        captures.mapCaptureImage = PlatformCreateImageFromSoftImage(captures.mapCaptureSoftImage);
      }
      if (captures.screenCaptureSoftImage != -1 && captures.screenCaptureImage != -1) {
        captures.screenCaptureImage = PlatformCreateImageFromSoftImage(captures.screenCaptureSoftImage);
      }
      return 0;
    default: return 0;
  }
}

int32_t ReadCaptureImage(ScreenCaptureState& captures, int32_t kind) {
  switch (kind) {
    case SCREEN_CAPTURE_MAP: return ReadImage(captures.mapCaptureSoftImage, captures.mapCaptureImage);
    case SCREEN_CAPTURE_FULL: return ReadImage(captures.screenCaptureSoftImage, captures.screenCaptureImage);
    default: return -1;
  }
}

void StartCaptureFrame(ScreenCaptureState& captures) {
  captures.mapCapturedThisFrame = 0;
  captures.screenCapturedThisFrame = 0;
}
