// Which file-access table is installed, and the archive-aware table itself.
#include <atomic>

#include "core/archive/ArchiveFiles.h"
#include "core/archive/ArchiveLayer.h"
#include "platform/PlatformFileSource.h"

namespace {

// Null makes each lookup follow gUseArchives through DefaultTable, so SetUseArchives takes effect
// at the next lookup.
std::atomic<const FileAccessTable*> gInstalledTable{nullptr};  // null: the default of the setting
std::atomic<bool> gUseArchives{true};

const FileAccessTable& DefaultTable() {
  return gUseArchives.load() ? ArchiveFileAccessTable() : PlatformPlainFileAccessTable();
}

}  // namespace

// Built on the first call, with the plain table's three folder entries copied then. Every call
// returns the same object, so SetUseArchives can compare addresses.
const FileAccessTable& ArchiveFileAccessTable() {
  const FileAccessTable& plain = PlatformPlainFileAccessTable();
  static const FileAccessTable table{
      ArchiveFileOpen,
      ArchiveFileClose,
      ArchiveFileTell,
      ArchiveFileSeek,
      ArchiveFileRead,
      ArchiveFileEndTest,
      ArchiveFileIdleTest,
      ArchiveFileArchiveTest,
      plain.setCurrentFolder,
      plain.getCurrentFolder,
      plain.getCurrentFolderSized,
      ArchiveFindFirstFile,
      ArchiveFindNextFile,
      ArchiveFindClose,
      ArchiveFileSize,
  };
  return table;
}

const FileAccessTable& InstalledFileAccessTable() {
  const FileAccessTable* table = gInstalledTable.load();
  return table ? *table : DefaultTable();
}

void SelectFileAccessTable(const FileAccessTable* table) { gInstalledTable.store(table); }

// The platform is handed the lookup function, not a table, so each access sees the current
// selection.
void InstallArchiveFileFront() { PlatformSetFileAccessSource(InstalledFileAccessTable); }

// An explicitly installed built-in table goes back to null so this setting decides. A custom table
// stays installed.
void SetUseArchives(int on) {
  gUseArchives.store(on != 0);
  const FileAccessTable* installed = gInstalledTable.load();
  if (installed == &ArchiveFileAccessTable() || installed == &PlatformPlainFileAccessTable())
    gInstalledTable.store(nullptr);
}
