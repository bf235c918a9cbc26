/*
 * Doubles the synthesizer's polyphony, up to MIDI_MAX_VOICES, whenever too few voices stay free
 * for one more note.
 */
#include "platform/sound/MidiVoices.h"

#include <algorithm>

namespace platform_sound {

void MakeRoomForNote(const MidiLibrary& fluid, fluid_synth_t* synth) {
  const int voices = fluid.fluid_synth_get_polyphony(synth);
  if (voices >= MIDI_MAX_VOICES) return;
  // For example, with 64 voices and 20 active, 20 + 48 exceeds 64, so polyphony becomes 128.
  if (fluid.fluid_synth_get_active_voice_count(synth) + MIDI_VOICES_ONE_NOTE_MAY_START <= voices) return;
  fluid.fluid_synth_set_polyphony(synth, std::min(voices * 2, MIDI_MAX_VOICES));
}

}  // namespace platform_sound
