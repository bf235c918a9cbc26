#pragma once
// One font: a face at a pixel size with weight, slant, antialiasing and
// edge, and its glyph cache. Characters the face lacks come from other
// installed faces, standing on the same baseline.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/font/FaceStore.h"
#include "platform/font/GlyphCache.h"

namespace platform_font {

// Creation values after the defaults have been filled in.
struct FontSpec {
  std::string face;
  int32_t size = 16;
  int32_t thickness = 6;
  int32_t type = 0;
  int32_t edgeSize = 1;
  bool italic = false;

  bool operator==(const FontSpec&) const = default;
};

inline constexpr int32_t FONT_SIZE_MAX = 512;
inline constexpr int32_t FONT_EDGE_MAX = 16;
// Thickness from which a font is bold.
inline constexpr int32_t FONT_BOLD_THICKNESS = 6;

class Font {
 public:
  // Null when no face can be found or opened. Sizes, thickness and edge
  // size are brought into their ranges.
  static std::unique_ptr<Font> Create(const FontSpec& spec, size_t cacheCapacity);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Never null: a character no face has is the face's missing-glyph box.
  const Glyph* GetGlyph(char32_t code);
  // The glyph in colours (the edge colour counts only for edged fonts).
  const TintedGlyph* GetTintedGlyph(char32_t code, uint32_t colour, uint32_t edgeColour);

  const FontSpec& Spec() const { return spec_; }
  int32_t Ascent() const { return ascent_; }
  int32_t LineHeight() const { return ascent_ + descent_; }
  bool HasEdge() const { return (spec_.type & 1) != 0 && spec_.edgeSize > 0; }
  bool Antialiased() const { return (spec_.type & 2) != 0; }

 private:
  struct SizedFace {
    FaceFile file;
    std::shared_ptr<LoadedFace> face;
    FT_Size size = nullptr;
    bool embolden = false;
  };

  Font(const FontSpec& spec, size_t cacheCapacity) : spec_(spec), cache_(cacheCapacity), tinted_(cacheCapacity) {}
  SizedFace* AddFace(const FaceFile& file);
  SizedFace* FaceForCharacter(char32_t code, FT_UInt* glyphIndex);
  Glyph Render(SizedFace& sized, FT_UInt glyphIndex);

  FontSpec spec_;
  GlyphCache cache_;
  TintedGlyphCache tinted_;
  std::vector<std::unique_ptr<SizedFace>> faces_;  // the font's own face first
  int32_t ascent_ = 0;
  int32_t descent_ = 0;
};

}  // namespace platform_font
