// The opened archives, the layer's settings and path resolution.
//
// Archives are keyed by their full path in upper case; the disk is opened by
// the path as given (resolved for letter case by the plain-file side). An
// archive stays open after its last file closes, until a sweep.
#include "core/archive/ArchiveTable.h"

#include <memory>
#include <optional>
#include <vector>

#include "core/archive/ArchiveLayer.h"
#include "core/archive/BuiltInKeys.h"

namespace {

// SetArchiveExtension stores an extension longer than this as empty, so the default is used
// instead.
constexpr size_t ARCHIVE_EXTENSION_LIMIT = 63;
// ResolveArchivePath refuses any full path longer than this.
constexpr size_t ARCHIVE_FULL_PATH_LIMIT = 3072;
// After conversion to the archive's code page, the path inside an archive is cut to this many
// bytes.
constexpr size_t ARCHIVE_INSIDE_PATH_LIMIT = 1536;
// Used whenever no extension is set. ResolveArchivePath puts a "." before it when it builds
// candidate archive names.
constexpr const char* ARCHIVE_DEFAULT_EXTENSION = "DXA";

// A slot is empty while archive is null. Once references reaches zero, the next sweep closes the
// slot and its index may be reused for another archive.
struct ArchiveSlot {
  int references = 0;
  std::shared_ptr<const OpenArchive> archive;
  std::string key;  // full path, upper case
};

// Remembers the archive that resolved the last path, so later paths under the same folder prefix
// skip the folder walk. slot is -1 once that slot has been closed; AcquireArchive then finds or
// reopens the archive by path.
struct LastArchive {
  std::string prefixKey;  // upper-case folder prefix it stands for
  std::string path;       // the archive file
  int slot = -1;
};

struct ArchiveLayerState {
  PlatformCriticalSection lock;
  std::string extension;
  // Unset means the built-in default key string. A set but empty string is kept as set and is used
  // as it stands.
  std::optional<std::string> keyString;
  int priority = 0;
  std::string searchRootKey;  // full path, upper case, ending in "/"; empty: none
  bool initialised = false;
  // Grows as archives open, up to ARCHIVE_TABLE_SLOTS.
  std::vector<ArchiveSlot> slots;
  // Counts filled slots: AcquireArchive raises it and CloseSlot lowers it.
  int openedCount = 0;
  std::optional<LastArchive> last;
};

ArchiveLayerState& State() {
  static ArchiveLayerState* state = new ArchiveLayerState();  // lives to the process's end: files may close late
  return *state;
}

std::string UpperPath(std::string path) {
  PlatformStrUpper(path);
  return path;
}

// Forgets last's slot if it is this one, so a later resolution cannot reuse an index that may by
// then hold another archive. Resetting the pointer ends only the table's share; open files and
// searches holding a ResolvedArchivePath keep the archive alive.
void CloseSlot(ArchiveSlot& slot) {
  ArchiveLayerState& state = State();
  if (state.last && state.last->slot >= 0 && &state.slots[static_cast<size_t>(state.last->slot)] == &slot)
    state.last->slot = -1;
  slot.archive.reset();
  slot.key.clear();
  slot.references = 0;
  --state.openedCount;
}

// Finds or opens an archive; the slot with one more reference, or -1.
int AcquireArchive(const std::string& path, int hint, bool intoMemory) {
  ArchiveLayerState& state = State();
  const std::string key = UpperPath(path);
  if (hint >= 0 && static_cast<size_t>(hint) < state.slots.size() && state.slots[static_cast<size_t>(hint)].archive &&
      state.slots[static_cast<size_t>(hint)].key == key) {
    ++state.slots[static_cast<size_t>(hint)].references;
    return hint;
  }
  int lastFree = -1;
  const int used = static_cast<int>(state.slots.size());
  for (int i = 0; i < used; ++i) {
    ArchiveSlot& slot = state.slots[static_cast<size_t>(i)];
    if (!slot.archive) {
      lastFree = i;
      continue;
    }
    if (PlatformStrCompareNoCase(slot.key, key) == 0) {
      ++slot.references;
      return i;
    }
  }
  // A sweep happens only when the table is at ARCHIVE_TABLE_SLOTS with no empty slot. It frees
  // slots that have no references.
  if (lastFree < 0 && used == ARCHIVE_TABLE_SLOTS) {
    SweepArchives(false);
    for (int i = 0; i < used && lastFree < 0; ++i) {
      if (!state.slots[static_cast<size_t>(i)].archive) lastFree = i;
    }
    if (lastFree < 0) return -1;
  }
  // Read at open time, so a later SetArchiveKeyString affects only archives opened after it.
  const std::string keyString = ArchiveKeyStringInUse();
  std::unique_ptr<OpenArchive> archive =
      intoMemory ? OpenArchiveIntoMemory(path, keyString) : OpenArchiveFromFile(path, keyString);
  if (!archive) return -1;
  if (lastFree < 0) {
    lastFree = used;
    state.slots.emplace_back();
  }
  ArchiveSlot& slot = state.slots[static_cast<size_t>(lastFree)];
  slot.archive = std::move(archive);
  slot.key = key;
  slot.references = 1;
  ++state.openedCount;
  return lastFree;
}

void InitialiseOnce() {
  ArchiveLayerState& state = State();
  if (state.initialised) return;
  state.initialised = true;
  SweepArchives(false);
}

}  // namespace

// Every setter takes the lock through here, so the first lock use also runs the one-time set-up.
PlatformCriticalSection& ArchiveLayerLock() {
  InitialiseOnce();
  return State().lock;
}

std::string ArchiveExtensionInUse() {
  const std::string& extension = State().extension;
  return extension.empty() ? ARCHIVE_DEFAULT_EXTENSION : extension;
}

std::string ArchiveKeyStringInUse() {
  const auto& keyString = State().keyString;
  return keyString ? *keyString : std::string(ArchiveDefaultKeyString());
}

int ArchivePriority() { return State().priority; }

void SetArchiveExtension(std::string_view extension) {
  std::lock_guard lock(ArchiveLayerLock());
  State().extension = extension.size() > ARCHIVE_EXTENSION_LIMIT ? std::string() : std::string(extension);
}

// A null pointer brings back the default key. Any other string is cut to ARCHIVE_KEY_STRING_LIMIT
// bytes.
void SetArchiveKeyString(const char* keyString) {
  std::lock_guard lock(ArchiveLayerLock());
  if (keyString == nullptr) {
    State().keyString.reset();
    return;
  }
  std::string_view key(keyString);
  State().keyString = std::string(key.substr(0, ARCHIVE_KEY_STRING_LIMIT));
}

void SetArchivePriority(int priority) { State().priority = priority; }

// The trailing '/' makes the prefix test in ResolveArchivePath match whole folder names only. For
// example, "c:/game" is stored as "C:/GAME/". An empty folder clears the root.
void SetArchiveSearchRoot(const std::string& folder) {
  std::lock_guard lock(ArchiveLayerLock());
  std::string key = folder.empty() ? std::string() : UpperPath(PlatformGetFullPath(folder));
  if (!key.empty() && key.back() != '/') key += '/';
  State().searchRootKey = std::move(key);
}

std::optional<ResolvedArchivePath> ResolveArchivePath(const std::string& path) {
  ArchiveLayerState& state = State();
  const std::string full = PlatformGetFullPath(path);
  if (full.size() > ARCHIVE_FULL_PATH_LIMIT) return std::nullopt;
  const std::string upper = UpperPath(full);
  std::optional<ResolvedArchivePath> resolved;

  // The '/' test right after the prefix stops "/GAME/DATA2/X" from matching a remembered
  // "/GAME/DATA". The stored slot is passed as the hint, so the table scan runs only if that slot
  // was swept.
  if (state.last && upper.size() > state.last->prefixKey.size() &&
      upper.compare(0, state.last->prefixKey.size(), state.last->prefixKey) == 0 &&
      upper[state.last->prefixKey.size()] == '/') {
    const int slot = AcquireArchive(state.last->path, state.last->slot, false);
    if (slot < 0) return std::nullopt;
    state.last->slot = slot;
    resolved = ResolvedArchivePath{slot, state.slots[static_cast<size_t>(slot)].archive,
                                   upper.substr(state.last->prefixKey.size() + 1)};
  } else {
    // Built by appending: GCC 12 warns falsely on "." + string in a release build.
    std::string extension = ".";
    extension += ArchiveExtensionInUse();
    // Below the search root the walk starts at the root's first sub-folder.
    const std::string& root = state.searchRootKey;
    // For example, with root "/GAME/" and path "/game/data/img/a.png", the walk starts at 6 and
    // the first candidate is "/game/data.DXA". The inside path is then "IMG/A.PNG", upper case.
    size_t position = !root.empty() && upper.starts_with(root) ? root.size() : 0;
    for (;;) {
      const size_t start = position;
      if (position == 0 && !full.empty()) ++position;  // the first character, even a separator
      while (position < full.size() && full[position] != '/') ++position;
      // The walk ends with no archive when no '/' is left, so the file's own name is never tried.
      // It also ends on an empty folder name such as "//".
      if (position >= full.size() || position == start) return std::nullopt;
      // Built from the path as given, not the upper-case key, because the disk is opened by that
      // path.
      const std::string candidate = full.substr(0, position) + extension;
      const int slot = AcquireArchive(candidate, -1, false);
      if (slot >= 0) {
        state.last = LastArchive{upper.substr(0, position), candidate, slot};
        resolved =
            ResolvedArchivePath{slot, state.slots[static_cast<size_t>(slot)].archive, upper.substr(position + 1)};
        break;
      }
      // Steps over the '/' so the next candidate takes one more folder.
      ++position;
    }
  }
  // resolved is always set here: the walk either returns or breaks only after setting it.
  const int codePage = resolved->archive->index.CodePage();
  resolved->inside = PlatformUtf8NameToCodePage(resolved->inside, codePage);
  if (resolved->inside.size() > ARCHIVE_INSIDE_PATH_LIMIT) resolved->inside.resize(ARCHIVE_INSIDE_PATH_LIMIT);
  return resolved;
}

// The pointer compare makes a drop for a swept slot that now holds another archive do nothing. The
// count never goes below zero.
void DropArchiveReference(int slot, const OpenArchive* archive) {
  if (slot < 0 || static_cast<size_t>(slot) >= State().slots.size()) return;
  ArchiveSlot& entry = State().slots[static_cast<size_t>(slot)];
  if (entry.archive.get() == archive && entry.references > 0) --entry.references;
}

// Slots are emptied, never removed, so indices held by callers stay in range.
void SweepArchives(bool all) {
  for (ArchiveSlot& slot : State().slots) {
    if (slot.archive && (all || slot.references <= 0)) CloseSlot(slot);
  }
}

// Clearing last makes the next resolution walk the folders again.
void EndArchiveLayer() {
  std::lock_guard lock(ArchiveLayerLock());
  SweepArchives(true);
  State().last.reset();
}

// Holds one reference so sweeps leave the archive open. If the archive is already open from its
// file, that slot gains the reference and the archive stays file-backed.
int PreloadArchive(const std::string& path) {
  std::lock_guard lock(ArchiveLayerLock());
  return AcquireArchive(PlatformGetFullPath(path), -1, true) >= 0 ? 0 : -1;
}

// Drops one reference and sweeps, which also closes every other unreferenced archive. It returns 0
// whether or not the archive was found.
int ReleasePreloadedArchive(const std::string& path) {
  std::lock_guard lock(ArchiveLayerLock());
  const std::string key = UpperPath(PlatformGetFullPath(path));
  for (ArchiveSlot& slot : State().slots) {
    if (slot.archive && slot.key == key) {
      if (slot.references > 0) --slot.references;
      SweepArchives(false);
      break;
    }
  }
  return 0;
}
