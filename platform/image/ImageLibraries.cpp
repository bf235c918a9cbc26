/*
 * Each opener loads its library once, on its first call, through a function-local static; a failed
 * load stays null.
 */
#include "platform/image/ImageLibraries.h"

const PngLibrary* OpenPngLibrary() {
  static const PngLibrary* const library = LoadOptionalLibrary<PngLibrary>({GAME_SONAME_PNG});
  return library;
}

const JpegLibrary* OpenJpegLibrary() {
  static const JpegLibrary* const library = LoadOptionalLibrary<JpegLibrary>({GAME_SONAME_JPEG});
  return library;
}
