/*
 * Decides by lexical tests on the text, then by the platform's real-path resolution, whether a
 * path a game gives may be used below the game folder and whether it reaches the data folder.
 */
#include "core/GameFolderPaths.h"

#include "core/FilesAndPaths.h"
#include "core/Globals.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFileBelow.h"

// Both tests must pass; the lexical test runs first, so the file system is consulted only for text
// it accepts.
bool StaysInGameFolder(const std::string& path) {
  return IsSafeRelativePath(path, 1) && !PlatformLeadsOutside(gGameFolder, path);
}

namespace {

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && PlatformStrCompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace

bool NamesDataFolder(const std::string& path) {
  std::string name = NormalizePathSeparators(path);
  // The search restarts from the front after each erase, so "a///b" becomes "a/b" after two
  // passes.
  for (size_t at = name.find("//"); at != std::string::npos; at = name.find("//")) name.erase(at, 1);
  while (name.starts_with("./")) name.erase(0, 2);
  std::string data = NormalizePathSeparators(gDataFolderName);
  while (!data.empty() && data.back() == '/') data.pop_back();
  // With no data folder name, nothing counts as naming it.
  if (data.empty()) return false;
  // A lexical match in any case: with data "Data", both "data" and "DATA/map.png" match, but
  // "DataX" does not.
  if (PlatformStrCompareNoCase(name, data) == 0 || StartsWithNoCase(name, data + "/")) return true;
  const std::string realData = PlatformGetRealPath(gGameFolder + data);
  const size_t slash = name.rfind('/');
  const std::string realFolder =
      PlatformGetRealPath(gGameFolder + (slash == std::string::npos ? "" : name.substr(0, slash)));
  // Only the folder part of the name is resolved, so a link on the way into the data folder counts
  // too; a data folder that cannot be resolved matches nothing here.
  return !realData.empty() && (realFolder == realData || realFolder.starts_with(realData + "/"));
}
