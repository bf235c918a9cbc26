#include "core/PrivateFonts.h"

#include <string>

#include "core/Globals.h"
#include "core/text/TextConvert.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFont.h"

namespace {

constexpr const char* FONT_FILE_PATTERNS[] = {"*.ttf", "*.ttc"};

// Adds the font files of the current folder by their bare names; each is kept
// with prefix (its folder below the game folder). A file that is no font is
// passed over.
void AddFontsOfCurrentFolder(const std::string& prefix) {
  for (const char* pattern : FONT_FILE_PATTERNS) {
    PlatformFoundFile found;
    const int search = PlatformFindPlainFiles(pattern, &found);
    if (search == -1) continue;
    do {
      if (found.isFolder) continue;
      gPrivateFonts.emplace_back(Utf8ToWide((prefix + found.name).c_str()));
      PlatformAddPrivateFont(found.name);
    } while (PlatformFindNextPlainFile(search, &found) == 0);
    PlatformFindPlainClose(search);
  }
}

}  // namespace

void AddPrivateFonts() {
  gPrivateFonts.clear();
  PlatformSetCurrentDirectory(gGameFolder);
  AddFontsOfCurrentFolder("");
  PlatformSetCurrentDirectory(gDataPath);
  AddFontsOfCurrentFolder(gDataFolderName);
  PlatformSetCurrentDirectory(gGameFolder);
}

void RemovePrivateFonts() {
  for (const std::u16string& path : gPrivateFonts) PlatformRemovePrivateFont(WideToUtf8(path.c_str()));
}
