#pragma once
// Files below a folder (the game folder), never outside it.
//
// relative is taken below the folder root (which may itself be reached
// through a link; empty root: the current folder) and walked from an open
// descriptor of it. A symbolic link on the way is followed while its target
// stays below root, so a link swapped in at any moment never leads out. A
// target named from the system's root ("/…") is followed when it names a
// place below root through root's path as given or its real path, the walk
// going on from root's own descriptor. A link whose target climbs out with
// "..", one that names a place elsewhere from the system's root and a ".."
// component of relative make the operation fail, as does a loop of links.
// Reads follow a link in the file's own place the same way; writes never
// write through one. Letter case resolves as elsewhere; "\" separates like
// "/". New files are made only where the name is free.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/PlatformReplaceFlush.h"

// Whether relative climbs with ".." or a link on its way (its last component
// included) leads outside root; missing components lead nowhere.
bool PlatformLeadsOutside(const std::string& root, const std::string& relative);
// Opens a plain file: mode "r…" reads, "w…" creates or empties, "a…" appends
// (a link in the file's place is refused for writing).
std::FILE* PlatformOpenFileBelow(const std::string& root, const std::string& relative, const char* mode);
// Creates a file whose name was free and opens it for writing; null otherwise.
std::FILE* PlatformCreateNewFileBelow(const std::string& root, const std::string& relative);
// Opens a plain file for reading, without waiting on it: a pipe, device or
// folder under the name is refused. The descriptor (the caller closes it), or
// -1.
int PlatformOpenReadableBelow(const std::string& root, const std::string& relative);
// Reads a whole plain file of at most maxBytes.
bool PlatformReadWholeFileBelow(const std::string& root, const std::string& relative, std::vector<uint8_t>& bytes,
                                int64_t maxBytes);
bool PlatformMakeFolderBelow(const std::string& root, const std::string& relative);   // an existing folder is no error
bool PlatformMakeFoldersBelow(const std::string& root, const std::string& relative);  // every level of relative
// Deletes a plain file, or a symbolic link itself (never what it points to).
bool PlatformDeleteFileBelow(const std::string& root, const std::string& relative);
bool PlatformRemoveFolderBelow(const std::string& root, const std::string& relative);  // only an empty folder
bool PlatformIsFolderBelow(const std::string& root, const std::string& relative);
// Names in the folder (without "." and ".."), in folded-name order.
std::vector<std::string> PlatformListFolderBelow(const std::string& root, const std::string& relative);
// Moves a plain file, or a link as itself; replace lets it take the place of
// a file (or link) there, else the destination must be free.
bool PlatformMoveFileBelow(const std::string& root, const std::string& source, const std::string& destination,
                           bool replace);
// Copies a plain file as PlatformWriteFileBelowReplacing writes one, through
// a new file named the destination + ".copy". A source that is the
// destination itself (any spelling) counts as copied.
bool PlatformCopyFileBelow(const std::string& root, const std::string& source, const std::string& destination,
                           PlatformReplaceFlush flush);
// Writes a plain file through a new file beside it (its name and the suffix),
// which write fills and which is moved into place (flushed first as flush
// says) only when write returned true: the file is always its old text or
// the new one whole, even when the process is killed, and a failed write
// leaves nothing beside it. The new file takes the permission bits of the
// file it replaces; a file made where none was gets the usual mode. What an
// earlier write that never finished left beside it goes first, so a leftover
// lasts only until the file's next write. A link in the file's place is
// refused, and so is a file the process may not write: a file marked
// read-only (no write bit) is kept, whoever runs the program. False, with
// errno telling the first failure, when nothing was replaced.
bool PlatformWriteFileBelowReplacing(const std::string& root, const std::string& relative,
                                     const std::function<bool(std::FILE*)>& write, PlatformReplaceFlush flush,
                                     const char* temporarySuffix = ".tmp");
// The same for a path as the program names it (PlatformFile.h's writes).
bool PlatformWriteFileReplacing(const std::string& path, const std::function<bool(std::FILE*)>& write,
                                PlatformReplaceFlush flush, const char* temporarySuffix = ".tmp");
