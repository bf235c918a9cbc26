#pragma once
// Internal to the archive layer: operations 1 to 8 of the archive-aware
// table (open files) and 12 to 14 (searches).
#include <cstddef>
#include <cstdint>

#include "platform/PlatformFile.h"

uint32_t ArchiveFileOpen(const char* path, int options, int asynchronous, int64_t maxBytes);
int ArchiveFileClose(uint32_t handle);
int64_t ArchiveFileTell(uint32_t handle);
int ArchiveFileSeek(uint32_t handle, int64_t offset, int origin);
size_t ArchiveFileRead(void* buffer, size_t elementSize, size_t count, uint32_t handle);
int ArchiveFileEndTest(uint32_t handle);
int ArchiveFileIdleTest(uint32_t handle);
int ArchiveFileArchiveTest(uint32_t handle);
// The size of the file ArchiveFileOpen would open: inside an archive, the
// size its index declares (nothing is decoded); -1 when there is none.
int64_t ArchiveFileSize(const char* path);

int ArchiveFindFirstFile(const char* pattern, PlatformFoundFile* found);
int ArchiveFindNextFile(int search, PlatformFoundFile* found);
int ArchiveFindClose(int search);
