#pragma once
// FreeType faces, opened once per face of a file and shared by every font
// made from it.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <string>

#include "platform/font/FontLookup.h"

namespace platform_font {

struct LoadedFace {
  FT_Face face = nullptr;
  // Design units of the cell above and below the baseline (the OS/2 Windows
  // metrics, else the horizontal header's) and of the em.
  int32_t cellAscent = 0;
  int32_t cellDescent = 0;
  int32_t unitsPerEm = 1;
  bool bold = false;

  LoadedFace() = default;
  LoadedFace(const LoadedFace&) = delete;
  LoadedFace& operator=(const LoadedFace&) = delete;
  ~LoadedFace();
};

// Null when the file cannot be read as a font.
std::shared_ptr<LoadedFace> OpenFace(const FaceFile& file);
// Drops the store's hold on every face of the file (fonts using it keep it).
void ForgetFaces(const std::string& path);

}  // namespace platform_font
