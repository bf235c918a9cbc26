#include "platform/sound/SoundLibraries.h"

namespace {

const VorbisLibrary* LoadVorbisLibrary() {
  static OptionalLibrary files;
  static VorbisLibrary functions;
  if (!files.Open({GAME_SONAME_VORBISFILE})) return nullptr;
  bool found = true;
  VORBIS_LIBRARY_FUNCTIONS(OPTIONAL_LIBRARY_FIND)
  return found ? &functions : nullptr;
}

const OpusLibrary* LoadOpusLibrary() {
  static OptionalLibrary files;
  static OpusLibrary functions;
  if (!files.Open({GAME_SONAME_OPUSFILE})) return nullptr;
  bool found = true;
  OPUS_LIBRARY_FUNCTIONS(OPTIONAL_LIBRARY_FIND)
  return found ? &functions : nullptr;
}

const Mp3Library* LoadMp3Library() {
  static OptionalLibrary files;
  static Mp3Library functions;
  if (!files.Open({GAME_SONAME_MPG123})) return nullptr;
  bool found = true;
  MP3_LIBRARY_FUNCTIONS(OPTIONAL_LIBRARY_FIND)
  if (!found || functions.mpg123_init() != MPG123_OK) return nullptr;
  return &functions;
}

}  // namespace

const VorbisLibrary* OpenVorbisLibrary() {
  static const VorbisLibrary* const library = LoadVorbisLibrary();
  return library;
}

const OpusLibrary* OpenOpusLibrary() {
  static const OpusLibrary* const library = LoadOpusLibrary();
  return library;
}

const Mp3Library* OpenMp3Library() {
  static const Mp3Library* const library = LoadMp3Library();
  return library;
}
