#pragma once
// Finding font files through fontconfig: installed families, the game's
// private font files, our table of Windows faces, and faces that carry a
// character the chosen face lacks. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform_font {

// One face of a font file.
struct FaceFile {
  std::string path;
  int32_t index = 0;
  bool bold = false;  // the face itself is bold (no emboldening needed)

  bool operator==(const FaceFile& other) const { return path == other.path && index == other.index; }
};

// True when an installed family or a private font carries the name.
bool FamilyExists(std::string_view family);

// The face for a Windows or installed face name: the family itself, else the
// table's stand-ins, else fontconfig's best match. A bold style of the family
// when bold is wanted and there is one. Empty only when fontconfig has no
// fonts at all.
std::optional<FaceFile> ResolveFace(std::string_view name, bool bold);

// An installed face that has the character, preferring Japanese faces; empty
// when none has it.
std::optional<FaceFile> FindFaceWithCharacter(char32_t code);

// Private font files; paths are absolute. Each is read through a descriptor
// opened once (as every plain read), and its faces carry that descriptor's
// name as their file. The number of faces added; the name the removed file's
// faces carried, empty when the path was not added.
int32_t AddApplicationFontFile(const std::string& absolutePath);
std::string RemoveApplicationFontFile(const std::string& absolutePath);

}  // namespace platform_font
