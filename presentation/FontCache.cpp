/*
 * Keeps the global font cache, picks the default face and loads the icon images. GetFont finds a
 * handle in handleTables by list (face, edge width, antialias) and pixel size. On a miss it
 * creates one through MakeFont, which takes the face name from FaceName, or from DefaultFace for
 * an unnamed slot. SelectDefaultFonts only stores the candidate faces; the first call to
 * DefaultFace probes the installed fonts and fixes the choice. SetFontFace, SelectDefaultFonts and
 * LoadIconImages clear the tables, so later calls make new handles. LoadIconImages fills the icon
 * vectors, indexed by icon number, from a list file or from a folder scan.
 */
#include "presentation/FontCache.h"

#include <algorithm>
#include <utility>

#include "core/ErrorReport.h"
#include "core/FilesAndPaths.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/GraphicCache.h"
#include "data/Game_BasicData.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFont.h"
#include "platform/PlatformImage.h"
#include "presentation/CompiledTextParts.h"

FontCache gFontCache;

namespace {

constexpr int32_t BASIC_TEXT_FIRST_FACE = 3;  // basic-data texts 3..6 name face slots 0..3
constexpr int32_t DEFAULT_FONT_SIZE = 10;
constexpr int32_t DEFAULT_FONT_THICKNESS = 5;
constexpr int32_t ICON_NAME_PREFIX = 4;  // "icon"
constexpr int32_t ICON_NUMBER_DIGITS = 4;
// Only the second folder pattern uses this minimum, so that numbers below 1000 found by both
// patterns are kept once.
constexpr int32_t ICON_FOLDER_LONG_MIN = 1000;

// Platform font types of the four combinations of edge and antialiasing.
constexpr int32_t TYPE_PLAIN = FONT_TYPE_NORMAL;
constexpr int32_t TYPE_PLAIN_EDGE = FONT_TYPE_EDGE;
constexpr int32_t TYPE_SMOOTH = FONT_TYPE_ANTIALIASING_8X8;
constexpr int32_t TYPE_SMOOTH_EDGE = FONT_TYPE_ANTIALIASING_EDGE_8X8;

// Faces tried per language code (the last one is taken untested).
struct FaceCandidates {
  int32_t lastCode;  // codes up to this one (and above the previous row's)
  std::vector<const char*> faces;
};

// The table is a function-static that lives until the program exits, because
// ChooseDefaultFaceLater keeps only a span into a row's vector.
const std::vector<FaceCandidates>& CandidateTable() {
  static const std::vector<FaceCandidates> table{
      {1, {"Meiryo", "MS UI Gothic"}},
      {2, {"Malgun Gothic", "Batang", "Gulim", "Malgun Gothic"}},
      {3, {"Microsoft JhengHei", "微軟正黑體", "PMingLiu", "新細明體", "Microsoft JhengHei"}},
      {4,
       {"Microsoft YaHei", "黑体", "SimHei", "KaiTi", "楷体", "SimSun", "宋体", "SimSun-ExtB", "中易宋体",
        "Microsoft YaHei"}},
      {5, {"Arial", "Segoe UI", "Times New Roman", "MS Serif", "System", "Arial"}},
      {7, {"Segoe UI", "Times New Roman", "MS Serif", "Arial"}},
  };
  return table;
}

// Example: face 2, edge width 3, antialias 1 gives (2 * 10 + 3) * 2 + 1 = 47; the largest, (4 * 10
// + 9) * 2 + 1 = 99, is the last of the 100 lists.
int32_t ListIndex(int32_t face, int32_t edgeWidth, int32_t antialias) {
  return (face * FONT_CACHE_EDGE_WIDTHS + edgeWidth) * 2 + antialias;
}

// The game system's copy of the default face: empty until the face is
// chosen, which fills it in.
std::string SystemDefaultFace() { return gFontCache.DefaultFaceChosen() ? gFontCache.DefaultFace() : std::string(); }

void DeleteIcons() {
  for (const int32_t handle : gFontCache.iconHandles) {
    // Gaps left when the vectors were resized hold 0 and are skipped.
    if (handle > 0) PlatformDeleteImage(handle);
  }
  gFontCache.iconHandles.clear();
  gFontCache.iconWidths.clear();
  gFontCache.iconHeights.clear();
}

// Windows wildcards: a trailing run of "?" also matches fewer characters, so
// the first pattern takes "icon" and one to three characters, the second one
// to four; the second keeps only numbers from 1000 on so nothing comes twice.
void ScanIconFolder(std::vector<std::pair<int32_t, std::string>>& icons) {
  const std::pair<const char*, int32_t> patterns[] = {{"icon???.png", 0}, {"icon????.png", ICON_FOLDER_LONG_MIN}};
  for (const auto& [pattern, minimum] : patterns) {
    PlatformFoundFile found;
    const int search = PlatformFindFirstFile(gDataPath + "BasicData/" + pattern, &found);
    // -1 means nothing matched this pattern, so it is skipped without a close.
    if (search == -1) continue;
    do {
      // A name no longer than "icon" has no characters left for a number.
      if (found.isFolder || found.name.size() <= static_cast<size_t>(ICON_NAME_PREFIX)) continue;
      const int32_t number = ReadEscapeNumber(std::string_view(found.name).substr(ICON_NAME_PREFIX));
      if (number >= minimum) icons.emplace_back(number, "BasicData/" + found.name);
    } while (PlatformFindNextFile(search, &found) == 0);
    PlatformFindClose(search);
  }
}

}  // namespace

FontCache::FontCache() : fontTypeNormal(TYPE_SMOOTH), fontTypeEdge(TYPE_SMOOTH_EDGE) {
  slotCharsets.fill(FONT_CACHE_CHARSET);
}

void FontCache::Clear() {
  PlatformDeleteAllFonts();
  // Resetting the counter starts a new budget of FONT_CACHE_CLEAR_AFTER makes before the next
  // automatic clear.
  createdCount = 0;
  // Lists grow to the sizes asked for (GetFont) and keep their length.
  for (std::vector<int32_t>& list : handleTables) list.assign(list.size(), 0);
}

const std::string& FontCache::DefaultFace() {
  if (!DefaultFaceChosen()) {
    // This branch runs only with a non-empty candidate list, so back() is valid. Emptying the list
    // makes DefaultFaceChosen true, and later calls just return the stored face.
    const std::span<const char* const> faces = std::exchange(defaultFaceCandidates_, {});
    defaultFace_ = faces.back();
    // The loop stops before the last candidate, which is kept without a test: with two candidates,
    // only the first is probed.
    for (size_t i = 0; i + 1 < faces.size(); ++i) {
      if (PlatformFontExists(faces[i], -1)) {
        defaultFace_ = faces[i];
        break;
      }
    }
    // The system's copy is filled only when empty, so a default face already set through
    // SetFontFace slot 4 stays.
    if (gSystem.defaultFontFace.empty()) gSystem.defaultFontFace = defaultFace_;
  }
  return defaultFace_;
}

void FontCache::ChooseDefaultFaceLater(std::span<const char* const> faces) { defaultFaceCandidates_ = faces; }

const std::string& FontCache::FaceName(int32_t face) {
  // Slot 4, any out-of-range number and a slot with an empty name all fall to the default face.
  const bool named = face >= 0 && face < FONT_CACHE_FACE_SLOTS && !faceNames[static_cast<size_t>(face)].empty();
  return named ? faceNames[static_cast<size_t>(face)] : DefaultFace();
}

int32_t FontCache::MakeFont(int32_t face, int32_t pixelSize, int32_t thickness, int32_t type, int32_t edgeWidth) {
  const std::string& name = FaceName(face);
  // GetFont has already clamped the face to 0..4. Face 4 has no slot, so it uses the common
  // charset.
  const int32_t charset = face < FONT_CACHE_FACE_SLOTS ? slotCharsets[static_cast<size_t>(face)] : FONT_CACHE_CHARSET;
  return PlatformCreateFont(name, pixelSize, thickness, type, charset, edgeWidth, 0, -1);
}

int32_t FontCache::GetFont(int32_t face, int32_t pixelSize, int32_t thickness, int32_t edgeWidth, int32_t antialias) {
  PlatformSetFontCacheOptions(FONT_CACHE_GLYPHS, 1);
  int32_t normalType = fontTypeNormal;
  int32_t edgeType = fontTypeEdge;
  // 0 and 1 force plain or smooth types. Any other value keeps the game's types and picks its list
  // from defaultAntialias. Example: -1 with defaultAntialias 0 uses the antialias-0 list.
  if (antialias == 0) {
    normalType = TYPE_PLAIN;
    edgeType = TYPE_PLAIN_EDGE;
  } else if (antialias == 1) {
    normalType = TYPE_SMOOTH;
    edgeType = TYPE_SMOOTH_EDGE;
  } else {
    antialias = defaultAntialias != 0 ? 1 : 0;
  }
  face = std::clamp(face, 0, FONT_CACHE_FACES - 1);
  edgeWidth = std::clamp(edgeWidth, 0, FONT_CACHE_EDGE_WIDTHS - 1);
  pixelSize = std::clamp(pixelSize, 1, FONT_CACHE_MAX_PIXEL_SIZE);
  // Once more than 50 handles have been made since the last clear, the next call clears everything
  // first, even if the wanted handle was cached.
  if (createdCount > FONT_CACHE_CLEAR_AFTER) Clear();

  std::vector<int32_t>& list = handleTables[static_cast<size_t>(ListIndex(face, edgeWidth, antialias))];
  // The list grows so that index pixelSize exists: size 24 needs 25 entries. Entries not yet made
  // hold 0.
  if (list.size() < static_cast<size_t>(pixelSize) + 1) list.resize(static_cast<size_t>(pixelSize) + 1, 0);
  int32_t& entry = list[static_cast<size_t>(pixelSize)];
  if (entry != 0) return entry;

  // Any edge width of 1 or more selects the edge type.
  const int32_t type = edgeWidth >= 1 ? edgeType : normalType;
  int32_t handle = MakeFont(face, pixelSize, thickness, type, edgeWidth);
  // Failed attempts count toward the clear budget too.
  ++createdCount;
  if (handle <= 0) {
    // Perhaps too many fonts are alive: start over and try once more.
    Clear();
    handle = MakeFont(face, pixelSize, thickness, type, edgeWidth);
    if (handle <= 0) {
      ReportErrorAt(FaceName(face), "This font was not generable.", "");
      // The slot's name becomes the default face so that later calls do not fail on the same name.
      // Face 4 already uses the default.
      if (face < FONT_CACHE_FACE_SLOTS) faceNames[static_cast<size_t>(face)] = DefaultFace();
      handle = MakeFont(face, pixelSize, thickness, type, edgeWidth);
    }
    ++createdCount;
    // The clear above replaced the list; the entry is looked up again.
    std::vector<int32_t>& fresh = handleTables[static_cast<size_t>(ListIndex(face, edgeWidth, antialias))];
    if (fresh.size() < static_cast<size_t>(pixelSize) + 1) fresh.resize(static_cast<size_t>(pixelSize) + 1, 0);
    fresh[static_cast<size_t>(pixelSize)] = handle;
    return handle;
  }
  entry = handle;
  return handle;
}

bool FontCache::GetIcon(int32_t number, int32_t* handle, int32_t* width, int32_t* height) const {
  // The number must be within 0..9999 and within the loaded vector; a 0 handle marks a number
  // without an icon.
  if (number < 0 || number >= ICON_NUMBER_LIMIT || number >= static_cast<int32_t>(iconHandles.size())) return false;
  const int32_t found = iconHandles[static_cast<size_t>(number)];
  if (found <= 0) return false;
  *handle = found;
  const auto index = static_cast<size_t>(number);
  *width = index < iconWidths.size() ? iconWidths[index] : 0;
  *height = index < iconHeights.size() ? iconHeights[index] : 0;
  return true;
}

void SelectDefaultFonts() {
  FontCache& cache = gFontCache;
  for (int32_t slot = 0; slot < FONT_CACHE_FACE_SLOTS; ++slot) {
    // Basic-data texts 3..6 become the names of slots 0..3.
    cache.faceNames[static_cast<size_t>(slot)] = gBasicData.Text(BASIC_TEXT_FIRST_FACE + slot);
  }
  PlatformSetDefaultFontSize(DEFAULT_FONT_SIZE);
  PlatformSetDefaultFontThickness(DEFAULT_FONT_THICKNESS);

  // A code past the table keeps the face chosen before.
  const int32_t language = gBasicData.OptionSigned(BASIC_OPTION_CHARSET) % 100;
  // Rows are in ascending lastCode order, and the first row whose lastCode is not below the code
  // wins: 6 picks the row ending at 7, and 0 picks the first row.
  const auto row =
      std::find_if(CandidateTable().begin(), CandidateTable().end(),
                   [language](const FaceCandidates& candidates) { return language <= candidates.lastCode; });
  if (row != CandidateTable().end()) cache.ChooseDefaultFaceLater(row->faces);

  cache.codePage = 65001;
  // The candidates were just stored and not yet probed, so this usually empties the system's copy;
  // the first DefaultFace call then fills it in.
  gSystem.defaultFontFace = SystemDefaultFace();
  // The platform asks for the face only when it first needs it, which keeps the font probe
  // deferred.
  PlatformSetDefaultFontLater([] { return gFontCache.DefaultFace(); });
  cache.slotCharsets.fill(FONT_CACHE_CHARSET);
  // Face names and charsets have changed, so handles made from the old ones are dropped.
  cache.Clear();

  cache.glyphScalePercent = 100;
  // Mode 2 keeps plain types and doubles the glyph scale but leaves defaultAntialias as it was.
  // Unknown modes keep the previous types, with the scale reset to 100.
  switch (gBasicData.Option(BASIC_OPTION_FONT_RENDERING)) {
    case 0:
      cache.fontTypeNormal = TYPE_SMOOTH;
      cache.fontTypeEdge = TYPE_SMOOTH_EDGE;
      cache.defaultAntialias = 1;
      break;
    case 1:
      cache.defaultAntialias = 0;
      cache.fontTypeNormal = TYPE_PLAIN;
      cache.fontTypeEdge = TYPE_PLAIN_EDGE;
      break;
    case 2:
      cache.glyphScalePercent = 200;
      cache.fontTypeNormal = TYPE_PLAIN;
      cache.fontTypeEdge = TYPE_PLAIN_EDGE;
      break;
    default: break;
  }
}

bool SetFontFace(int32_t slot, const std::string& name) {
  // The slot must index both game-system vectors; otherwise nothing changes. Every path returns
  // true.
  if (slot < 0 || slot >= static_cast<int32_t>(gSystem.fontFaceNames.size()) ||
      slot >= static_cast<int32_t>(gSystem.fontFaceState.size())) {
    return true;
  }
  FontCache& cache = gFontCache;
  gSystem.fontFaceNames[static_cast<size_t>(slot)] = name;
  int32_t& state = gSystem.fontFaceState[static_cast<size_t>(slot)];
  // Existence is tested with the common charset, whatever the slot's own charset is.
  if (!name.empty() && PlatformFontExists(name, FONT_CACHE_CHARSET)) {
    state = 1;
    if (slot < FONT_CACHE_FACE_SLOTS) {
      cache.faceNames[static_cast<size_t>(slot)] = name;
    } else {
      // Any slot from 4 upward that fits the vectors sets the system's default face name.
      gSystem.defaultFontFace = name;
    }
  } else {
    // The state is 1 for an installed face, 0 for an empty name and -1 for a face that was not
    // found.
    state = name.empty() ? 0 : -1;
    if (slot < FONT_CACHE_FACE_SLOTS) {
      cache.faceNames[static_cast<size_t>(slot)] = gBasicData.Text(BASIC_TEXT_FIRST_FACE + slot);
    } else {
      // The fallback is the chosen default face, or empty while the choice is still pending.
      gSystem.defaultFontFace = SystemDefaultFace();
    }
  }
  // The tables are cleared even when the name did not change.
  cache.Clear();
  return true;
}

int32_t GetFontThickness() { return gSystem.fontThickness; }

std::vector<std::pair<int32_t, std::string>> ParseIconList(std::string_view bytes) {
  std::vector<std::pair<int32_t, std::string>> icons;
  std::string line;
  auto take = [&] {
    if (static_cast<int32_t>(line.size()) > ICON_NAME_PREFIX && IsSafeRelativePath(line, 1)) {
      // For "icon0012.png" the number is read from "0012"; characters past the eighth are ignored.
      const int32_t number = ReadEscapeNumber(std::string_view(line).substr(ICON_NAME_PREFIX, ICON_NUMBER_DIGITS));
      icons.emplace_back(number, "BasicData/" + line);
    }
    line.clear();
  };
  for (const char byte : bytes) {
    // Dropping carriage returns lets CRLF and LF lists parse alike.
    if (byte == '\r') continue;
    if (byte == '\n') {
      take();
    } else {
      line.push_back(byte);
    }
  }
  // The last line is taken even without a newline; an empty final line fails the length check.
  take();
  return icons;
}

void LoadIconImages() {
  gFontCache.Clear();
  DeleteIcons();
  std::vector<std::pair<int32_t, std::string>> icons;
  std::vector<uint8_t> list;
  // The list file wins; the folder is scanned only when the list cannot be read.
  if (PlatformReadWholeFile(gDataPath + "BasicData/EncodedIconList.xxxxx", list)) {
    icons = ParseIconList(std::string_view(reinterpret_cast<const char*>(list.data()), list.size()));
  } else {
    ScanIconFolder(icons);
  }
  for (const auto& [number, path] : icons) {
    if (number < 0 || number >= ICON_NUMBER_LIMIT) continue;
    const int32_t handle = LoadGraphicHandle(1, 1, nullptr, false, path);
    // -1 from the loader means the image failed, and that number stays without an icon.
    if (handle == -1) continue;
    std::vector<int32_t>& handles = gFontCache.iconHandles;
    // The three vectors grow together so that GetIcon can index them with the same number.
    if (handles.size() < static_cast<size_t>(number) + 1) {
      handles.resize(static_cast<size_t>(number) + 1, 0);
      gFontCache.iconWidths.resize(handles.size(), 0);
      gFontCache.iconHeights.resize(handles.size(), 0);
    }
    // When a number repeats, the later image replaces the earlier one, and the earlier handle is
    // deleted.
    if (handles[static_cast<size_t>(number)] > 0) PlatformDeleteImage(handles[static_cast<size_t>(number)]);
    handles[static_cast<size_t>(number)] = handle;
    int32_t width = 0;
    int32_t height = 0;
    PlatformGetImageSize(handle, &width, &height);
    gFontCache.iconWidths[static_cast<size_t>(number)] = width;
    gFontCache.iconHeights[static_cast<size_t>(number)] = height;
  }
}
