#pragma once
// Screen captures for pictures: the map scene (kind 1, taken by the frame
// after the map is drawn) and the whole screen (kind 2, taken when a picture
// asks), with the off-screen target the frame is drawn to while the screen
// filters are on. These are live images: no save holds them, and every
// reset point starts them afresh.
#include <cstdint>

// Capture kinds: the map scene (picture source "<MAP_SCREENSHOT>"), the
// whole screen ("<SCREENSHOT>"), and both made again after a graphics reset.
inline constexpr int32_t SCREEN_CAPTURE_MAP = 1;
inline constexpr int32_t SCREEN_CAPTURE_FULL = 2;
inline constexpr int32_t SCREEN_CAPTURE_REBUILD = 99;

// A CPU-side image handle that its owner alone deletes: it is never copied,
// and taking another's handle deletes its own.
class OwnedSoftImage {
 public:
  OwnedSoftImage() = default;
  OwnedSoftImage(const OwnedSoftImage&) = delete;
  OwnedSoftImage& operator=(OwnedSoftImage&& other) noexcept;
  OwnedSoftImage& operator=(int32_t handle);
  ~OwnedSoftImage();
  operator int32_t() const { return handle_; }

 private:
  void Release();
  int32_t handle_ = -1;
};

struct ScreenCaptureState {
  // The pixels of the last capture of each kind; they survive graphics
  // resets and stay packed while unread.
  OwnedSoftImage mapCaptureSoftImage;
  OwnedSoftImage screenCaptureSoftImage;
  // The images the pictures show, made from those pixels at the first read
  // after each capture; -1 none.
  int32_t mapCaptureImage = -1;
  int32_t screenCaptureImage = -1;
  // 1 asks for a fresh capture of that kind.
  int32_t mapCaptureWanted = 0;
  int32_t screenCaptureWanted = 0;
  // 1 once a capture of that kind was taken in this frame.
  int32_t mapCapturedThisFrame = 0;
  int32_t screenCapturedThisFrame = 0;
  // The screen-sized image the frame is drawn to while the filters are on;
  // -1 none.
  int32_t filterScreen = -1;
};

extern ScreenCaptureState gScreenCaptureState;

// Kind 1 (SCREEN_CAPTURE_MAP) the map scene, 2 the screen: 1 when a capture
// was taken now. Kind 99 makes both images again from their kept pixels (the
// old images stay: the caller deletes them once the pictures show the new
// ones).
int32_t CaptureScreen(ScreenCaptureState& captures, int32_t kind);
// The image of capture kind 1 or 2, made from its kept pixels on the first
// read after each capture; -1 when none was taken.
int32_t ReadCaptureImage(ScreenCaptureState& captures, int32_t kind);
// Once per frame, at the end of the update: a new frame may take a capture
// of each kind again.
void StartCaptureFrame(ScreenCaptureState& captures);
