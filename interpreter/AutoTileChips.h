#pragma once
// Chip numbers as events name them and as the map stores them: older data
// counts the auto-tiles and the first ordinary chips 16 apart.
#include <cstdint>

// direction 1: an event's chip number to the map's; -1: back. UTF-8 data of
// version 230 and above uses the map's numbers and is returned unchanged.
int32_t ShiftAutoTileChip(int32_t chip, int32_t direction);
