#include "core/PrivateFonts.h"

#include <string>

#include "core/Globals.h"
#include "core/text/TextConvert.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFont.h"

namespace {

constexpr const char* FONT_FILE_PATTERNS[] = {"*.ttf", "*.ttc"};

// Adds the font files of folder (the game folder or the data folder), each
// by prefix (the folder as named from the game folder, the current one) and
// its name, the path the list keeps, so that shutdown removes the very file
// added. The folder is searched by its path, never made the current one, so
// nothing beyond a link that leads out is listed. A file that is no font is
// passed over.
void AddFontsOf(const std::string& folder, const std::string& prefix) {
  for (const char* pattern : FONT_FILE_PATTERNS) {
    PlatformFoundFile found;
    const int search = PlatformFindPlainFiles((folder + pattern).c_str(), &found);
    if (search == -1) continue;
    do {
      if (found.isFolder) continue;
      const std::string path = prefix + found.name;
      gPrivateFonts.emplace_back(Utf8ToWide(path.c_str()));
      PlatformAddPrivateFont(path);
    } while (PlatformFindNextPlainFile(search, &found) == 0);
    PlatformFindPlainClose(search);
  }
}

}  // namespace

void AddPrivateFonts() {
  gPrivateFonts.clear();
  PlatformSetCurrentDirectory(gGameFolder);
  AddFontsOf(gGameFolder, "");
  AddFontsOf(gDataPath, gDataFolderName);
}

void RemovePrivateFonts() {
  for (const std::u16string& path : gPrivateFonts) PlatformRemovePrivateFont(WideToUtf8(path.c_str()));
}
