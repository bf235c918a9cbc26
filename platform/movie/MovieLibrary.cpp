#include "platform/movie/MovieLibrary.h"

namespace {

const MovieLibrary* LoadMovieLibrary() {
  static OptionalLibrary files;
  static MovieLibrary functions;
  if (!files.Open({GAME_SONAME_AVUTIL, GAME_SONAME_AVCODEC, GAME_SONAME_AVFORMAT, GAME_SONAME_SWSCALE,
                   GAME_SONAME_SWRESAMPLE})) {
    return nullptr;
  }
  bool found = true;
  MOVIE_LIBRARY_FUNCTIONS(OPTIONAL_LIBRARY_FIND)
  return found ? &functions : nullptr;
}

}  // namespace

const MovieLibrary* OpenMovieLibrary() {
  static const MovieLibrary* const library = LoadMovieLibrary();
  return library;
}
