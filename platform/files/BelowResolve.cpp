// The walk below a folder: a step is one path component on its way to being
// resolved; a link's target becomes steps of its own in the link's place,
// each remembering the component of the caller's path it came from (its
// origin), so that a link leading out is named as the caller spelled it.
#include "platform/files/BelowResolve.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>

#include "platform/PlatformFile.h"
#include "platform/files/PathResolve.h"

namespace platform_files {

namespace {

// The kernel asks for a retry when a folder was renamed while it resolved
// "..": taken a few times before the walk does the work.
constexpr int BELOW_KERNEL_RETRIES = 4;

struct Step {
  std::string name;
  size_t origin;
};

// The entry of the folder that is name itself or, when there is none, the
// first in byte order that equals it with A-Z folded; name when none does.
// seen receives the entry (st_mode 0 when there is none).
std::string MatchCase(int folder, const std::string& name, struct stat& seen) {
  seen = {};
  if (fstatat(folder, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) == 0) return name;
  seen = {};
  const std::string match = FindFoldedNameAt(folder, name);
  if (match.empty()) return name;
  if (fstatat(folder, match.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0) seen = {};
  return match;
}

// The target of the link folder/name; false when the entry is no link.
bool ReadLinkAt(int folder, const std::string& name, std::string& target) {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t got = readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
    if (got < 0) return false;
    if (static_cast<size_t>(got) < buffer.size()) {
      target.assign(buffer.data(), static_cast<size_t>(got));
      return true;
    }
    if (buffer.size() >= PATH_MAX) return false;
    buffer.resize(buffer.size() * 2);
  }
}

// parts[0] to parts[count - 1] joined by "/".
std::string JoinFirst(const std::vector<std::string>& parts, size_t count) {
  std::string joined;
  for (size_t i = 0; i < count && i < parts.size(); ++i) joined += (i == 0 ? "" : "/") + parts[i];
  return joined;
}

// Puts a link's target in its place at the front of the pending steps: its
// components in order, "." and ".." kept for the walk to apply.
void PushTarget(std::deque<Step>& pending, const std::string& target, size_t origin) {
  const std::string unified = UnifySeparators(target);
  std::vector<Step> steps;
  size_t start = 0;
  while (start <= unified.size()) {
    size_t end = unified.find('/', start);
    if (end == std::string::npos) end = unified.size();
    if (end > start) steps.push_back({unified.substr(start, end - start), origin});
    start = end + 1;
  }
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) pending.push_front(*step);
}

// The components of a path with empty and "." ones dropped; ".." kept.
std::vector<std::string> ComponentsOf(const std::string& path) {
  std::deque<Step> steps;
  PushTarget(steps, path, 0);
  std::vector<std::string> components;
  for (Step& step : steps) {
    if (step.name != ".") components.push_back(std::move(step.name));
  }
  return components;
}

// The part of an absolute link target below rootPath, which it names through
// the root's path as given or through its real path; "." for the root
// itself. False when the target names no place below the root that way.
bool TakeTargetBelowRoot(const std::string& rootPath, const std::string& target, std::string& below) {
  const std::vector<std::string> components = ComponentsOf(target);
  const std::string fullRoot = PlatformGetFullPath(rootPath);
  for (const std::string& spelling : {fullRoot, PlatformGetRealPath(fullRoot)}) {
    const std::vector<std::string> rootComponents = ComponentsOf(spelling);
    if (spelling.empty() || rootComponents.size() > components.size() ||
        !std::equal(rootComponents.begin(), rootComponents.end(), components.begin())) {
      continue;
    }
    below = ".";
    for (size_t i = rootComponents.size(); i < components.size(); ++i) below += "/" + components[i];
    return true;
  }
  return false;
}

// The walk one component at a time from root (whose path is rootPath);
// outsideLink (when given) receives the caller's spelling of a link that
// leads out.
int WalkBelow(const std::string& rootPath, int root, const std::vector<std::string>& parts, LastStep last,
              std::string& leaf, struct stat& seen, std::string* outsideLink) {
  std::deque<Step> pending;
  for (size_t i = 0; i < parts.size(); ++i) pending.push_back({parts[i], i});
  std::vector<Descriptor> folders;
  folders.emplace_back(fcntl(root, F_DUPFD_CLOEXEC, 0));
  if (!folders.back().Valid()) return -1;
  const auto leadsOut = [&](size_t origin) {
    if (outsideLink != nullptr) *outsideLink = JoinFirst(parts, origin + 1);
    errno = EXDEV;
    return -1;
  };
  int links = 0;
  while (!pending.empty()) {
    const Step step = std::move(pending.front());
    pending.pop_front();
    const bool isLast = pending.empty();
    if (step.name == "..") {
      if (folders.size() == 1) return leadsOut(step.origin);
      folders.pop_back();
    }
    if (step.name == "." || step.name == "..") {
      if (!isLast) continue;
      leaf = ".";
      if (fstatat(folders.back().Get(), ".", &seen, 0) != 0) return -1;
      break;
    }
    const int at = folders.back().Get();
    const std::string name = MatchCase(at, step.name, seen);
    std::string target;
    if (S_ISLNK(seen.st_mode) && (!isLast || last == LastStep::LINK_FOLLOWED) && ReadLinkAt(at, name, target)) {
      if (++links > BELOW_LINK_LIMIT) {
        errno = ELOOP;
        return -1;
      }
      if (target.empty()) return leadsOut(step.origin);
      if (target.front() == '/') {
        // A target named from the system's root goes on from the root's own
        // descriptor, never from the path it was named by.
        std::string below;
        if (!TakeTargetBelowRoot(rootPath, target, below)) return leadsOut(step.origin);
        folders.resize(1);
        target = below;
      }
      PushTarget(pending, target, step.origin);
      continue;
    }
    if (isLast) {
      leaf = name;
      break;
    }
    const int next = openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      // A link put there since it was looked at: resolved as one.
      if (errno != ELOOP || ++links > BELOW_LINK_LIMIT) return -1;
      pending.push_front(step);
      continue;
    }
    folders.emplace_back(next);
  }
  return folders.back().Release();
}

// The folders of parts (all but the last) in one call beneath root, links
// followed while they stay there; -1 with the kernel's errno (ENOENT also
// for a name that differs in letter case, ENOSYS without the call).
int OpenFoldersAtOnce(int root, const std::vector<std::string>& parts) {
  const std::string folders = JoinFirst(parts, parts.size() - 1);
  if (folders.empty()) return fcntl(root, F_DUPFD_CLOEXEC, 0);
  open_how how{};
  how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH;
  for (int attempt = 0;; ++attempt) {
    const long opened = syscall(SYS_openat2, root, folders.c_str(), &how, sizeof how);
    if (opened >= 0 || errno != EAGAIN || attempt == BELOW_KERNEL_RETRIES) return static_cast<int>(opened);
  }
}

int OpenRoot(const std::string& root) {
  return open(root.empty() ? "." : root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

void Descriptor::Reset(int descriptor) {
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = descriptor;
}

bool SplitComponents(const std::string& relative, std::vector<std::string>& parts) {
  const std::string unified = UnifySeparators(relative);
  size_t start = 0;
  while (start <= unified.size()) {
    size_t end = unified.find('/', start);
    if (end == std::string::npos) end = unified.size();
    const std::string part = unified.substr(start, end - start);
    if (part == "..") return false;
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  return true;
}

int OpenParentBelow(const std::string& root, const std::string& relative, LastStep last, std::string& leaf,
                    struct stat& seen) {
  std::vector<std::string> parts;
  if (!SplitComponents(relative, parts)) {
    errno = EXDEV;
    return -1;
  }
  if (parts.empty()) {
    errno = EISDIR;
    return -1;
  }
  const Descriptor rootFolder(OpenRoot(root));
  if (!rootFolder.Valid()) return -1;
  Descriptor folder(OpenFoldersAtOnce(rootFolder.Get(), parts));
  if (folder.Valid()) {
    leaf = MatchCase(folder.Get(), parts.back(), seen);
    // A link in the last place that is to be followed is left to the walk.
    if (last == LastStep::LINK_KEPT || !S_ISLNK(seen.st_mode)) return folder.Release();
  } else if (errno == ELOOP) {
    return -1;
  }
  // The kernel refuses every target named from the system's root (EXDEV):
  // the walk follows those that lie below root.
  return WalkBelow(root, rootFolder.Get(), parts, last, leaf, seen, nullptr);
}

int OpenFolderBelow(const std::string& root, const std::string& relative) {
  std::vector<std::string> parts;
  if (!SplitComponents(relative, parts)) {
    errno = EXDEV;
    return -1;
  }
  if (parts.empty()) return OpenRoot(root);
  std::string leaf;
  struct stat seen {};
  const Descriptor folder(OpenParentBelow(root, relative, LastStep::LINK_FOLLOWED, leaf, seen));
  if (!folder.Valid()) return -1;
  if (!S_ISDIR(seen.st_mode)) {
    errno = ENOTDIR;
    return -1;
  }
  return openat(folder.Get(), leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

std::string FindLinkLeadingOutside(const std::string& root, const std::string& relative) {
  std::vector<std::string> parts;
  if (!SplitComponents(relative, parts) || parts.empty()) return "";
  const Descriptor rootFolder(OpenRoot(root));
  if (!rootFolder.Valid()) return "";
  std::string leaf;
  struct stat seen {};
  std::string outsideLink;
  const Descriptor folder(WalkBelow(root, rootFolder.Get(), parts, LastStep::LINK_FOLLOWED, leaf, seen, &outsideLink));
  return outsideLink;
}

}  // namespace platform_files
