/*
 * Opens font faces through FreeType and caches one LoadedFace per file path and face index, so
 * repeated requests for the same face share a single object. OpenFace first checks the cache, then
 * loads the face, records its em size, cell ascent and descent and boldness, selects the Unicode
 * character map and stores the result. Failed loads are not stored. ForgetFaces drops every cached
 * entry for a path. A face still held elsewhere stays open until its last shared_ptr is released.
 */
#include "platform/font/FaceStore.h"

#include <map>
#include <utility>

#include "platform/font/FontLibraries.h"

namespace platform_font {
namespace {

// Null when FreeType cannot be opened or started.
FT_Library Library() {
  // Initialised once. If FreeType cannot be opened or started, null is kept and no later call
  // retries.
  static FT_Library library = [] {
    const FreeTypeLibrary* freetype = OpenFreeTypeLibrary();
    FT_Library made = nullptr;
    if (freetype == nullptr || freetype->FT_Init_FreeType(&made) != 0) return static_cast<FT_Library>(nullptr);
    return made;
  }();
  return library;
}

std::map<std::pair<std::string, int32_t>, std::shared_ptr<LoadedFace>>& Store() {
  static std::map<std::pair<std::string, int32_t>, std::shared_ptr<LoadedFace>> store;
  return store;
}

}  // namespace

// A face is open only when FreeType is.
LoadedFace::~LoadedFace() {
  // FT_Done_Face is reached only for a face that was opened, which needs FreeType loaded.
  if (face) OpenFreeTypeLibrary()->FT_Done_Face(face);
}

std::shared_ptr<LoadedFace> OpenFace(const FaceFile& file) {
  const auto key = std::make_pair(file.path, file.index);
  auto& store = Store();
  // A cached entry is returned even after FreeType state changes; only ForgetFaces removes it.
  if (auto found = store.find(key); found != store.end()) return found->second;
  // Failures are not stored, so the same file is tried again on each call.
  if (!Library()) return nullptr;
  const FreeTypeLibrary& freetype = *OpenFreeTypeLibrary();
  auto loaded = std::make_shared<LoadedFace>();
  if (freetype.FT_New_Face(Library(), file.path.c_str(), file.index, &loaded->face) != 0) {
    loaded->face = nullptr;
    return nullptr;
  }
  FT_Face face = loaded->face;
  // Faces that cannot scale, or report zero units per em, are refused. Dropping loaded still
  // closes the face through its destructor.
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return nullptr;
  loaded->unitsPerEm = face->units_per_EM;
  const auto* os2 = static_cast<const TT_OS2*>(freetype.FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // The OS/2 Windows ascent and descent are used when the table exists, its version field is not
  // 0xFFFF and the two sum above zero. Otherwise the face's ascender and negated descender are
  // used, so both cell values are positive.
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    loaded->cellAscent = os2->usWinAscent;
    loaded->cellDescent = os2->usWinDescent;
  } else {
    loaded->cellAscent = face->ascender;
    loaded->cellDescent = -face->descender;
  }
  // Bold when the file entry says so or the face's own style flags do.
  loaded->bold = file.bold || (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  freetype.FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  store.emplace(key, loaded);
  return loaded;
}

// Removes every face index cached for the path.
void ForgetFaces(const std::string& path) {
  auto& store = Store();
  for (auto it = store.begin(); it != store.end();) {
    it = it->first.first == path ? store.erase(it) : std::next(it);
  }
}

}  // namespace platform_font
