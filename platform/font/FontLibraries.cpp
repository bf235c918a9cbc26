/*
 * Each library is opened at most once, by a function-local static, on the first call to its
 * function, and that result is kept.
 */
#include "platform/font/FontLibraries.h"

const FreeTypeLibrary* OpenFreeTypeLibrary() {
  static const FreeTypeLibrary* const library = LoadOptionalLibrary<FreeTypeLibrary>({GAME_SONAME_FREETYPE});
  return library;
}

const FontconfigLibrary* OpenFontconfigLibrary() {
  static const FontconfigLibrary* const library = LoadOptionalLibrary<FontconfigLibrary>({GAME_SONAME_FONTCONFIG});
  return library;
}
