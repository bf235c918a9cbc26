/*
 * Opens each compressed-sound library once, on first request, and keeps the result, null included,
 * for every later call.
 */
#include "platform/sound/SoundLibraries.h"

namespace {

const Mp3Library* LoadMp3Library() {
  const Mp3Library* functions = LoadOptionalLibrary<Mp3Library>({GAME_SONAME_MPG123});
  // A library whose mpg123_init fails counts as unavailable, exactly like one that cannot be
  // opened.
  return functions != nullptr && functions->mpg123_init() == MPG123_OK ? functions : nullptr;
}

}  // namespace

const VorbisLibrary* OpenVorbisLibrary() {
  static const VorbisLibrary* const library = LoadOptionalLibrary<VorbisLibrary>({GAME_SONAME_VORBISFILE});
  return library;
}

const OpusLibrary* OpenOpusLibrary() {
  static const OpusLibrary* const library = LoadOptionalLibrary<OpusLibrary>({GAME_SONAME_OPUSFILE});
  return library;
}

const Mp3Library* OpenMp3Library() {
  static const Mp3Library* const library = LoadMp3Library();
  return library;
}
