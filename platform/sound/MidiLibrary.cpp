/*
 * Opens the synthesizer's function table once, on the first call, and returns that same table on
 * every later call.
 */
#include "platform/sound/MidiLibrary.h"

const MidiLibrary* OpenMidiLibrary() {
  static const MidiLibrary* const library = LoadOptionalLibrary<MidiLibrary>({GAME_SONAME_FLUIDSYNTH});
  return library;
}

bool IsMidiLibraryPresent() { return IsOptionalLibraryPresent(GAME_SONAME_FLUIDSYNTH); }
