// Which file-access table is installed.
#include <atomic>

#include "core/archive/ArchiveLayer.h"

namespace {

std::atomic<const FileAccessTable*> gInstalledTable{nullptr};

}  // namespace

const FileAccessTable& InstalledFileAccessTable() {
  const FileAccessTable* table = gInstalledTable.load();
  return table ? *table : PlatformPlainFileAccessTable();
}

void SelectFileAccessTable(const FileAccessTable* table) {
  gInstalledTable.store(table);
}
