#pragma once
// Voices made as songs need them. The synthesizer makes every voice it may
// use when it starts (some 6 KB each) and a song mostly sounds a few dozen,
// so it starts with MIDI_FIRST_VOICES and doubles them, up to its usual
// MIDI_MAX_VOICES, whenever a note could find none free. A note takes the
// first free voice and none is taken from another note below the limit, so
// a song sounds exactly as with every voice made at once.
#include "platform/sound/MidiLibrary.h"

namespace platform_sound {

inline constexpr int MIDI_FIRST_VOICES = 64;
inline constexpr int MIDI_MAX_VOICES = 256;
// More voices than one note starts in any General MIDI SoundFont: one per
// layered zone, two for a stereo sample.
inline constexpr int MIDI_VOICES_ONE_NOTE_MAY_START = 48;

// Called before each note is started.
void MakeRoomForNote(const MidiLibrary& fluid, fluid_synth_t* synth);

}  // namespace platform_sound
