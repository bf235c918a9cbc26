#include "platform/font/FaceStore.h"

#include FT_TRUETYPE_TABLES_H

#include <map>
#include <utility>

namespace platform_font {
namespace {

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) return static_cast<FT_Library>(nullptr);
    return made;
  }();
  return library;
}

std::map<std::pair<std::string, int32_t>, std::shared_ptr<LoadedFace>>& Store() {
  static std::map<std::pair<std::string, int32_t>, std::shared_ptr<LoadedFace>> store;
  return store;
}

}  // namespace

LoadedFace::~LoadedFace() {
  if (face) FT_Done_Face(face);
}

std::shared_ptr<LoadedFace> OpenFace(const FaceFile& file) {
  const auto key = std::make_pair(file.path, file.index);
  auto& store = Store();
  if (auto found = store.find(key); found != store.end()) return found->second;
  if (!Library()) return nullptr;
  auto loaded = std::make_shared<LoadedFace>();
  if (FT_New_Face(Library(), file.path.c_str(), file.index, &loaded->face) != 0) {
    loaded->face = nullptr;
    return nullptr;
  }
  FT_Face face = loaded->face;
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return nullptr;
  loaded->unitsPerEm = face->units_per_EM;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    loaded->cellAscent = os2->usWinAscent;
    loaded->cellDescent = os2->usWinDescent;
  } else {
    loaded->cellAscent = face->ascender;
    loaded->cellDescent = -face->descender;
  }
  loaded->bold = file.bold || (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  store.emplace(key, loaded);
  return loaded;
}

void ForgetFaces(const std::string& path) {
  auto& store = Store();
  for (auto it = store.begin(); it != store.end();) {
    it = it->first.first == path ? store.erase(it) : std::next(it);
  }
}

}  // namespace platform_font
