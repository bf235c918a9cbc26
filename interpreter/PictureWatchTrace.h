#pragma once
// The picture-number watch of test play: a picture command over a range of
// numbers writes one debug-text line for every watched number in it.
#include <cstdint>
#include <string>

// While the debug window is open: for each watched number N in first..last,
// ascending, the line "# PictureWatch=> N <word>" with the running event's
// place. word is already in the message language.
void TracePictureWatch(int32_t first, int32_t last, const std::string& word);
