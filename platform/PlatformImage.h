#pragma once
// Images, drawing targets and drawing: the operations of the software
// compositor.
//
// Handles are positive integers, never 0 or -1; -1 is failure. A stale handle
// (deleted, or from before a delete-all) fails with -1 instead of reaching a
// reused slot. Every Delete* is harmless before the platform starts.
//
// Pixels are premultiplied ARGB. Images without alpha (JPEG, RGB PNG, most
// BMP, blank images, screens without alpha) are opaque; drawn with the
// transparent flag, their pure black pixels are left out (the colour key).
// Coordinates are pixels of the drawing target; rectangles are half-open
// [left, right) x [top, bottom), and a pixel is covered when its centre lies
// inside the drawn shape.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/PlatformBackBuffer.h"

// The back buffer as a drawing target.
inline constexpr int32_t DRAW_SCREEN_BACK = -2;

// Blend modes of PlatformSetBlendMode. s is the source colour times the draw
// brightness, a the texel alpha times the blend parameter (both 0..1):
inline constexpr int32_t BLEND_MODE_NONE = 0;             // copy (transparent: as alpha at 255)
inline constexpr int32_t BLEND_MODE_ALPHA = 1;            // d = s*a + d*(1-a)
inline constexpr int32_t BLEND_MODE_ADD = 2;              // d = d + s*a
inline constexpr int32_t BLEND_MODE_SUBTRACT = 3;         // d = d - s*a
inline constexpr int32_t BLEND_MODE_MULTIPLY = 4;         // d = d*s (alpha and parameter ignored)
inline constexpr int32_t BLEND_MODE_INVERT = 10;          // d = (1-s)*a + d*(1-a)
inline constexpr int32_t BLEND_MODE_MULTIPLY_ALPHA = 11;  // d = d*(s*a + 1-a)

// Sampling of scaled and turned drawing (PlatformSetDrawMode).
inline constexpr int32_t DRAW_MODE_NEAREST = 0;
inline constexpr int32_t DRAW_MODE_BILINEAR = 1;
inline constexpr int32_t DRAW_MODE_ANISOTROPIC = 2;  // drawn as bilinear

// Filter types of PlatformFilterImage.
inline constexpr int32_t IMAGE_FILTER_GAUSS = 1;   // width (8/16/32), strength (sigma^2 * 100)
inline constexpr int32_t IMAGE_FILTER_HSB = 5;     // hue mode (0 turn, 1 set), hue, saturation, brightness
inline constexpr int32_t IMAGE_FILTER_INVERT = 6;  // no values
inline constexpr int32_t IMAGE_FILTER_LEVEL = 7;   // in low, in high, gamma (100 = 1.0), out low, out high

// Stamping modes of PlatformDrawMask: how the mask image's blue byte goes into
// the mask screen.
inline constexpr int32_t MASK_STAMP_AND = 0;
inline constexpr int32_t MASK_STAMP_OR = 1;
inline constexpr int32_t MASK_STAMP_COPY = 2;

// ---- Images --------------------------------------------------------------
// Loads an image file (PNG, JPEG, BMP, TIFF, by content) through the
// archive-aware file access. The flags value is unused (0).
// The largest picture file read: the picture bound's pixels at 4 bytes each.
// No picture file comes near this; a larger one is refused before it is
// read, and the callers that open a picture file first open it with it too.
inline constexpr int64_t IMAGE_FILE_MAX_BYTES = 256LL * 1024 * 1024;
int32_t PlatformLoadImage(const std::string& path, int32_t flags = 0);
int32_t PlatformCreateImageFromMemory(const void* bytes, std::size_t size, int32_t flags = 0);
// New pixels into an existing image; images derived from it show them too.
// On a derived image the pixels go into its rectangle. 0 or -1.
int32_t PlatformRecreateImageFromMemory(const void* bytes, std::size_t size, int32_t image);
int32_t PlatformReloadImage(const std::string& path, int32_t image, int32_t flags = 0);
// A grey rule image for PlatformDrawImageBlended (its blue byte counts).
int32_t PlatformLoadBlendImage(const std::string& path);
// An image showing the rectangle of another and sharing its pixels. A
// rectangle partly outside the source is cut to it; an empty one fails.
int32_t PlatformDeriveImage(int32_t x, int32_t y, int32_t width, int32_t height, int32_t source);
int32_t PlatformGetImageSize(int32_t image, int32_t* width, int32_t* height);
// Live image handles, derived ones and screens included.
int32_t PlatformGetImageHandleCount();
int32_t PlatformDeleteImage(int32_t image);
// Deletes every image, screens included; drawing goes back to the back buffer.
int32_t PlatformDeleteAllImages(int32_t flags = 0);
// A blank (black) image without alpha.
int32_t PlatformMakeImage(int32_t width, int32_t height, int32_t flags = 0);
// A drawable screen: with alpha it starts transparent, without alpha black.
int32_t PlatformMakeScreenImage(int32_t width, int32_t height, int32_t withAlpha);

// ---- Drawing targets and captures ------------------------------------------
// DRAW_SCREEN_BACK or a screen made by PlatformMakeScreenImage. 0 or -1.
int32_t PlatformSetDrawScreen(int32_t screen);
int32_t PlatformGetDrawScreen();
// Copies the rectangle (x1, y1)-(x2, y2) of the drawing target to (0, 0) of
// the image. The last value is unused (1).
int32_t PlatformCaptureScreenToImage(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t image,
                                     int32_t clientArea = 1);

// Soft images: pixel blocks in their own table (with alpha) that survive
// graphics resets.
int32_t PlatformMakeSoftImage(int32_t width, int32_t height);
int32_t PlatformDeleteSoftImage(int32_t softImage);
int32_t PlatformDeleteAllSoftImages();
int32_t PlatformCaptureScreenToSoftImage(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t softImage);
int32_t PlatformCreateImageFromSoftImage(int32_t softImage);
// Read-back of a soft image (premultiplied 0xAARRGGBB); empty for a bad handle.
PlatformPixelView PlatformGetSoftImagePixels(int32_t softImage);

// ---- Saving ------------------------------------------------------------------
// Both replace the file as PlatformWritePng does, flushed as flush says.
// The rectangle of the image as an 8-bit RGB PNG with the zlib level given.
int32_t PlatformSaveImagePng(int32_t image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const std::string& path,
                             int32_t compressionLevel, PlatformReplaceFlush flush = PLATFORM_REPLACE_FLUSHED);
// The rectangle of the drawing target as a JPEG; chromaSubsampling 1 halves
// the colour horizontally (2x1), 0 keeps it whole.
int32_t PlatformSaveScreenJpeg(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const std::string& path, int32_t quality,
                               int32_t chromaSubsampling, PlatformReplaceFlush flush = PLATFORM_REPLACE_FLUSHED);

// ---- Draw state ----------------------------------------------------------------
// Unknown modes leave the state as it was and return -1. The parameter is
// clamped to 0..255.
int32_t PlatformSetBlendMode(int32_t mode, int32_t param);
// Multiplies every source colour (images, shapes, glyphs); clamped to 0..255.
int32_t PlatformSetDrawBright(int32_t red, int32_t green, int32_t blue);
int32_t PlatformSetDrawMode(int32_t mode);
// 0x00RRGGBB, each value clamped to 0..255.
uint32_t PlatformGetColor(int32_t red, int32_t green, int32_t blue);

// ---- Drawing images (transparent: honour alpha / the colour key) --------------
int32_t PlatformDrawImage(int32_t x, int32_t y, int32_t image, int32_t transparent);
// An image of PlatformDrawImages and where its top-left pixel goes.
struct PlatformImagePlace {
  int32_t image;
  int32_t x;
  int32_t y;
};
// Draws the images one after another, each as PlatformDrawImage would, with
// the target and the blend set up once: the form for many small images, such
// as the tiles of a map row. Dead handles are passed over; -1 when there was
// one.
int32_t PlatformDrawImages(const PlatformImagePlace* places, std::size_t count, int32_t transparent);
int32_t PlatformDrawImagePart(int32_t x, int32_t y, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height,
                              int32_t image, int32_t transparent);
int32_t PlatformDrawImagePartStretched(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sourceX, int32_t sourceY,
                                       int32_t width, int32_t height, int32_t image, int32_t transparent);
// Stretched to [left, right) x [top, bottom); a right below the left (a bottom
// above the top) mirrors the image.
int32_t PlatformDrawImageStretched(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t image,
                                   int32_t transparent);
int32_t PlatformDrawImageStretchedF(float left, float top, float right, float bottom, int32_t image,
                                    int32_t transparent);
// The image's centre lands on (x, y); scaled, then turned clockwise by angle
// (radians); mirror flips it left to right first.
int32_t PlatformDrawImageRotatedCentred(int32_t x, int32_t y, double scale, double angle, int32_t image,
                                        int32_t transparent, int32_t mirror = 0);
// The image point (centreX, centreY) lands on (x, y); scaled by scaleX,
// scaleY about it, then turned clockwise by angle (radians).
int32_t PlatformDrawImageRotated(int32_t x, int32_t y, int32_t centreX, int32_t centreY, float scaleX, float scaleY,
                                 float angle, int32_t image, int32_t transparent, int32_t mirrorX = 0,
                                 int32_t mirrorY = 0);
// Corners top-left, top-right, bottom-right, bottom-left; drawn as two
// triangles (top-left, top-right, bottom-left) and (top-right, bottom-right,
// bottom-left), each with its own affine map.
int32_t PlatformDrawImageQuad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                              int32_t y4, int32_t image, int32_t transparent);
// Fills [x1, x2) x [y1, y2) with the image repeated: the pattern's origin at
// (x1 + tileX * scale, y1 + tileY * scale), scaled, then turned clockwise by
// angle (radians) about the rectangle's centre.
int32_t PlatformDrawImageTiled(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t tileX, int32_t tileY,
                               double scale, double angle, int32_t image, int32_t transparent);
// The transition wipe: the image drawn at (x, y) with a per-pixel opacity from
// the rule image (stretched to the image's size): border 0 shows everything,
// 255 nothing; low rule values vanish first; range 64, 128 or 255 sets how
// soft the edge is.
int32_t PlatformDrawImageBlended(int32_t x, int32_t y, int32_t image, int32_t transparent, int32_t blendImage,
                                 int32_t border, int32_t range);

// ---- Shapes (in colour 0x00RRGGBB through the draw state) ---------------------
int32_t PlatformDrawBox(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour, int32_t fill);
// From (x1, y1) to (x2, y2), the end pixel left out.
int32_t PlatformDrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t thickness = 1);
// Pixels (x, y) with ((x-cx)/rx)^2 + ((y-cy)/ry)^2 <= 1; unfilled: the ring of
// the given thickness inside that edge.
int32_t PlatformDrawOval(int32_t centreX, int32_t centreY, int32_t radiusX, int32_t radiusY, uint32_t colour,
                         int32_t fill, int32_t thickness = 1);
int32_t PlatformDrawTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, uint32_t colour,
                             int32_t fill);
// Clears the drawing target to black (a screen with alpha to transparent).
int32_t PlatformClearDrawScreen();
// The same, but for the rows that the image, drawn next with transparency
// over the whole width, will cover with opaque texels: target row y shows
// image row (y - originY) wrapped to the image's height, for y below that
// height. Rows whose cover is not known yet (the image's pixels are looked
// at once they held still from one such call to the next) are cleared, and
// every row for an image narrower than the target or inside it, dimmed
// drawing and an active mask screen. -1 for a dead handle (the whole target
// is cleared).
int32_t PlatformClearDrawScreenUnder(int32_t image, int32_t originY);

// ---- Filters (in place; derived images show the result) --------------------
int32_t PlatformFilterImage(int32_t image, int32_t type, int32_t value1 = 0, int32_t value2 = 0, int32_t value3 = 0,
                            int32_t value4 = 0, int32_t value5 = 0);
int32_t PlatformFilterImageHsb(int32_t image, int32_t type, int32_t hueMode, int32_t hue, int32_t saturation,
                               int32_t brightness);
int32_t PlatformFilterImageBlur(int32_t image, int32_t type, int32_t width, int32_t strength);

// ---- Mask screen: 8 bits per back-buffer pixel; 0 lets drawing through ------
int32_t PlatformCreateMaskScreen();
int32_t PlatformDeleteMaskScreen();
// 0 clears the mask (all pass); any other value blocks everything (0xFF).
int32_t PlatformFillMaskScreen(int32_t fill);
int32_t PlatformUseMaskScreen(int32_t use);
int32_t PlatformLoadMask(const std::string& path);
int32_t PlatformGetMaskSize(int32_t mask, int32_t* width, int32_t* height);
int32_t PlatformDeleteMask(int32_t mask);
int32_t PlatformDeleteAllMasks();
// Stamps the mask image's blue bytes into the mask screen at (x, y).
int32_t PlatformDrawMask(int32_t x, int32_t y, int32_t mask, int32_t mode);
