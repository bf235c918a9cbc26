// Glyph rendering. Vocabulary: the pixel size is the em height; the cell is
// the line box from the face's Windows ascent above the baseline to its
// Windows descent below; advances are whole pixels (the unhinted advance,
// rounded, plus what emboldening adds), the same for plain and edged fonts.
#include "platform/font/Font.h"

#include <algorithm>
#include <cmath>

#include "platform/font/FontLibraries.h"

namespace platform_font {
namespace {

// Synthetic italic leans glyphs by about 12 degrees (x += 0.21 y).
constexpr FT_Fixed ITALIC_SHEAR = 0x0366A;

int32_t Scale(int32_t units, int32_t size, int32_t unitsPerEm) {
  return static_cast<int32_t>((static_cast<int64_t>(units) * size + unitsPerEm / 2) / unitsPerEm);
}

// How much emboldening widens a glyph, in whole pixels: one pixel up to
// about 24 pixels, growing with the size after that.
int32_t EmboldenPixels(int32_t size) { return std::max(1, (size + 12) / 24); }

// A font has faces only when FreeType is open.
const FreeTypeLibrary& FreeType() { return *OpenFreeTypeLibrary(); }

GlyphPlane PlaneOf(const FT_Bitmap& bitmap, int32_t left, int32_t top) {
  GlyphPlane plane;
  plane.left = left;
  plane.top = top;
  plane.width = static_cast<int32_t>(bitmap.width);
  plane.height = static_cast<int32_t>(bitmap.rows);
  if (plane.Empty()) return GlyphPlane{};
  plane.coverage.resize(static_cast<size_t>(plane.width) * plane.height);
  for (int32_t y = 0; y < plane.height; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    uint8_t* out = plane.coverage.data() + static_cast<size_t>(y) * plane.width;
    for (int32_t x = 0; x < plane.width; ++x) {
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      } else if (bitmap.num_grays > 1 && bitmap.num_grays != 256) {
        out[x] = static_cast<uint8_t>(row[x] * 255 / (bitmap.num_grays - 1));
      } else {
        out[x] = row[x];
      }
    }
  }
  return plane;
}

}  // namespace

std::unique_ptr<Font> Font::Create(const FontSpec& requested, size_t cacheCapacity) {
  FontSpec spec = requested;
  spec.size = std::clamp(spec.size, 1, FONT_SIZE_MAX);
  spec.thickness = std::clamp(spec.thickness, 0, 9);
  spec.edgeSize = std::clamp(spec.edgeSize, 0, FONT_EDGE_MAX);
  const bool bold = spec.thickness >= FONT_BOLD_THICKNESS;
  const std::optional<FaceFile> file = ResolveFace(spec.face, bold);
  if (!file) return nullptr;
  std::unique_ptr<Font> font(new Font(spec, cacheCapacity));
  SizedFace* own = font->AddFace(*file);
  if (!own) return nullptr;
  const LoadedFace& face = *own->face;
  font->ascent_ = Scale(face.cellAscent, spec.size, face.unitsPerEm);
  font->descent_ = Scale(face.cellDescent, spec.size, face.unitsPerEm);
  return font;
}

Font::~Font() {
  for (auto& sized : faces_) FreeType().FT_Done_Size(sized->size);
}

Font::SizedFace* Font::AddFace(const FaceFile& file) {
  std::shared_ptr<LoadedFace> face = OpenFace(file);
  if (!face) return nullptr;
  auto sized = std::make_unique<SizedFace>();
  if (FreeType().FT_New_Size(face->face, &sized->size) != 0) return nullptr;
  sized->file = file;
  sized->face = std::move(face);
  FreeType().FT_Activate_Size(sized->size);
  if (FreeType().FT_Set_Pixel_Sizes(sized->face->face, 0, static_cast<FT_UInt>(spec_.size)) != 0) {
    FreeType().FT_Done_Size(sized->size);
    return nullptr;
  }
  sized->embolden = spec_.thickness >= FONT_BOLD_THICKNESS && !sized->face->bold;
  faces_.push_back(std::move(sized));
  return faces_.back().get();
}

Font::SizedFace* Font::FaceForCharacter(char32_t code, FT_UInt* glyphIndex) {
  SizedFace* own = faces_.front().get();
  if ((*glyphIndex = FreeType().FT_Get_Char_Index(own->face->face, code)) != 0) return own;
  const std::optional<FaceFile> file = FindFaceWithCharacter(code);
  if (file) {
    SizedFace* other = nullptr;
    for (auto& sized : faces_) {
      if (sized->file == *file) other = sized.get();
    }
    if (!other) other = AddFace(*file);
    if (other && (*glyphIndex = FreeType().FT_Get_Char_Index(other->face->face, code)) != 0) return other;
  }
  *glyphIndex = 0;
  return own;
}

const Glyph* Font::GetGlyph(char32_t code) {
  if (const Glyph* cached = cache_.Find(code)) return cached;
  FT_UInt glyphIndex = 0;
  SizedFace* sized = FaceForCharacter(code, &glyphIndex);
  return cache_.Add(code, Render(*sized, glyphIndex));
}

const TintedGlyph* Font::GetTintedGlyph(char32_t code, uint32_t colour, uint32_t edgeColour) {
  const TintKey key{code, colour & 0xFFFFFF, HasEdge() ? edgeColour & 0xFFFFFF : 0};
  if (const TintedGlyph* cached = tinted_.Find(key)) return cached;
  return tinted_.Add(key, TintGlyph(*GetGlyph(code), key.colour, key.edgeColour));
}

Glyph Font::Render(SizedFace& sized, FT_UInt glyphIndex) {
  Glyph glyph;
  FT_Face face = sized.face->face;
  FreeType().FT_Activate_Size(sized.size);
  const FT_Int32 target = Antialiased() ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
  if (FreeType().FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_BITMAP | target) != 0) return glyph;
  FT_GlyphSlot slot = face->glyph;
  glyph.advance = static_cast<int32_t>((slot->linearHoriAdvance + 0x8000) >> 16);
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (sized.embolden) {
      const int32_t extra = EmboldenPixels(spec_.size);
      // Widened to the right only (the left side stays), as a glyph drawn
      // twice a pixel apart.
      FreeType().FT_Outline_EmboldenXY(&slot->outline, extra * 64, 0);
      glyph.advance += extra;
    }
    if (spec_.italic) {
      const FT_Matrix shear = {0x10000, ITALIC_SHEAR, 0, 0x10000};
      FreeType().FT_Outline_Transform(&slot->outline, &shear);
    }
  }
  if (FreeType().FT_Render_Glyph(slot, Antialiased() ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return glyph;
  glyph.body = PlaneOf(slot->bitmap, slot->bitmap_left, ascent_ - slot->bitmap_top);
  if (HasEdge()) glyph.edge = DilateCoverage(glyph.body, spec_.edgeSize);
  return glyph;
}

}  // namespace platform_font
