// Fontconfig holds one configuration for us: the system fonts plus the
// game's private files as its application fonts. Lookups are cached until the
// private files change.
#include "platform/font/FontLookup.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/PlatformFile.h"
#include "platform/PlatformFont.h"
#include "platform/font/FaceNames.h"
#include "platform/font/FontLibraries.h"

namespace platform_font {
namespace {

struct FallbackFace {
  FaceFile file;
  FcCharSet* characters = nullptr;  // owned
};

// A private font file, held open while it is added: fontconfig and FreeType
// open it by its descriptor's name, so a game file swapped for a pipe or a
// link after it was added is never read.
struct ApplicationFile {
  std::string path;  // absolute, as added
  int descriptor = -1;
};

struct LookupState {
  // Both null when fontconfig cannot be opened or loaded: then no font is found.
  const FontconfigLibrary* fc = nullptr;
  FcConfig* config = nullptr;
  std::vector<ApplicationFile> applicationFiles;
  std::map<std::pair<std::string, bool>, std::optional<FaceFile>> resolved;
  bool fallbacksBuilt = false;
  std::vector<FallbackFace> fallbacks;
  std::unordered_map<char32_t, int32_t> fallbackByCharacter;  // index into fallbacks, -1 none
};

void ForgetLookups();
void ReleaseConfig();

LookupState& State() {
  static LookupState state;
  // Loaded once: a fontconfig that cannot be opened is not tried again.
  static const bool loaded = [] {
    const FontconfigLibrary* fc = OpenFontconfigLibrary();
    if (fc == nullptr || (state.config = fc->FcInitLoadConfigAndFonts()) == nullptr) return false;
    state.fc = fc;
    // Fontconfig keeps its objects as offsets rather than pointers, so what
    // it still holds at exit would read as lost memory to leak checkers.
    std::atexit(ReleaseConfig);
    return true;
  }();
  static_cast<void>(loaded);
  return state;
}

void ReleaseConfig() {
  LookupState& state = State();
  const FontconfigLibrary& fc = *state.fc;
  ForgetLookups();
  fc.FcConfigDestroy(state.config);
  state.config = nullptr;
  fc.FcFini();
}

const FcChar8* AsFc(const std::string& text) { return reinterpret_cast<const FcChar8*>(text.c_str()); }

std::optional<FaceFile> FaceOf(FcPattern* font) {
  const FontconfigLibrary& fc = *State().fc;
  FcChar8* file = nullptr;
  if (fc.FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  int index = 0;
  fc.FcPatternGetInteger(font, FC_INDEX, 0, &index);
  int weight = FC_WEIGHT_REGULAR;
  fc.FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
  return FaceFile{reinterpret_cast<const char*>(file), index, weight >= FC_WEIGHT_DEMIBOLD};
}

// How far a style is from the one wanted: upright before slanted, normal
// width before condensed, then the nearest weight.
int32_t StyleDistance(FcPattern* font, bool bold) {
  const FontconfigLibrary& fc = *State().fc;
  int slant = FC_SLANT_ROMAN;
  int width = FC_WIDTH_NORMAL;
  int weight = FC_WEIGHT_REGULAR;
  fc.FcPatternGetInteger(font, FC_SLANT, 0, &slant);
  fc.FcPatternGetInteger(font, FC_WIDTH, 0, &width);
  fc.FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
  const int wanted = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
  return (slant != FC_SLANT_ROMAN ? 100000 : 0) + std::abs(width - FC_WIDTH_NORMAL) * 100 + std::abs(weight - wanted);
}

// The best style of a family that is installed under exactly this name.
std::optional<FaceFile> FindFamily(std::string_view family, bool bold) {
  LookupState& state = State();
  const FontconfigLibrary& fc = *state.fc;
  FcPattern* pattern = fc.FcPatternCreate();
  fc.FcPatternAddString(pattern, FC_FAMILY, AsFc(std::string(family)));
  FcObjectSet* objects = fc.FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
  FcFontSet* fonts = fc.FcFontList(state.config, pattern, objects);
  fc.FcObjectSetDestroy(objects);
  fc.FcPatternDestroy(pattern);
  std::optional<FaceFile> best;
  int32_t bestDistance = 0;
  for (int i = 0; fonts && i < fonts->nfont; ++i) {
    std::optional<FaceFile> face = FaceOf(fonts->fonts[i]);
    if (!face) continue;
    const int32_t distance = StyleDistance(fonts->fonts[i], bold);
    // Ties go to the smaller path so that the choice does not depend on the
    // order of fontconfig's cache.
    if (!best || distance < bestDistance || (distance == bestDistance && face->path < best->path)) {
      best = std::move(face);
      bestDistance = distance;
    }
  }
  if (fonts) fc.FcFontSetDestroy(fonts);
  return best;
}

std::optional<FaceFile> BestMatch(std::string_view name, const char* language, bool bold) {
  LookupState& state = State();
  const FontconfigLibrary& fc = *state.fc;
  FcPattern* pattern = fc.FcPatternCreate();
  fc.FcPatternAddString(pattern, FC_FAMILY, AsFc(std::string(name)));
  if (language) fc.FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language));
  fc.FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  fc.FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  fc.FcConfigSubstitute(state.config, pattern, FcMatchPattern);
  fc.FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = fc.FcFontMatch(state.config, pattern, &result);
  fc.FcPatternDestroy(pattern);
  if (!match) return std::nullopt;
  std::optional<FaceFile> face = FaceOf(match);
  fc.FcPatternDestroy(match);
  return face;
}

void ForgetLookups() {
  LookupState& state = State();
  const FontconfigLibrary& fc = *state.fc;
  state.resolved.clear();
  for (FallbackFace& face : state.fallbacks) fc.FcCharSetDestroy(face.characters);
  state.fallbacks.clear();
  state.fallbackByCharacter.clear();
  state.fallbacksBuilt = false;
}

// Every face fontconfig knows, sorted as for a Japanese sans-serif text, with
// the characters each has.
void BuildFallbacks() {
  LookupState& state = State();
  const FontconfigLibrary& fc = *state.fc;
  state.fallbacksBuilt = true;
  FcPattern* pattern = fc.FcPatternCreate();
  fc.FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  fc.FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  fc.FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  fc.FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  fc.FcConfigSubstitute(state.config, pattern, FcMatchPattern);
  fc.FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcFontSet* fonts = fc.FcFontSort(state.config, pattern, FcFalse, nullptr, &result);
  fc.FcPatternDestroy(pattern);
  for (int i = 0; fonts && i < fonts->nfont; ++i) {
    FcCharSet* characters = nullptr;
    std::optional<FaceFile> face = FaceOf(fonts->fonts[i]);
    if (!face || fc.FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &characters) != FcResultMatch) continue;
    state.fallbacks.push_back({std::move(*face), fc.FcCharSetCopy(characters)});
  }
  if (fonts) fc.FcFontSetDestroy(fonts);
}

}  // namespace

bool FamilyExists(std::string_view family) {
  return State().config && !family.empty() && FindFamily(family, false).has_value();
}

std::optional<FaceFile> ResolveFace(std::string_view name, bool bold) {
  LookupState& state = State();
  if (!state.config) return std::nullopt;
  const auto key = std::make_pair(std::string(name), bold);
  if (auto cached = state.resolved.find(key); cached != state.resolved.end()) return cached->second;
  std::optional<FaceFile> face;
  if (!name.empty()) face = FindFamily(name, bold);
  const FaceSubstitute* substitute = FindFaceSubstitute(name);
  if (!face && substitute) {
    for (const char* family : substitute->families) {
      if ((face = FindFamily(family, bold))) break;
    }
  }
  if (!face) face = BestMatch(name, substitute ? substitute->language : nullptr, bold);
  state.resolved.emplace(key, face);
  return face;
}

std::optional<FaceFile> FindFaceWithCharacter(char32_t code) {
  LookupState& state = State();
  if (!state.config) return std::nullopt;
  const FontconfigLibrary& fc = *state.fc;
  if (!state.fallbacksBuilt) BuildFallbacks();
  auto [known, added] = state.fallbackByCharacter.try_emplace(code, -1);
  if (added) {
    for (size_t i = 0; i < state.fallbacks.size(); ++i) {
      if (fc.FcCharSetHasChar(state.fallbacks[i].characters, code)) {
        known->second = static_cast<int32_t>(i);
        break;
      }
    }
  }
  if (known->second < 0) return std::nullopt;
  return state.fallbacks[known->second].file;
}

int32_t AddApplicationFontFile(const std::string& absolutePath) {
  LookupState& state = State();
  if (!state.config) return 0;
  const FontconfigLibrary& fc = *state.fc;
  const auto added = std::find_if(state.applicationFiles.begin(), state.applicationFiles.end(),
                                  [&](const ApplicationFile& file) { return file.path == absolutePath; });
  if (added != state.applicationFiles.end()) return 0;
  const int descriptor = PlatformOpenReadDescriptor(absolutePath);
  if (descriptor < 0) return 0;
  const std::string name = PlatformDescriptorPath(descriptor);
  if (!fc.FcConfigAppFontAddFile(state.config, AsFc(name))) {
    close(descriptor);
    return 0;
  }
  state.applicationFiles.push_back({absolutePath, descriptor});
  ForgetLookups();
  int32_t faces = 0;
  FcFontSet* application = fc.FcConfigGetFonts(state.config, FcSetApplication);
  for (int i = 0; application && i < application->nfont; ++i) {
    FcChar8* file = nullptr;
    if (fc.FcPatternGetString(application->fonts[i], FC_FILE, 0, &file) == FcResultMatch &&
        name == reinterpret_cast<const char*>(file)) {
      ++faces;
    }
  }
  return faces;
}

std::string RemoveApplicationFontFile(const std::string& absolutePath) {
  LookupState& state = State();
  const auto found = std::find_if(state.applicationFiles.begin(), state.applicationFiles.end(),
                                  [&](const ApplicationFile& file) { return file.path == absolutePath; });
  if (found == state.applicationFiles.end()) return "";
  const FontconfigLibrary& fc = *state.fc;
  const int descriptor = found->descriptor;
  state.applicationFiles.erase(found);
  // Fontconfig removes application fonts only all at once.
  fc.FcConfigAppFontClear(state.config);
  for (const ApplicationFile& file : state.applicationFiles) {
    fc.FcConfigAppFontAddFile(state.config, AsFc(PlatformDescriptorPath(file.descriptor)));
  }
  ForgetLookups();
  const std::string name = PlatformDescriptorPath(descriptor);
  close(descriptor);
  return name;
}

}  // namespace platform_font

bool PlatformFontExists(const std::string& face, int32_t /*charset*/) { return platform_font::FamilyExists(face); }
