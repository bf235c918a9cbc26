#pragma once
// A decoded archive index: checked once when it is loaded, so that every
// later walk over it stays inside it and ends; then name lookup, folder walks
// and the per-file key string.
//
// Names and paths handed in here are in the archive's code page. Lookups
// compare upper-case names (a-z folded, nothing else) by word count, byte
// sum and the name's 4-byte words.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/archive/ArchiveBytes.h"
#include "core/archive/ArchiveFormat.h"

// A path component made ready for comparison with name records.
struct ArchiveLookupName {
  uint16_t wordCount = 0;
  uint16_t byteSum = 0;
  std::string upper;   // wordCount * 4 bytes, zero padded
  bool valid = false;  // false for a component too long to look up
};

inline constexpr size_t ARCHIVE_COMPONENT_LIMIT = 1024;
inline constexpr size_t ARCHIVE_FILE_KEY_LIMIT = 2040;

// The lookup name of the first component of path (up to its end, "\" or
// "/"); consumed receives the component's length in bytes.
ArchiveLookupName MakeNameRecord(std::string_view path, int codePage, size_t* consumed = nullptr);

class ArchiveIndex {
 public:
  static constexpr uint64_t ROOT = 0;

  // Takes the decoded index and checks it: tables, names, folder tree
  // (each folder and entry reached once, parents consistent) and the data
  // range of every file within archiveSize. False when damaged.
  bool Load(ArchiveBytes bytes, const ArchiveHeader& header, uint64_t archiveSize);

  int CodePage() const { return codePage_; }
  // Records at offsets within their tables; only offsets reached through the
  // tree (which Load checked) may be passed.
  ArchiveFolderRecord Folder(uint64_t folderOffset) const;
  ArchiveFileEntry Entry(uint64_t entryOffset) const;
  // Entry offset of the i-th entry of a folder.
  static uint64_t EntryOffset(const ArchiveFolderRecord& folder, uint64_t i) {
    return folder.firstEntry + i * ARCHIVE_ENTRY_SIZE;
  }
  // The entry's names up to their terminating zero unit.
  std::string_view UpperName(const ArchiveFileEntry& entry) const;
  std::string_view StoredName(const ArchiveFileEntry& entry) const;
  bool NameMatches(const ArchiveFileEntry& entry, const ArchiveLookupName& name) const;

  // The sub-folder of folder with that name.
  std::optional<uint64_t> EnterChildFolder(uint64_t folder, const ArchiveLookupName& name) const;
  // Walks a folder path from a folder: "." stays, "\" or "/" alone is the
  // root, ".." alone the parent (none at the root); otherwise component by
  // component, an empty component before a separator meaning the root.
  std::optional<uint64_t> ChangeFolder(uint64_t folder, std::string_view path) const;
  // The file a path names from the root (a path naming a folder names no
  // file); folder receives the folder that holds it.
  std::optional<ArchiveFileEntry> FindEntry(std::string_view path, uint64_t* folder = nullptr) const;
  // Key string + the file's upper-case name + the names of its folders from
  // the innermost up, the root's excepted; cut to fit 2,040 bytes with a
  // terminating zero unit.
  std::string BuildFileKeyString(std::string_view keyString, uint64_t folder, const ArchiveFileEntry& entry) const;
  // Every file entry (folders descended in tree order) with its folder.
  void ForEachFile(const std::function<void(const ArchiveFileEntry&, uint64_t folder)>& visit) const;

 private:
  bool NameRecordFits(uint64_t nameOffset) const;
  bool CheckTree(const ArchiveHeader& header, uint64_t archiveSize);
  std::string_view NameCopy(const ArchiveFileEntry& entry, bool stored) const;

  ArchiveBytes bytes_;
  uint64_t fileTable_ = 0;
  uint64_t folderTable_ = 0;
  int codePage_ = 932;
  int unitSize_ = 1;
};
