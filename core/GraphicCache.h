#pragma once
// Images of the game's data loaded once by file name and cut into equal cells
// (tiles, animation frames, window parts). Per file the handle list holds the
// whole image first, then its cells row by row: cell (x, y) is element
// 1 + y * across + x. Entries are only added at the end and all removed at once,
// so an entry index stays valid until the next ClearGraphicCache.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace GraphicCache {
extern std::vector<std::vector<int32_t>> handleLists;
extern std::map<std::string, int32_t> indexByName;  // file name below the data path -> entry index
extern std::vector<int32_t> divisionsAcross;
extern std::vector<int32_t> divisionsDown;
}  // namespace GraphicCache

// Loads the image file name (below the data path) into the cache, cut into
// across x down cells, or, with sizesGiven 1, into cells of across x down
// pixels. True when it is cached now (also when it was, whatever the
// divisions, and for an empty name); false after an error report.
bool LoadGraphicToCache(int32_t across, int32_t down, int32_t sizesGiven, std::string name);

// After the platform lost its graphics: mode 0 puts each cached file's pixels
// back into its existing handles, mode 1 makes new handles and cells. Stops at
// the first file that no longer opens (after an error report): it and the
// files after it in name order keep their old handles.
bool ReloadGraphicCache(int32_t mode);

// Deletes every cached image and cell and empties the cache. Always true.
bool ClearGraphicCache();

// Loads one image outside the cache; the caller owns the handle. When cells is
// given and across or down is above 1, it receives the whole image and then
// the cells row by row. -1 for an empty name or a file that does not open
// (reported unless quiet) or does not decode (always reported).
int32_t LoadGraphicHandle(int32_t across, int32_t down, std::vector<int32_t>* cells, bool quiet, std::string name);
