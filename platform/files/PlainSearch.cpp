// Wildcard search of plain folders, with Windows' matching rules. A folder
// below the game folder is opened, and each entry found looked at, through
// the walk from the game folder's descriptor (BelowResolve.h), as every read
// is: nothing beyond a link that leads out is listed, and that link is named
// on standard error. Folders elsewhere (the game folder itself, a data folder
// given from the system's root) are searched as named.
#include "platform/PlatformFile.h"
#include "platform/files/BelowResolve.h"
#include "platform/files/GameFolderRoot.h"
#include "platform/files/GuardedHandleTable.h"
#include "platform/files/PathResolve.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace {

constexpr int32_t PLAIN_SEARCH_CAPACITY = 0xFFFF;
constexpr uint64_t FILE_TIME_UNIX_EPOCH = 116444736000000000ULL;  // 1970-01-01 in 100-ns units since 1601

struct PlainSearch {
  std::string folder;              // as the pattern names it (as found on disk when searched as named)
  std::vector<std::string> names;  // the matching names, in order
  size_t next = 0;
};

platform_files::GuardedHandleTable<PlainSearch>& Searches() {
  static platform_files::GuardedHandleTable<PlainSearch> table(HANDLE_KIND_SEARCH, PLAIN_SEARCH_CAPACITY);
  return table;
}

char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Length of the UTF-8 character at name[i] (1 for a stray byte).
size_t CharLength(std::string_view name, size_t i) {
  const auto lead = static_cast<unsigned char>(name[i]);
  size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (i + length > name.size()) return 1;
  for (size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(name[i + k]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

// A "?" may match nothing when it and the "?"s after it stand before a "."
// or the end of the pattern.
bool IsOptionalQuestionMark(std::string_view pattern, size_t p) {
  while (p < pattern.size() && pattern[p] == '?') ++p;
  return p == pattern.size() || pattern[p] == '.';
}

PlatformDate LocalDateOf(int64_t seconds, uint32_t nanoseconds) {
  PlatformDate date;
  const time_t time = static_cast<time_t>(seconds);
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) return date;
  date.year = local.tm_year + 1900;
  date.month = local.tm_mon + 1;
  date.day = local.tm_mday;
  date.hour = local.tm_hour;
  date.minute = local.tm_min;
  date.second = local.tm_sec;
  date.millisecond = static_cast<int>(nanoseconds / 1000000);
  return date;
}

using platform_files::Descriptor;

// The folder of a search, opened; -1 when there is none. A folder searched
// as named takes the letter case found on disk.
int OpenSearchedFolder(std::string& folder) {
  std::string root;
  std::string relative;
  if (!platform_files::TakeBelowRoot(folder.empty() ? "." : folder, root, relative)) {
    folder = PlatformResolvePath(folder);
    return open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  const int opened = platform_files::OpenFolderBelow(root, relative);
  if (opened < 0 && errno == EXDEV) platform_files::TellLinkLeadsOutside(root, relative);
  return opened;
}

// The details of the entry at path, a link followed; false when they cannot
// be had (below the game folder: also through a link that leads out).
bool LookAtEntry(const std::string& path, struct statx& info) {
  constexpr unsigned int WANTED = STATX_BASIC_STATS | STATX_BTIME;
  std::string root;
  std::string relative;
  if (!platform_files::TakeBelowRoot(path, root, relative)) return statx(AT_FDCWD, path.c_str(), 0, WANTED, &info) == 0;
  std::string leaf;
  struct stat seen {};
  const Descriptor folder(
      platform_files::OpenParentBelow(root, relative, platform_files::LastStep::LINK_FOLLOWED, leaf, seen));
  if (!folder.Valid()) {
    if (errno == EXDEV) platform_files::TellLinkLeadsOutside(root, relative);
    return false;
  }
  return statx(folder.Get(), leaf.c_str(), AT_SYMLINK_NOFOLLOW, WANTED, &info) == 0;
}

void FillFound(const std::string& folder, const std::string& name, PlatformFoundFile* found) {
  if (found == nullptr) return;
  *found = PlatformFoundFile{};
  found->name = name;
  struct statx info {};
  if (!LookAtEntry(folder + name, info)) return;
  found->isFolder = S_ISDIR(info.stx_mode);
  found->size = found->isFolder ? 0 : static_cast<int64_t>(info.stx_size);
  const auto& created = (info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime;
  found->creationDate = LocalDateOf(created.tv_sec, created.tv_nsec);
  found->writeDate = LocalDateOf(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
}

}  // namespace

bool PlatformMatchWildcard(std::string_view name, std::string_view pattern) {
  if (pattern == "*.*" || pattern == "*") return true;
  // matched[p][n]: pattern from p matches name from n. Filled from the ends.
  const size_t rows = pattern.size() + 1;
  const size_t columns = name.size() + 1;
  std::vector<char> matched(rows * columns, 0);
  auto at = [&](size_t p, size_t n) -> char& { return matched[p * columns + n]; };
  at(pattern.size(), name.size()) = 1;
  for (size_t p = pattern.size(); p-- > 0;) {
    for (size_t n = name.size() + 1; n-- > 0;) {
      const char token = pattern[p];
      const bool nameEnded = n == name.size();
      bool result = false;
      if (token == '*') {
        result = at(p + 1, n) || (!nameEnded && at(p, n + 1));
      } else if (token == '?') {
        if (!nameEnded) result = at(p + 1, n + CharLength(name, n));
        if (!result && (nameEnded || name[n] == '.') && IsOptionalQuestionMark(pattern, p)) result = at(p + 1, n);
      } else if (token == '.' && nameEnded) {
        // "name.*" and "name." also match a name without an extension.
        result = pattern.substr(p + 1).find_first_not_of('*') == std::string_view::npos;
      } else if (!nameEnded) {
        result = Fold(token) == Fold(name[n]) && at(p + 1, n + 1);
      }
      at(p, n) = result ? 1 : 0;
    }
  }
  return at(0, 0) != 0;
}

int PlatformFindPlainFiles(const char* pattern, PlatformFoundFile* found) {
  if (pattern == nullptr) return -1;
  const std::string unified = platform_files::UnifySeparators(pattern);
  const size_t slash = unified.rfind('/');
  std::string folder = slash == std::string::npos ? "" : unified.substr(0, slash + 1);
  const std::string namePattern = slash == std::string::npos ? unified : unified.substr(slash + 1);
  if (namePattern.empty()) return -1;

  Descriptor opened(OpenSearchedFolder(folder));
  DIR* dir = opened.Valid() ? fdopendir(opened.Get()) : nullptr;
  if (dir == nullptr) return -1;
  opened.Release();
  auto search = std::make_unique<PlainSearch>();
  while (const dirent* entry = readdir(dir)) {
    if (PlatformMatchWildcard(entry->d_name, namePattern)) search->names.emplace_back(entry->d_name);
  }
  closedir(dir);
  if (search->names.empty()) return -1;
  std::sort(search->names.begin(), search->names.end(), [](const std::string& a, const std::string& b) {
    const int folded = PlatformStrCompareNoCase(a, b);
    return folded != 0 ? folded < 0 : a < b;
  });
  search->folder = folder;
  FillFound(search->folder, search->names[0], found);
  search->next = 1;
  const uint32_t handle = Searches().Add(std::move(search));
  return handle == 0 ? -1 : static_cast<int>(handle);
}

int PlatformFindNextPlainFile(int search, PlatformFoundFile* found) {
  PlainSearch* record = Searches().Find(static_cast<uint32_t>(search));
  if (record == nullptr || record->next >= record->names.size()) return -1;
  FillFound(record->folder, record->names[record->next], found);
  ++record->next;
  return 0;
}

int PlatformFindPlainClose(int search) { return Searches().Remove(static_cast<uint32_t>(search)) ? 0 : -1; }

PlatformDate PlatformFileTimeToLocalDate(uint64_t fileTime) {
  if (fileTime == 0) return PlatformDate{};
  const int64_t sinceUnix = static_cast<int64_t>(fileTime - FILE_TIME_UNIX_EPOCH);
  int64_t seconds = sinceUnix / 10000000;
  int64_t rest = sinceUnix % 10000000;
  if (rest < 0) {
    rest += 10000000;
    seconds -= 1;
  }
  return LocalDateOf(seconds, static_cast<uint32_t>(rest * 100));
}
