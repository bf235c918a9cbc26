#pragma once
// The archive layer: settings, the archive-aware file-access table and the
// pre-loading of whole archives.
#include "platform/PlatformFile.h"

// The table every read goes through.
const FileAccessTable& InstalledFileAccessTable();
// Installs a caller's table unchanged, or with null the default table that
// the use-archives setting calls for.
void SelectFileAccessTable(const FileAccessTable* table);
