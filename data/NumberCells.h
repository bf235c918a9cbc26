#pragma once
// Cells handed out by GetNumberCell (of a database or of the variable store)
// stay valid only while gNumberCellEpoch is unchanged: every operation that
// may move or drop cells advances it, so holders of cells check it before use.
#include <cstdint>

extern uint32_t gNumberCellEpoch;
void InvalidateNumberCells();

// A member of the records that hand out cells: assigning the record moves its
// cells, so the assignment invalidates them; a copy leaves the original's.
struct NumberCellOwner {
  constexpr NumberCellOwner() = default;
  NumberCellOwner(const NumberCellOwner&) = default;
  NumberCellOwner& operator=(const NumberCellOwner&) {
    InvalidateNumberCells();
    return *this;
  }
};
