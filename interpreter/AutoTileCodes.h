#pragma once
// Auto-tile cell values: an auto-tile cell holds (kind + 1) * 100000 plus a
// four-digit code, one digit per corner (top-left, top-right, bottom-left,
// bottom-right), each saying which neighbours continue the auto-tile.
#include <array>
#include <cstdint>

// 0 none alike, 1 only the vertical neighbour, 2 only the horizontal one, 3
// both but not the diagonal, 4 all three.
int32_t AutoTileCornerCode(bool vertical, bool horizontal, bool diagonal);
// The code of a cell from its 3 x 3 block of "alike" flags, row by row from
// the top-left; entry 4 is the cell itself.
int32_t AutoTileNeighbourCode(const std::array<bool, 9>& alike);
