#pragma once
// Archives read into memory at start-up, within a memory budget, so that the
// game's data is read without touching the disk again.
#include <cstdint>

inline constexpr int64_t ARCHIVE_PRELOAD_MAX_TOTAL = 3'145'728'000;  // 3000 MiB
inline constexpr int64_t ARCHIVE_PRELOAD_MAX_FILE = 134'217'728;     // 128 MiB

// The single archive named after the data folder (always ".kivo"), or else
// every "*.kivo" file of the data folder, as long as each is smaller than
// 128 MiB and the whole within 60 % of the available memory. The files taken
// are kept in gPreloadedArchives.
void PreloadArchives();

// Lets go of every pre-loaded archive.
void ReleasePreloadedArchives();
