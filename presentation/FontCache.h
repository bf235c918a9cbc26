#pragma once
// Fonts and icons of the text renderer. Font handles are made on first use,
// one per (face slot, edge width, antialias, pixel size), kept in tables and
// all thrown away once too many have been made since the last clear. The
// record also holds the face names of the four face slots and the icon
// images that "\i[n]" and "\iS[n]" draw.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr int32_t FONT_CACHE_FACE_SLOTS = 4;  // faces named by the game (slot 4: the default face)
inline constexpr int32_t FONT_CACHE_FACES = 5;
inline constexpr int32_t FONT_CACHE_EDGE_WIDTHS = 10;  // 0..9
inline constexpr int32_t FONT_CACHE_LISTS = FONT_CACHE_FACES * FONT_CACHE_EDGE_WIDTHS * 2;
inline constexpr int32_t FONT_CACHE_CLEAR_AFTER = 50;  // handles made before the next make clears
inline constexpr int32_t FONT_CACHE_MAX_PIXEL_SIZE = 512;
inline constexpr int32_t FONT_CACHE_GLYPHS = 250;  // glyphs each handle caches
inline constexpr int32_t FONT_CACHE_CHARSET = 7;
inline constexpr int32_t ICON_NUMBER_LIMIT = 10000;  // icon numbers 0..9999
// An antialias value other than 0 and 1 asks for the game's default.
inline constexpr int32_t FONT_ANTIALIAS_DEFAULT = -1;

class FontCache {
 public:
  FontCache();

  // The handle for the combination, made when the table has none; 0 or less
  // when even the default face could not be made. The pixel size is brought
  // into 1..FONT_CACHE_MAX_PIXEL_SIZE, the face into 0..4 and the edge width
  // into 0..9 first.
  int32_t GetFont(int32_t face, int32_t pixelSize, int32_t thickness, int32_t edgeWidth, int32_t antialias);
  // Deletes every font and empties the tables.
  void Clear();

  // The default face. SelectDefaultFonts names its candidates; the first
  // installed one is looked up here, when the face is first asked for,
  // because the lookup loads the system's font configuration and a game may
  // draw no text. Choosing fills gSystem.defaultFontFace when it is empty.
  const std::string& DefaultFace();
  bool DefaultFaceChosen() const { return defaultFaceCandidates_.empty(); }
  // The default face becomes the first of faces that is installed, the last
  // one taken untested.
  void ChooseDefaultFaceLater(std::span<const char* const> faces);
  // The face of slot 0..3, the default face for 4 and for a slot without a name.
  const std::string& FaceName(int32_t face);

  // The icon's handle and size; false for a number without an icon.
  bool GetIcon(int32_t number, int32_t* handle, int32_t* width, int32_t* height) const;

  std::array<std::vector<int32_t>, FONT_CACHE_LISTS> handleTables;
  int32_t fontTypeNormal;
  int32_t fontTypeEdge;
  int32_t createdCount = 0;
  std::array<int32_t, FONT_CACHE_FACE_SLOTS> slotCharsets;
  int32_t defaultAntialias = 1;
  // Names of face slots 0..3; an empty name stands for the default face.
  std::array<std::string, FONT_CACHE_FACE_SLOTS> faceNames;
  std::vector<int32_t> iconHandles;
  // By icon number as far as the loaded icons reach: the program starts
  // without the pages of ten thousand numbers.
  std::vector<int32_t> iconWidths;
  std::vector<int32_t> iconHeights;
  int32_t glyphScalePercent = 100;  // 200: fonts at half size drawn twice as large
  int32_t codePage = 65001;

 private:
  std::string defaultFace_;
  std::span<const char* const> defaultFaceCandidates_;
  int32_t MakeFont(int32_t face, int32_t pixelSize, int32_t thickness, int32_t type, int32_t edgeWidth);
};

extern FontCache gFontCache;

// The default face from the game's character set and the installed faces,
// the face names of the four slots from the basic data, and the rendering
// mode (antialiasing, coarse doubled glyphs). At start-up, every reset point
// and when a save is applied.
void SelectDefaultFonts();

// Sets face slot 0..3 (4: the default face) at run time. A face that is not
// installed falls back to the basic data's face of the slot or the default
// face and records -1 in the slot's state; an empty name records 0. Other
// slot numbers only change the names kept in the game-system record.
bool SetFontFace(int32_t slot, const std::string& name);

// The stroke thickness every font is made with.
int32_t GetFontThickness();

// The icons an icon list names: per non-empty line (carriage returns dropped)
// the path "BasicData/" + line and the number in the line's characters 4 to
// 7 (after "icon"). Lines too short to hold a number and paths that would
// leave the data folder are left out.
std::vector<std::pair<int32_t, std::string>> ParseIconList(std::string_view bytes);

// (Re)loads every icon: from the list in "BasicData/EncodedIconList.xxxxx"
// when the game has one, else from the files "icon<number>.png" of the
// BasicData folder. Clears the font tables too.
void LoadIconImages();
