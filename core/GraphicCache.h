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
