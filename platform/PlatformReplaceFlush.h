#pragma once
// Whether a replacing write (PlatformFileBelow.h, the picture writers)
// flushes the new file, and its folder after the rename, to the disk before
// it returns. The rename alone already leaves the old text or the new one
// whole when the process is killed; the flush keeps it so through a crash of
// the system too, but costs the caller about half a millisecond on a quiet
// disk and up to hundreds on a busy one. Saves and the player's own files
// (settings, screenshots by key, the debug log) are flushed; files that
// events write, often every frame, are not.
#include <cstdint>

enum PlatformReplaceFlush : int32_t {
  PLATFORM_REPLACE_FLUSHED,
  PLATFORM_REPLACE_UNFLUSHED,
};
