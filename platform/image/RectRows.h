#pragma once
// Unscaled drawing at full brightness without the mask screen, each form
// giving the pixels pixman's operator of the same name gives: the copy
// ("src"), "over" at full opacity, and "add" at a constant opacity; and the
// pick of a colour-keyed source, where "over" reduces to a choice.
//
// Each takes a rectangle of width x height pixels: to and from are its
// top-left pixels, the strides count pixels.
#include <cstdint>

struct RectCopy {
  uint32_t* to;
  int32_t toStride;
  const uint32_t* from;
  int32_t fromStride;
  int32_t width;
  int32_t height;
};

// to = from, every alpha set where opaque is 0xFF000000.
void CopyRect(const RectCopy& rect, uint32_t opaque);
// "over" of texels that are each opaque or 0: the opaque ones replace the
// target, the others leave it. opaqueRows, when given, marks the rows (one
// byte each from the first) whose texels are all opaque: those are copied.
void KeyedRect(const RectCopy& rect, const uint8_t* opaqueRows);
// "over" of premultiplied texels: d * (1 - sa) + s per channel, rounded as
// Mul255, the sum saturated.
void OverRect(const RectCopy& rect);
// "add" at opacity param: d + s * param per channel (alpha too), each
// product rounded as Mul255, the sum saturated; opaque as for CopyRect.
void AddRect(const RectCopy& rect, uint32_t param, uint32_t opaque);
