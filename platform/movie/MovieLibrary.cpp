/*
 * Loads the FFmpeg libraries once, through a function-local static, and gives every caller that
 * same table.
 */
#include "platform/movie/MovieLibrary.h"

const MovieLibrary* OpenMovieLibrary() {
  static const MovieLibrary* const library = LoadOptionalLibrary<MovieLibrary>(
      {GAME_SONAME_AVUTIL, GAME_SONAME_AVCODEC, GAME_SONAME_AVFORMAT, GAME_SONAME_SWSCALE, GAME_SONAME_SWRESAMPLE});
  return library;
}
