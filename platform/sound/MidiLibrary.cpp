#include "platform/sound/MidiLibrary.h"

namespace {

const MidiLibrary* LoadMidiLibrary() {
  static OptionalLibrary files;
  static MidiLibrary functions;
  if (!files.Open({GAME_SONAME_FLUIDSYNTH})) return nullptr;
  bool found = true;
  MIDI_LIBRARY_FUNCTIONS(OPTIONAL_LIBRARY_FIND)
  return found ? &functions : nullptr;
}

}  // namespace

const MidiLibrary* OpenMidiLibrary() {
  static const MidiLibrary* const library = LoadMidiLibrary();
  return library;
}
