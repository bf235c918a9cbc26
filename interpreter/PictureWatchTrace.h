#pragma once
// The PictureWatch trace of the picture and effect commands: one debug-text
// line per watched picture number in first..last, while the debug window is
// open.
#include <cstdint>

// word is the catalogue key ("New", "Move", "Delete", "Delay Reset",
// "Effect"); a delay above 0 adds "(D<delay>)" after it.
void AppendPictureWatchTrace(int32_t first, int32_t last, const char16_t* word, int32_t delay);
