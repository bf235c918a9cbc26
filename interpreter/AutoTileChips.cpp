/*
 * Shifts chip numbers at or above 16 by 16 between event and map numbering, leaving chips below 16
 * alone and returning new UTF-8 data unchanged.
 */
#include "interpreter/AutoTileChips.h"

#include "core/DataVersions.h"
#include "data/Game_BasicData.h"

namespace {
constexpr int32_t CHIP_SHIFT = 16;
}  // namespace

int32_t ShiftAutoTileChip(int32_t chip, int32_t direction) {
  if (gBasicData.DataVersion() >= DATA_VERSION_2_30 && gBasicData.IsUtf8() == 1) return chip;
  if (direction == 1 && chip >= CHIP_SHIFT) return chip + CHIP_SHIFT;
  if (direction == -1) {
    // Going back, map chips 16 to 31 have no event number and give -1; for example 20 gives -1,
    // while 40 gives 24.
    if (chip >= CHIP_SHIFT && chip < 2 * CHIP_SHIFT) return -1;
    if (chip >= 2 * CHIP_SHIFT) return chip - CHIP_SHIFT;
  }
  return chip;
}
