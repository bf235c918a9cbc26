// Checking and walking a decoded archive index.
#include "core/archive/ArchiveIndex.h"

#include <cstring>
#include <deque>
#include <unordered_set>

#include "platform/PlatformFile.h"

namespace {

bool IsSeparator(uint32_t code) { return code == '\\' || code == '/'; }

// The components of a path, split at every "\" or "/" character.
std::vector<std::string_view> SplitComponents(std::string_view path, int codePage) {
  // There is always at least one component. "a\b" gives "a" and "b", "\a" gives an empty component
  // then "a", and a trailing separator leaves an empty last component.
  std::vector<std::string_view> components;
  size_t start = 0;
  size_t position = 0;
  while (position < path.size()) {
    int length = 0;
    // The path is decoded character by character, so a byte inside a multi-byte character is never
    // taken for a separator.
    const uint32_t code = PlatformGetCharCode(path.substr(position), codePage, &length);
    // A character the code page cannot decode ends the scan; everything from the last separator on
    // becomes the final component.
    if (length <= 0) break;
    if (IsSeparator(code)) {
      components.push_back(path.substr(start, position - start));
      start = position + static_cast<size_t>(length);
    }
    position += static_cast<size_t>(length);
  }
  components.push_back(path.substr(start));
  return components;
}

// Whether a component is the given run of full stops ("." or "..").
bool IsDots(std::string_view component, int codePage, int dots) {
  size_t position = 0;
  for (int k = 0; k < dots; ++k) {
    int length = 0;
    // Each of the dots characters must decode as a full stop and nothing may follow them, so ".."
    // fails the one-dot test.
    if (PlatformGetCharCode(component.substr(position), codePage, &length) != '.' || length <= 0) return false;
    position += static_cast<size_t>(length);
  }
  return position == component.size();
}

// True when a + b would exceed 2^64 - 1.
bool AddWouldOverflow(uint64_t a, uint64_t b) { return a > ARCHIVE_NONE - b; }

}  // namespace

// Only a to z are folded, with the capital re-encoded in the code page; every other character,
// multi-byte ones included, is copied byte for byte.
ArchiveLookupName MakeNameRecord(std::string_view path, int codePage, size_t* consumed) {
  ArchiveLookupName name;
  std::string upper;
  size_t position = 0;
  while (position < path.size()) {
    int length = 0;
    const uint32_t code = PlatformGetCharCode(path.substr(position), codePage, &length);
    if (length <= 0 || IsSeparator(code)) break;
    if (code >= 'a' && code <= 'z') {
      char folded[4];
      const int written = PlatformPutCharCode(code - 'a' + 'A', codePage, folded);
      upper.append(folded, static_cast<size_t>(written));
    } else {
      upper.append(path.substr(position, static_cast<size_t>(length)));
    }
    position += static_cast<size_t>(length);
  }
  // consumed is set even for a component too long to look up, so callers can still step past it.
  if (consumed) *consumed = position;
  // Over 1,024 bytes the record stays invalid and matches nothing.
  if (upper.size() > ARCHIVE_COMPONENT_LIMIT) return name;
  uint32_t sum = 0;
  for (const char c : upper) sum += static_cast<unsigned char>(c);
  // The count is one word more than the length fills: "ABC" needs 1 word and "ABCD" needs 2. So
  // the padded copy always ends in at least one zero byte.
  name.wordCount = static_cast<uint16_t>(upper.size() / 4 + 1);
  // The sum wraps at 65,536 to fit the record's 2-byte field.
  name.byteSum = static_cast<uint16_t>(sum & 0xFFFF);
  upper.resize(static_cast<size_t>(name.wordCount) * 4, '\0');
  name.upper = std::move(upper);
  name.valid = true;
  return name;
}

bool ArchiveIndex::Load(ArchiveBytes bytes, const ArchiveHeader& header, uint64_t archiveSize) {
  // The members are set before any check, so they hold the rejected index when Load returns false.
  bytes_ = std::move(bytes);
  codePage_ = ArchiveCodePageInForce(header.codePage);
  unitSize_ = PlatformCodeUnitSize(codePage_);
  fileTable_ = header.fileTableOffset;
  folderTable_ = header.folderTableOffset;
  const uint64_t size = bytes_.size();
  // The decoded index must have exactly the declared size, and both tables must start inside it.
  // The folder table must also hold at least the root record at offset 0.
  if (size != header.indexSize || fileTable_ > size || folderTable_ > size ||
      size - folderTable_ < ARCHIVE_FOLDER_SIZE) {
    return false;
  }
  return CheckTree(header, archiveSize);
}

bool ArchiveIndex::NameRecordFits(uint64_t nameOffset) const {
  const uint64_t size = bytes_.size();
  // A name record is a 2-byte word count and a 2-byte byte sum, then an upper-case copy and a
  // stored copy of words * 4 bytes each. Dividing instead of multiplying keeps huge counts from
  // overflowing the test.
  if (nameOffset > size || size - nameOffset < 4) return false;
  const uint64_t words = ReadLittleEndian(bytes_.data() + nameOffset, 2);
  return words > 0 && (size - nameOffset - 4) / 8 >= words;
}

bool ArchiveIndex::CheckTree(const ArchiveHeader& header, uint64_t archiveSize) {
  const uint64_t fileTableSize = bytes_.size() - fileTable_;
  const uint64_t folderTableSize = bytes_.size() - folderTable_;
  // Entries are tracked by byte offset into the file table, so one entry listed through two
  // different folders is still caught.
  std::vector<bool> entrySeen(fileTableSize, false);
  std::unordered_set<uint64_t> foldersSeen{ROOT};
  // The walk is breadth-first from the root. foldersSeen admits each folder to the queue at most
  // once, so the walk ends.
  std::deque<uint64_t> pending{ROOT};
  while (!pending.empty()) {
    const uint64_t folderOffset = pending.front();
    pending.pop_front();
    const ArchiveFolderRecord folder = Folder(folderOffset);
    // The root has no own entry to check. Every other folder's own entry is read later for its
    // name in key strings.
    if (folderOffset != ROOT) {
      if (folder.ownEntry > fileTableSize || fileTableSize - folder.ownEntry < ARCHIVE_ENTRY_SIZE) return false;
      if (!NameRecordFits(Entry(folder.ownEntry).nameOffset)) return false;
    }
    // Dividing keeps entryCount * 72 from wrapping.
    if (folder.firstEntry > fileTableSize ||
        (fileTableSize - folder.firstEntry) / ARCHIVE_ENTRY_SIZE < folder.entryCount) {
      return false;
    }
    for (uint64_t i = 0; i < folder.entryCount; ++i) {
      const uint64_t entryOffset = EntryOffset(folder, i);
      if (entrySeen[entryOffset]) return false;  // an entry listed by two folders (or twice)
      entrySeen[entryOffset] = true;
      const ArchiveFileEntry entry = Entry(entryOffset);
      if (!NameRecordFits(entry.nameOffset)) return false;
      if (entry.IsFolder()) {
        const uint64_t child = entry.dataOffset;
        if (child > folderTableSize || folderTableSize - child < ARCHIVE_FOLDER_SIZE) return false;
        if (!foldersSeen.insert(child).second) return false;  // a cycle, or a folder listed twice
        // Each child must point back to the folder that lists it. Since each folder is reached
        // once, following parents from any folder ends at the root, which BuildFileKeyString
        // relies on.
        if (Folder(child).parent != folderOffset) return false;
        pending.push_back(child);
        continue;
      }
      // For a file, the LZ test means a size of 2,732,000 needs an lzSize of at least 9 + 1,000 =
      // 1,009.
      ArchiveStoredForm form;
      if (!DescribeStoredForm(entry, header.huffmanSpan, form)) return false;
      if (AddWouldOverflow(header.dataStart, entry.dataOffset)) return false;
      const uint64_t start = header.dataStart + entry.dataOffset;
      // The stored bytes must lie wholly within the archive file.
      if (start > archiveSize || archiveSize - start < form.storedSize) return false;
      // Decoded sizes no coded block of these lengths can reach mark damage
      // (and would make the reader allocate without bound).
      if (form.lz && (entry.lzSize < ARCHIVE_LZ_HEADER_SIZE ||
                      (entry.lzSize - ARCHIVE_LZ_HEADER_SIZE) < entry.size / ARCHIVE_LZ_MAX_EXPANSION)) {
        return false;
      }
      // At least one coded byte is needed per eight decoded bytes: a Huffman output of 4,096 bytes
      // needs a huffmanSize of at least 512.
      if (form.huffman && entry.huffmanSize < form.huffmanOutput / 8) return false;
    }
  }
  return true;
}

ArchiveFolderRecord ArchiveIndex::Folder(uint64_t folderOffset) const {
  return ParseArchiveFolderRecord(bytes_.data() + folderTable_ + folderOffset);
}

ArchiveFileEntry ArchiveIndex::Entry(uint64_t entryOffset) const {
  return ParseArchiveFileEntry(bytes_.data() + fileTable_ + entryOffset);
}

std::string_view ArchiveIndex::NameCopy(const ArchiveFileEntry& entry, bool stored) const {
  // The word count comes from the record header. The upper copy starts 4 bytes in, and the stored
  // copy starts words * 4 bytes after it.
  const uint64_t words = ReadLittleEndian(bytes_.data() + entry.nameOffset, 2);
  const auto* start = reinterpret_cast<const char*>(bytes_.data() + entry.nameOffset + 4 + (stored ? words * 4 : 0));
  const size_t capacity = static_cast<size_t>(words * 4);
  const auto unit = static_cast<size_t>(unitSize_);
  size_t length = 0;
  // The scan goes unitSize_ bytes at a time. It stops at the first all-zero unit or after words *
  // 4 bytes, whichever comes first.
  while (length + unit <= capacity) {
    bool zero = true;
    for (size_t k = 0; k < unit; ++k) zero = zero && start[length + k] == 0;
    if (zero) break;
    length += unit;
  }
  return std::string_view(start, length);
}

std::string_view ArchiveIndex::UpperName(const ArchiveFileEntry& entry) const { return NameCopy(entry, false); }

std::string_view ArchiveIndex::StoredName(const ArchiveFileEntry& entry) const { return NameCopy(entry, true); }

bool ArchiveIndex::NameMatches(const ArchiveFileEntry& entry, const ArchiveLookupName& name) const {
  // The header fields are compared first. memcmp then covers the whole padded copy, wordCount * 4
  // bytes, which NameRecordFits showed lies inside the index once the counts agree.
  if (!name.valid) return false;
  const uint8_t* record = bytes_.data() + entry.nameOffset;
  return ReadLittleEndian(record, 2) == name.wordCount && ReadLittleEndian(record + 2, 2) == name.byteSum &&
         std::memcmp(record + 4, name.upper.data(), name.upper.size()) == 0;
}

std::optional<uint64_t> ArchiveIndex::EnterChildFolder(uint64_t folderOffset, const ArchiveLookupName& name) const {
  const ArchiveFolderRecord folder = Folder(folderOffset);
  // The scan is linear and returns the first folder entry whose name matches; file entries with
  // that name are passed over.
  for (uint64_t i = 0; i < folder.entryCount; ++i) {
    const ArchiveFileEntry entry = Entry(EntryOffset(folder, i));
    if (entry.IsFolder() && NameMatches(entry, name)) return entry.dataOffset;
  }
  return std::nullopt;
}

std::optional<uint64_t> ArchiveIndex::ChangeFolder(uint64_t folderOffset, std::string_view path) const {
  const std::vector<std::string_view> components = SplitComponents(path, codePage_);
  // A path without separators may be "." or ".."; any other single name is looked up among the
  // children.
  if (components.size() == 1) {
    if (IsDots(path, codePage_, 1)) return folderOffset;
    if (IsDots(path, codePage_, 2)) {
      // ".." at the root has no target, so the walk fails rather than staying put.
      if (folderOffset == ROOT) return std::nullopt;
      return Folder(folderOffset).parent;
    }
    return EnterChildFolder(folderOffset, MakeNameRecord(path, codePage_));
  }
  uint64_t current = folderOffset;
  for (size_t i = 0; i < components.size(); ++i) {
    const bool last = i + 1 == components.size();
    // An empty component before a separator restarts from the root, as in "\A\B" or "A\\B". An
    // empty last component, from a trailing separator, is skipped, so "A\" names A.
    if (components[i].empty()) {
      if (!last) current = ROOT;
      continue;
    }
    const auto child = EnterChildFolder(current, MakeNameRecord(components[i], codePage_));
    if (!child) return std::nullopt;
    current = *child;
  }
  return current;
}

std::optional<ArchiveFileEntry> ArchiveIndex::FindEntry(std::string_view path, uint64_t* folderOut) const {
  const std::vector<std::string_view> components = SplitComponents(path, codePage_);
  uint64_t current = ROOT;
  // All but the last component are folders, and an empty one means the root, so "\DATA\X.BIN" and
  // "DATA\X.BIN" resolve alike.
  for (size_t i = 0; i + 1 < components.size(); ++i) {
    if (components[i].empty()) {
      current = ROOT;
      continue;
    }
    const auto child = EnterChildFolder(current, MakeNameRecord(components[i], codePage_));
    if (!child) return std::nullopt;
    current = *child;
  }
  // A trailing separator names a folder, never a file.
  if (components.back().empty()) return std::nullopt;
  const ArchiveLookupName name = MakeNameRecord(components.back(), codePage_);
  const ArchiveFolderRecord folder = Folder(current);
  for (uint64_t i = 0; i < folder.entryCount; ++i) {
    const ArchiveFileEntry entry = Entry(EntryOffset(folder, i));
    if (!entry.IsFolder() && NameMatches(entry, name)) {
      if (folderOut) *folderOut = current;
      return entry;
    }
  }
  return std::nullopt;
}

std::string ArchiveIndex::BuildFileKeyString(std::string_view keyString, uint64_t folderOffset,
                                             const ArchiveFileEntry& entry) const {
  const auto unit = static_cast<size_t>(unitSize_);
  std::string key(keyString);
  bool full = false;
  auto append = [&](std::string_view name) {
    if (full) return;
    // room leaves one code unit free for the terminating zero, and is 0 once the key is past the
    // limit. With unit 1 and a 2,030-byte key, room is 9, so a 12-byte name is cut to 9 and every
    // later name is dropped.
    const size_t room = key.size() + unit > ARCHIVE_FILE_KEY_LIMIT ? 0 : ARCHIVE_FILE_KEY_LIMIT - unit - key.size();
    if (name.size() > room) {
      // The cut is made to a whole number of code units.
      name = name.substr(0, room / unit * unit);
      full = true;
    }
    key.append(name);
  };
  append(UpperName(entry));
  // The tree was checked: parents lead to the root.
  for (uint64_t current = folderOffset; current != ROOT && !full;) {
    const ArchiveFolderRecord folder = Folder(current);
    append(UpperName(Entry(folder.ownEntry)));
    current = folder.parent;
  }
  return key;
}

void ArchiveIndex::ForEachFile(const std::function<void(const ArchiveFileEntry&, uint64_t)>& visit) const {
  // The order is the same breadth-first one as in CheckTree. No seen-set is needed because Load
  // rejected repeated folders.
  std::deque<uint64_t> pending{ROOT};
  while (!pending.empty()) {
    const uint64_t folderOffset = pending.front();
    pending.pop_front();
    const ArchiveFolderRecord folder = Folder(folderOffset);
    for (uint64_t i = 0; i < folder.entryCount; ++i) {
      const ArchiveFileEntry entry = Entry(EntryOffset(folder, i));
      if (entry.IsFolder()) {
        pending.push_back(entry.dataOffset);
      } else {
        // Folders are only queued, never passed to visit.
        visit(entry, folderOffset);
      }
    }
  }
}
