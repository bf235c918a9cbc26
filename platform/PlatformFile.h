#pragma once
// Files for the runtime: the archive-aware front every game-data read goes
// through, the plain read-only file table under it, letter-case-insensitive
// path resolution ("\" and "/" both separate), Windows-style wildcard search,
// and the file-system helpers with which the rest of the program writes.
//
// Paths are UTF-8. Game data names files in any letter case; every operation
// here resolves a path component by component: an exact match first, then a
// match that folds A-Z/a-z. New files and folders take the case given.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------
// Dates and found-file records

// A local calendar date and time, as file searches report it.
struct PlatformDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// One entry found by a search (plain or inside an archive).
struct PlatformFoundFile {
  std::string name;  // UTF-8, without its folder
  bool isFolder = false;
  int64_t size = 0;
  PlatformDate creationDate;
  PlatformDate writeDate;
};

// A Windows file time (100-ns units since 1601-01-01 UTC) as a local date.
// 0 gives the all-zero date.
PlatformDate PlatformFileTimeToLocalDate(uint64_t fileTime);

// ---------------------------------------------------------------------------
// The file-access table: fourteen read-only operations, and a fifteenth that
// gives a file's size without opening it for reading (inside an archive, the
// size its index declares: nothing is decoded). The plain table (below) and
// the archive layer's table have this shape; the front functions dispatch to
// whichever is installed.

// A file is opened for a caller that takes at most so many bytes of it: a
// file inside an archive, decoded whole when it is opened, that declares more
// is not opened, the decoding not begun.
inline constexpr int64_t FILE_OPEN_ANY_SIZE = INT64_MAX;

struct FileAccessTable {
  uint32_t (*open)(const char* path, int options, int asynchronous, int64_t maxBytes);  // handle, 0 on failure
  int (*close)(uint32_t handle);                                                        // 0, or -1
  int64_t (*tell)(uint32_t handle);                                                     // position, or -1
  int (*seek)(uint32_t handle, int64_t offset, int origin);                         // origin 0 start, 1 current, 2 end
  size_t (*read)(void* buffer, size_t elementSize, size_t count, uint32_t handle);  // whole elements read
  int (*endTest)(uint32_t handle);                                                  // -1 at the end, else 0
  int (*idleTest)(uint32_t handle);                                                 // 1 idle, 0 while a read runs
  int (*archiveTest)(uint32_t handle);                                              // 1 inside an archive, 0 plain
  int (*setCurrentFolder)(const char* path);                                        // 0, or -1
  int (*getCurrentFolder)(char* buffer);                                            // buffer of at least 4,096 bytes
  int (*getCurrentFolderSized)(char* buffer, size_t size);
  int (*findFirst)(const char* pattern, PlatformFoundFile* found);  // search handle, or -1
  int (*findNext)(int search, PlatformFoundFile* found);            // 0, or -1
  int (*findClose)(int search);                                     // 0, or -1
  int64_t (*size)(const char* path);                                // the file open would open; -1 when there is none
};

// ---------------------------------------------------------------------------
// Archive-aware front: the operations every data, picture, sound and save
// read uses. They dispatch to the installed FileAccessTable (the archive
// layer's, unless archives are turned off or another table was selected).

// 0 when it cannot be opened.
uint32_t PlatformOpenFile(const std::string& path, int asynchronous = 0, int64_t maxBytes = FILE_OPEN_ANY_SIZE);
int64_t PlatformReadFile(void* buffer, int64_t size, uint32_t handle);  // bytes read, -1 on a bad handle
int PlatformCloseFile(uint32_t handle);
int PlatformSeekFile(uint32_t handle, int64_t offset, int origin);
int64_t PlatformTellFile(uint32_t handle);
int PlatformIsFileEnd(uint32_t handle);                // -1 at the end, else 0
int64_t PlatformGetFileSize(const std::string& path);  // -1 when it cannot be opened; nothing is decoded
// The size of an open file, its position kept: one open where a size and a
// read would otherwise resolve the path twice. -1 on a bad handle.
int64_t PlatformGetOpenFileSize(uint32_t handle);
// The most PlatformReadWholeFile reads unless its caller names a larger limit.
inline constexpr int64_t FILE_WHOLE_READ_LIMIT = 64LL * 1024 * 1024;
// Reads a whole file into bytes; false when it cannot be opened or read, or
// is larger than maxBytes (refused before anything is allocated).
bool PlatformReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes,
                           int64_t maxBytes = FILE_WHOLE_READ_LIMIT);
bool PlatformReadWholeFile(const std::string& path, std::string& bytes, int64_t maxBytes = FILE_WHOLE_READ_LIMIT);

int PlatformFindFirstFile(const std::string& pattern, PlatformFoundFile* found = nullptr);  // -1 when nothing matches
int PlatformFindNextFile(int search, PlatformFoundFile* found = nullptr);                   // 0, or -1
int PlatformFindClose(int search);

// ---------------------------------------------------------------------------
// Plain read-only files (table operations 1 to 8 of the plain table).
// Positions are 64-bit. Reads are synchronous, so the idle test is always 1.
// The end test follows the archive layer's rule: a read that reaches the end
// exactly does not set the end flag, the next read does; a seek clears it.

// A read-only descriptor of a plain file, for every plain read and for the
// libraries that read files: opened without waiting (a pipe, device or folder
// under the name is refused); inside the read root (PlatformFileSource.h)
// walked from the root without a link ever leading out (one that would is
// named on standard error). -1 when it cannot be opened; the caller closes
// it.
int PlatformOpenReadDescriptor(const std::string& path);
// A name of an open descriptor for libraries that take only names: it reaches
// the open file itself, whatever its path holds by now.
std::string PlatformDescriptorPath(int descriptor);
uint32_t PlatformOpenPlainFile(const char* path, int options = 0, int asynchronous = 0);  // 0 on failure
int PlatformClosePlainFile(uint32_t handle);
int64_t PlatformTellPlainFile(uint32_t handle);
int PlatformSeekPlainFile(uint32_t handle, int64_t offset, int origin);
size_t PlatformReadPlainFile(void* buffer, size_t elementSize, size_t count, uint32_t handle);
int PlatformIsPlainFileEnd(uint32_t handle);
int PlatformIsPlainFileIdle(uint32_t handle);
int64_t PlatformGetPlainFileSize(uint32_t handle);  // -1 on a bad handle
// Reads at a position without moving the file's own position (several
// readers may share one handle); bytes read, or -1.
int64_t PlatformReadPlainFileAt(uint32_t handle, void* buffer, size_t length, int64_t position);

// Windows-style wildcard search of a plain folder: "*" any run, "?" one
// character (a trailing "?" before the extension or at the end may match
// nothing), "*.*" all names, case-insensitive. The folder part of the pattern
// is resolved like any path; an empty folder part searches the current
// folder. Below the game folder the folder and each entry found are walked to
// as reads are (PlatformFileBelow.h): nothing beyond a link that leads out is
// listed or looked at, and the link is named on standard error. Names are
// listed in folded-name order.
int PlatformFindPlainFiles(const char* pattern, PlatformFoundFile* found);  // search handle, or -1
int PlatformFindNextPlainFile(int search, PlatformFoundFile* found);        // 0, or -1
int PlatformFindPlainClose(int search);                                     // 0, or -1
// The wildcard rule above on one name.
bool PlatformMatchWildcard(std::string_view name, std::string_view pattern);

// The plain table: every operation on plain files, no archives.
const FileAccessTable& PlatformPlainFileAccessTable();

// ---------------------------------------------------------------------------
// Paths and the current folder

// Absolute form of a path: relative paths are taken from the current folder,
// "\" becomes "/", "." and ".." components are removed (lexically: symbolic
// links are not followed). A trailing separator is kept.
std::string PlatformGetFullPath(const std::string& path);

// The path with each existing component spelled as on disk (exact match
// first, then A-Z folded; among several folded matches the first in byte
// order). Components from the first missing one on stay as given. "\"
// becomes "/".
std::string PlatformResolvePath(const std::string& path);
// The name as path resolution compares names: A-Z and a-z folded alike.
std::string PlatformFoldName(std::string_view name);

int PlatformSetCurrentDirectory(const std::string& path);  // 0, or -1
std::string PlatformGetCurrentDirectory();                 // without a trailing "/" (except the root)

// ---------------------------------------------------------------------------
// Case-resolving file-system helpers for everything that writes or tests.
// Every write of a path below the game folder (relative, or absolute with the
// folder in front) and of any other relative path is walked from the folder
// as PlatformFileBelow.h says: it never goes through a link in the file's own
// place nor out of the folder through one on the way, and a pipe or device
// under the name is refused, never waited on. The checks and the listing of a
// path below the game folder are walked the same way: through a link that
// leads out nothing is there (and the link is named on standard error).

bool PlatformFileExists(const std::string& path);  // file or folder
bool PlatformIsFolder(const std::string& path);
bool PlatformIsPlainFile(const std::string& path);
bool PlatformIsLink(const std::string& path);  // a symbolic link itself, whatever it points to
// The absolute path of an existing file or folder with every symbolic link
// followed; empty when it does not exist.
std::string PlatformGetRealPath(const std::string& path);
bool PlatformMakeFolder(const std::string& path);                                  // an existing folder is no error
bool PlatformCopyFile(const std::string& source, const std::string& destination);  // replaces
// Deletes a file, or a symbolic link itself (never what it points to).
bool PlatformDeleteFile(const std::string& path);
bool PlatformRemoveFolder(const std::string& path);  // only an empty folder
// Gives a file (or a link, as itself) a free name; fails when destination
// exists, or when only one of the two lies below the game folder.
bool PlatformRenameFile(const std::string& source, const std::string& destination);
// Names in a folder (without "." and ".."), in folded-name order.
std::vector<std::string> PlatformListFolder(const std::string& path);
// Opens a file for writing (stdio mode "wb" or "ab") at the path with the
// case of its existing components; the caller closes it.
std::FILE* PlatformOpenFileForWriting(const std::string& path, const char* mode);
// Writes bytes to a file, replacing it; false when it cannot be written.
bool PlatformWriteWholeFile(const std::string& path, const void* bytes, size_t length);

// ---------------------------------------------------------------------------
// Character codes and ASCII-only case folding

// Reads one character of text in a code page (932, 936, 949, 950, 1252,
// 32764, 65001, 1200, 1201, 32766, 32767; others read as 932). Double-byte
// codes are lead * 256 + trail; UTF-8 and UTF-16/32 give code points.
// *bytes receives the character's length (never more than text.size();
// 0 only for empty text). A byte that starts no valid character reads as
// itself, one byte long (one unit long in UTF-16/32).
uint32_t PlatformGetCharCode(std::string_view text, int codePage, int* bytes);
// Writes one character; returns its length in bytes (destination needs room
// for 4 bytes).
int PlatformPutCharCode(uint32_t code, int codePage, char* destination);
// Length in bytes of one code unit of a code page (1, 2 or 4).
int PlatformCodeUnitSize(int codePage);

// a-z to A-Z, nothing else; the trail bytes of double-byte characters of the
// code page are left alone.
void PlatformStrUpper(std::string& text, int codePage = 65001);
// Compares with a-z folded: <0, 0, >0.
int PlatformStrCompareNoCase(std::string_view a, std::string_view b);

// Names in an archive code page to and from UTF-8 (what has no form in the
// target is replaced).
std::string PlatformCodePageNameToUtf8(std::string_view name, int codePage);
std::string PlatformUtf8NameToCodePage(std::string_view name, int codePage);

// ---------------------------------------------------------------------------
// Recursive critical section

// Usable with std::lock_guard.
class PlatformCriticalSection {
 public:
  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

void PlatformLockCriticalSection(PlatformCriticalSection& section);
void PlatformUnlockCriticalSection(PlatformCriticalSection& section);
