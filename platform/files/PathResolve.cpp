// Letter-case-insensitive path resolution, full paths and the current folder.
//
// Game data was written on a file system that ignores letter case, so a path
// given by the data is resolved component by component: the exact name when
// it exists, else the first name of the folder that equals it with A-Z folded.
// Folder listings are cached per folder (device and inode) and revalidated by
// the folder's modification time; our own creates and deletes drop the entry.
#include "platform/files/PathResolve.h"
#include "platform/PlatformFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform_files {

std::string UnifySeparators(std::string_view path) {
  std::string result(path);
  for (char& c : result) {
    if (c == '\\') c = '/';
  }
  return result;
}

std::string FoldName(std::string_view name) {
  std::string result(name);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::string ParentOf(const std::string& path) {
  std::string unified = UnifySeparators(path);
  while (unified.size() > 1 && unified.back() == '/') unified.pop_back();
  const size_t slash = unified.rfind('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return unified.substr(0, slash);
}

namespace {

struct FolderKey {
  dev_t device;
  ino_t inode;
  bool operator<(const FolderKey& other) const {
    return device != other.device ? device < other.device : inode < other.inode;
  }
};

struct FolderListing {
  timespec modified{};
  std::unordered_map<std::string, std::string> byFoldedName;  // folded -> first name in byte order
};

std::mutex gCacheMutex;
std::map<FolderKey, FolderListing> gListings;

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Reads an open folder's names into a listing; the folder is closed.
void ReadListing(DIR* dir, FolderListing& listing) {
  listing.byFoldedName.clear();
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    auto [it, inserted] = listing.byFoldedName.try_emplace(FoldName(name), name);
    if (!inserted && name < it->second) it->second = name;
  }
  closedir(dir);
}

// The name in the folder described by folderStat that equals component with
// letters folded, or ""; openFolder lists the folder when the cache has no
// fresh listing of it (null when it cannot).
template <typename OpenFolder>
std::string FindInListing(const struct stat& folderStat, const std::string& component, OpenFolder openFolder) {
  if (!S_ISDIR(folderStat.st_mode)) return "";
  const FolderKey key{folderStat.st_dev, folderStat.st_ino};
  std::lock_guard lock(gCacheMutex);
  auto it = gListings.find(key);
  if (it == gListings.end() || !SameTime(it->second.modified, folderStat.st_mtim)) {
    DIR* dir = openFolder();
    if (dir == nullptr) return "";
    FolderListing listing;
    ReadListing(dir, listing);
    listing.modified = folderStat.st_mtim;
    it = gListings.insert_or_assign(key, std::move(listing)).first;
  }
  const auto found = it->second.byFoldedName.find(FoldName(component));
  return found == it->second.byFoldedName.end() ? "" : found->second;
}

// The name in folder that equals component with letters folded, or "".
std::string FindFoldedName(const std::string& folder, const std::string& component) {
  const char* name = folder.empty() ? "." : folder.c_str();
  struct stat folderStat {};
  if (stat(name, &folderStat) != 0) return "";
  return FindInListing(folderStat, component, [name] { return opendir(name); });
}

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace

std::vector<std::string> TakeSortedNames(DIR* dir) {
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int folded = PlatformStrCompareNoCase(a, b);
    return folded != 0 ? folded < 0 : a < b;
  });
  return names;
}

std::string FindFoldedNameAt(int folder, const std::string& component) {
  struct stat folderStat {};
  if (fstat(folder, &folderStat) != 0) return "";
  return FindInListing(folderStat, component, [folder]() -> DIR* {
    const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing < 0 ? nullptr : fdopendir(listing);
    if (dir == nullptr && listing >= 0) close(listing);
    return dir;
  });
}

namespace {

void ForgetListing(const struct stat& folderStat) {
  std::lock_guard lock(gCacheMutex);
  gListings.erase(FolderKey{folderStat.st_dev, folderStat.st_ino});
}

}  // namespace

void ForgetParentListing(const std::string& path) {
  const std::string parent = ParentOf(path);
  struct stat folderStat {};
  if (stat(parent.empty() ? "." : parent.c_str(), &folderStat) == 0) ForgetListing(folderStat);
}

void ForgetListingOf(int folder) {
  struct stat folderStat {};
  if (fstat(folder, &folderStat) == 0) ForgetListing(folderStat);
}

}  // namespace platform_files

using namespace platform_files;

namespace {

// Resolves a path with "/" separators and no trailing separator: the parent
// first, then the last component in it. knownMissing: the caller has just
// seen that the path does not exist as written.
std::string ResolveUnified(const std::string& path, bool knownMissing = false) {
  if (path.empty() || path == "/" || (!knownMissing && Exists(path))) return path;
  size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  const size_t slash = path.rfind('/', end - 1);
  const std::string name =
      path.substr(slash == std::string::npos ? 0 : slash + 1, end - (slash == std::string::npos ? 0 : slash + 1));
  std::string parent;
  bool parentChanged = false;
  if (slash != std::string::npos) {
    size_t parentEnd = slash;
    while (parentEnd > 0 && path[parentEnd - 1] == '/') --parentEnd;
    const std::string written = path.substr(0, parentEnd);
    parent = parentEnd == 0 ? "/" : ResolveUnified(written);
    parentChanged = parentEnd != 0 && parent != written;
  }
  const std::string joined = Join(parent, name);
  // Under an unchanged parent the joined path is the one found missing above.
  if (name == "." || name == ".." || (parentChanged && Exists(joined))) return joined;
  const std::string folded = FindFoldedName(parent, name);
  return folded.empty() ? joined : Join(parent, folded);
}

}  // namespace

std::string PlatformFoldName(std::string_view name) { return platform_files::FoldName(name); }

std::string PlatformResolvePath(const std::string& path) {
  std::string unified = UnifySeparators(path);
  if (unified.empty() || Exists(unified)) return unified;
  const bool trailingSlash = unified.back() == '/';
  while (unified.size() > 1 && unified.back() == '/') unified.pop_back();
  std::string resolved = ResolveUnified(unified, !trailingSlash);
  if (trailingSlash && resolved.back() != '/') resolved += '/';
  return resolved;
}

std::string PlatformGetFullPath(const std::string& path) {
  std::string unified = UnifySeparators(path);
  if (unified.empty() || unified.front() != '/') {
    const std::string folder = PlatformGetCurrentDirectory();
    unified = folder + (folder.empty() || folder.back() != '/' ? "/" : "") + unified;
  }
  const bool trailingSlash = unified.back() == '/';
  std::vector<std::string_view> kept;
  std::string_view rest(unified);
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view component = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(component);
  }
  std::string result;
  for (const std::string_view component : kept) {
    result += '/';
    result += component;
  }
  if (result.empty() || trailingSlash) result += '/';
  return result;
}

int PlatformSetCurrentDirectory(const std::string& path) {
  return chdir(PlatformResolvePath(path).c_str()) == 0 ? 0 : -1;
}

std::string PlatformGetCurrentDirectory() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return ".";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}
