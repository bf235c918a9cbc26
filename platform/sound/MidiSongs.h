#pragma once
// The synthesizer's song list, below the file reader: PlatformMidiAddSong
// reads a song and keeps it here.
#include <cstdint>
#include <vector>

#include "platform/PlatformMidi.h"

namespace platform_sound {

// Keeps bytes under listIndex (replacing one there) with what was read from
// them. 0, or 1 when nothing is loaded.
int32_t KeepMidiSong(int32_t listIndex, std::vector<uint8_t> bytes, const MidiFileInfo& info);

}  // namespace platform_sound
