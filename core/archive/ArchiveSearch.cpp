// Wildcard searches through the archive-aware table: inside the archive a
// pattern resolves into, else on disk.
#include <memory>
#include <mutex>
#include <vector>

#include "core/archive/ArchiveFiles.h"
#include "core/archive/ArchiveTable.h"

namespace {

// The folder part and the pattern are each cut to this many bytes.
constexpr size_t ARCHIVE_PATTERN_LIMIT = 1536;

struct ArchiveFind {
  const OpenArchive* archive = nullptr;
  uint64_t folder = ArchiveIndex::ROOT;
  std::string pattern;  // upper case, archive code page
  uint64_t next = 0;
};

struct SearchRecord {
  bool inArchive = false;
  int archiveSlot = -1;
  // This keeps the archive alive while the search is open; archiveSlot and the raw pointer go to
  // DropArchiveReference on close.
  std::shared_ptr<const OpenArchive> archive;
  ArchiveFind find;
  int plainSearch = -1;
};

std::vector<std::unique_ptr<SearchRecord>>& Searches() {
  static auto* searches = new std::vector<std::unique_ptr<SearchRecord>>();
  return *searches;
}

SearchRecord* FindSearch(int search) {
  auto& searches = Searches();
  // Handles are slot index + 1, so 0 and negatives are never valid, and a closed slot holds null.
  if (search <= 0 || static_cast<size_t>(search) > searches.size()) return nullptr;
  return searches[static_cast<size_t>(search) - 1].get();
}

struct Character {
  uint32_t code;
  size_t length;
};

Character CharacterAt(std::string_view text, size_t position, int codePage) {
  int length = 0;
  const uint32_t code = PlatformGetCharCode(text.substr(position), codePage, &length);
  // The length is at least 1, so every scanning loop advances even over bytes the code page cannot
  // decode.
  return {code, static_cast<size_t>(length > 0 ? length : 1)};
}

// "*" runs to the first occurrence of the character after it (no
// backtracking); "?" takes one character.
bool MatchArchiveWildcard(std::string_view name, std::string_view pattern, int codePage) {
  size_t n = 0;
  size_t p = 0;
  for (;;) {
    if (n >= name.size()) {
      // Once the name is used up, the rest of the pattern may only be stars.
      while (p < pattern.size()) {
        const Character c = CharacterAt(pattern, p, codePage);
        if (c.code != '*') return false;
        p += c.length;
      }
      return true;
    }
    if (p >= pattern.size()) return false;
    const Character token = CharacterAt(pattern, p, codePage);
    if (token.code == '*') {
      // A run of stars counts as one, and a trailing star matches the rest of the name.
      while (p < pattern.size() && CharacterAt(pattern, p, codePage).code == '*')
        p += CharacterAt(pattern, p, codePage).length;
      if (p >= pattern.size()) return true;
      const Character wanted = CharacterAt(pattern, p, codePage);
      // The name is consumed up to and including the first character equal to the one after the
      // star. For "A.B.TXT" with "*.TXT" it stops after "A.", then "TXT" meets "B.TXT" and fails;
      // "A.TXT" matches.
      for (;;) {
        if (n >= name.size()) return false;
        const Character c = CharacterAt(name, n, codePage);
        n += c.length;
        if (c.code == wanted.code) break;
      }
      p += wanted.length;
      continue;
    }
    const Character c = CharacterAt(name, n, codePage);
    // "?" takes any one character; other characters must match code for code, case included, which
    // is why both sides are upper case.
    if (token.code != '?' && token.code != c.code) return false;
    n += c.length;
    p += token.length;
  }
}

std::string Dots(int count, int codePage) {
  std::string dots;
  char unit[4];
  // The full stops are encoded in the archive code page so they compare like entry names.
  for (int k = 0; k < count; ++k) dots.append(unit, static_cast<size_t>(PlatformPutCharCode('.', codePage, unit)));
  return dots;
}

// The next candidate from find.next on that matches: entries, then ".", then
// ".." below the root. Fills found and steps past it; false at the end.
bool ArchiveFindNext(ArchiveFind& find, PlatformFoundFile* found) {
  const ArchiveIndex& index = find.archive->index;
  const int codePage = index.CodePage();
  const ArchiveFolderRecord folder = index.Folder(find.folder);
  // The root offers only "."; other folders add "..". A non-root folder of 3 entries has
  // candidates 0 to 4: entries 0 to 2, "." at 3 and ".." at 4.
  const uint64_t candidates = folder.entryCount + (find.folder == ArchiveIndex::ROOT ? 1 : 2);
  for (; find.next < candidates; ++find.next) {
    if (find.next < folder.entryCount) {
      const ArchiveFileEntry entry = index.Entry(ArchiveIndex::EntryOffset(folder, find.next));
      if (!MatchArchiveWildcard(index.UpperName(entry), find.pattern, codePage)) continue;
      // found may be null; the candidate is consumed anyway.
      if (found) {
        *found = PlatformFoundFile{};
        // The stored name, in its original case, is reported in UTF-8; matching used the
        // upper-case copy.
        found->name = PlatformCodePageNameToUtf8(index.StoredName(entry), codePage);
        found->isFolder = entry.IsFolder();
        found->size = static_cast<int64_t>(entry.size);
        found->creationDate = PlatformFileTimeToLocalDate(entry.creationTime);
        found->writeDate = PlatformFileTimeToLocalDate(entry.writeTime);
      }
    } else {
      const int dots = find.next == folder.entryCount ? 1 : 2;
      if (!MatchArchiveWildcard(Dots(dots, codePage), find.pattern, codePage)) continue;
      if (found) {
        *found = PlatformFoundFile{};
        // The reported name is UTF-8, so plain ASCII dots are used here.
        found->name = std::string(static_cast<size_t>(dots), '.');
        found->isFolder = true;
      }
    }
    // Stepping past the match lets the next call resume with the following candidate.
    ++find.next;
    return true;
  }
  return false;
}

// Sets up a search of a path inside an archive; false when its folder part
// names no folder of the archive or nothing matches.
bool ArchiveFindFirst(ArchiveFind& find, const OpenArchive& archive, std::string_view path, PlatformFoundFile* found) {
  const int codePage = archive.index.CodePage();
  size_t split = std::string_view::npos;
  // The split point is the last "\", "/" or ":". "DATA\*.BIN" gives folder part "DATA" and pattern
  // "*.BIN"; a path with none of these searches the root with the whole path as pattern.
  for (size_t position = 0; position < path.size();) {
    const Character c = CharacterAt(path, position, codePage);
    if (c.code == '\\' || c.code == '/' || c.code == ':') split = position;
    position += c.length;
  }
  std::string folderPart(split == std::string_view::npos ? std::string_view() : path.substr(0, split));
  std::string pattern(split == std::string_view::npos ? path
                                                      : path.substr(split + CharacterAt(path, split, codePage).length));
  if (folderPart.size() > ARCHIVE_PATTERN_LIMIT) folderPart.resize(ARCHIVE_PATTERN_LIMIT);
  if (pattern.size() > ARCHIVE_PATTERN_LIMIT) pattern.resize(ARCHIVE_PATTERN_LIMIT);
  // Both parts are upper-cased to meet the upper-case names stored in the index.
  PlatformStrUpper(folderPart, codePage);
  PlatformStrUpper(pattern, codePage);
  find = ArchiveFind{};
  find.archive = &archive;
  // An empty folder part, as from "\*", searches the root.
  if (!folderPart.empty()) {
    const auto folder = archive.index.ChangeFolder(ArchiveIndex::ROOT, folderPart);
    if (!folder) return false;
    find.folder = *folder;
  }
  find.pattern = std::move(pattern);
  // The first match is delivered now; when there is none, the search fails at once.
  return ArchiveFindNext(find, found);
}

}  // namespace

int ArchiveFindFirstFile(const char* pattern, PlatformFoundFile* found) {
  if (pattern == nullptr) return -1;
  std::lock_guard lock(ArchiveLayerLock());
  auto record = std::make_unique<SearchRecord>();
  // A pattern that resolves into an archive is searched there; any other goes to the platform's
  // plain search.
  if (const auto resolved = ResolveArchivePath(pattern)) {
    record->inArchive = true;
    record->archiveSlot = resolved->slot;
    record->archive = resolved->archive;
    if (!ArchiveFindFirst(record->find, *resolved->archive, resolved->inside, found)) {
      // No record will be kept, so the archive reference from the resolution is dropped here.
      DropArchiveReference(resolved->slot, resolved->archive.get());
      return -1;
    }
  } else {
    record->plainSearch = PlatformFindPlainFiles(pattern, found);
    if (record->plainSearch == -1) return -1;
  }
  auto& searches = Searches();
  // The first closed slot is reused, or a new one appended; the returned handle is slot + 1.
  size_t slot = 0;
  while (slot < searches.size() && searches[slot]) ++slot;
  if (slot == searches.size()) searches.emplace_back();
  searches[slot] = std::move(record);
  return static_cast<int>(slot + 1);
}

int ArchiveFindNextFile(int search, PlatformFoundFile* found) {
  SearchRecord* record = nullptr;
  {
    std::lock_guard lock(ArchiveLayerLock());
    // The lock covers only the record lookup; stepping through the search happens after it is
    // released.
    record = FindSearch(search);
  }
  if (record == nullptr) return -1;
  if (!record->inArchive) return PlatformFindNextPlainFile(record->plainSearch, found);
  return ArchiveFindNext(record->find, found) ? 0 : -1;
}

int ArchiveFindClose(int search) {
  std::lock_guard lock(ArchiveLayerLock());
  SearchRecord* record = FindSearch(search);
  if (record == nullptr) return -1;
  if (record->inArchive) {
    DropArchiveReference(record->archiveSlot, record->archive.get());
  } else {
    PlatformFindPlainClose(record->plainSearch);
  }
  // Resetting frees the record with its shared archive pointer and lets a later search reuse the
  // slot; this handle is invalid from here on.
  Searches()[static_cast<size_t>(search) - 1].reset();
  return 0;
}
