#pragma once
// FluidSynth as the MIDI synthesizer calls it. The library brings its own
// dozen (GLib, sound servers, an OpenMP runtime) and the SoundFont it reads is
// the largest thing a game holds, so both wait until a game first plays MIDI.
#include <fluidsynth.h>

#include "platform/system/OptionalLibrary.h"

// Every FluidSynth function the synthesizer calls, by name.
// clang-format off
#define MIDI_LIBRARY_FUNCTIONS(F)                                                                               \
  F(new_fluid_settings) F(delete_fluid_settings) F(fluid_settings_setint) F(fluid_settings_setnum)              \
  F(fluid_settings_setstr) F(new_fluid_synth) F(delete_fluid_synth) F(fluid_synth_sfload)                       \
  F(fluid_synth_set_interp_method) F(fluid_synth_set_gain) F(fluid_synth_write_float)                           \
  F(fluid_synth_get_active_voice_count) F(fluid_synth_get_polyphony) F(fluid_synth_set_polyphony) F(fluid_synth_all_notes_off) F(fluid_synth_all_sounds_off)              \
  F(fluid_synth_handle_midi_event) F(fluid_synth_noteon) F(fluid_synth_noteoff) F(fluid_synth_key_pressure)     \
  F(new_fluid_player) F(delete_fluid_player) F(fluid_player_add_mem) F(fluid_player_play) F(fluid_player_stop)  \
  F(fluid_player_seek) F(fluid_player_get_status) F(fluid_player_set_loop) F(fluid_player_set_tempo)           \
  F(fluid_player_set_playback_callback) F(fluid_player_set_tick_callback)                                       \
  F(fluid_midi_event_get_type) F(fluid_midi_event_get_channel) F(fluid_midi_event_get_key)                      \
  F(fluid_midi_event_get_velocity) F(fluid_set_log_function) F(fluid_synth_sfunload) F(fluid_synth_sfcount)     \
  F(new_fluid_defsfloader) F(fluid_sfloader_set_callbacks) F(fluid_synth_add_sfloader)
// clang-format on

struct MidiLibrary {
  OPTIONAL_LIBRARY_TABLE(MIDI_LIBRARY_FUNCTIONS)
};

// Whether the library's file is where the loader looks, told without opening it.
bool IsMidiLibraryPresent();
// The functions, opened on the first call; null, then and on every later
// call, when the library cannot be opened.
const MidiLibrary* OpenMidiLibrary();
