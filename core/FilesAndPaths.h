#pragma once

#include <cstdint>
#include <string>

// File-system operations shared by the runtime. Paths are UTF-8; "\" is read
// as a separator like "/".

// The path with every "\" turned into "/".
std::string NormalizePathSeparators(std::string path);

// Makes the folders of a relative path below the base folder, level by level
// (the part after the last "/" is a file name and is not made), and returns
// that file name. ".." is removed from the path first, so nothing is made
// outside the base. A folder that cannot be made is skipped.
std::string MakeFoldersForPath(std::string path, std::string baseFolder);

// The folder of the executable, with "/" separators and ending in "/".
std::u16string GetExeFolder();
std::string GetExeFolderUtf8();

// Writes the text (up to its NUL) with every line feed written as carriage
// return and line feed, through a new file flushed to the disk and moved into
// place (the debug log the user saves, rarely). When it cannot be written,
// which includes a link, a pipe or a file marked read-only in its place (all
// kept as they are), says so in a message box and returns false.
bool WriteTextFile(const char* text, const char* path);

// Moves everything inside the source folder into the destination folder,
// merging with what is there and replacing files; entries whose names begin
// with "." are left, and symbolic links move as links (never followed). Both
// paths resolve letter case like every read. The source folder stays,
// emptied. False when an argument is missing, the source is no folder, both
// name the same folder or the destination lies inside the source, and at the
// first entry that cannot be moved (entries moved before stay moved).
bool MoveFolderTree(const char* source, const char* destination);

// Whether a path given by a game may be used below the game folder: refuses
// absolute paths ("/", "\", "//", two backslashes, a drive "x:"), any ".."
// component and any "..", "./" or ".\" after the first character, and "%".
// strict adds nothing that the other tests do not refuse already.
bool IsSafeRelativePath(std::string path, int32_t strict);

// The path of a file that an event names relative to the data folder: the
// data path and the name joined as text (never as path objects, so a name
// from the root stays below the data folder), "\" read as "/", and the "."
// and ".." steps and doubled "/" removed lexically. Empty when the result
// leaves the game folder (or a data folder outside it, which is a root of its
// own), or a link on its way leads outside. Names that climb out of the data
// folder but stay in the game folder ("../shot.png") are kept: screenshots are
// saved there.
std::string ResolveEventFilePath(const std::string& name);

// The report for a name that ResolveEventFilePath refused.
void ReportRefusedEventFileName(const std::string& name, const std::string& location);

// True for names ending in ".avi", ".mpg", ".mp4" or ".ogv" in any case.
bool IsMovieFileName(std::string name);
