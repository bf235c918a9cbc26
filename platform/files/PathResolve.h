#pragma once
// Internal to the plain-file side: the folder-name cache behind
// letter-case-insensitive resolution.
#include <dirent.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform_files {

// "\" to "/".
std::string UnifySeparators(std::string_view path);
// A-Z and a-z folded to upper case, nothing else.
std::string FoldName(std::string_view name);
// The entry of the open folder that equals component with A-Z folded (the
// first in byte order when several do), from the same cached listings; ""
// when there is none.
std::string FindFoldedNameAt(int folder, const std::string& component);
// Forgets the cached listing of the folder that holds path (after we
// created, renamed or deleted something there).
void ForgetParentListing(const std::string& path);
// Forgets the cached listing of an open folder.
void ForgetListingOf(int folder);
// The folder part of a path ("" for a bare name; "/" for a name in the root).
std::string ParentOf(const std::string& path);
// The names of an open folder listing (without "." and ".."), in
// folded-name order; the listing is closed.
std::vector<std::string> TakeSortedNames(DIR* dir);

}  // namespace platform_files
