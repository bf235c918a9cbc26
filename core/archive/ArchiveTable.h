#pragma once
// Internal to the archive layer: the table of opened archives and path
// resolution. Callers hold the layer's critical section.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/archive/OpenArchive.h"
#include "platform/PlatformFile.h"

inline constexpr int ARCHIVE_TABLE_SLOTS = 4096;

PlatformCriticalSection& ArchiveLayerLock();

// The settings as the layer uses them.
std::string ArchiveExtensionInUse();
std::string ArchiveKeyStringInUse();
int ArchivePriority();

// A path resolved into an archive: the slot (holding one reference for the
// caller) and the path inside the archive, in the archive's code page.
struct ResolvedArchivePath {
  int slot = -1;
  std::shared_ptr<const OpenArchive> archive;  // kept by open files and searches, so a sweep never pulls it away
  std::string inside;
};
std::optional<ResolvedArchivePath> ResolveArchivePath(const std::string& path);

// Drops a reference the archive's slot holds for it (none when the slot has
// been swept and reused since).
void DropArchiveReference(int slot, const OpenArchive* archive);
// Closes archives without references (every archive with all set).
void SweepArchives(bool all);
