#pragma once
// Blocks mapped apart from the heap, in huge pages where the kernel backs
// them: one page fault for each 2 MiB written rather than for each 4 KiB
// (the faults cost more than filling a large block), and a page becomes
// resident only when written, so room made for a size that is never filled
// costs nothing.
#include <cstddef>

// Zero-filled; null when the memory cannot be had.
void* PlatformMapBlock(size_t bytes);
// A block of PlatformMapBlock, with the size it was asked for.
void PlatformUnmapBlock(void* block, size_t bytes);
