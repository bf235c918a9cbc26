#include "platform/image/TiffLibrary.h"

namespace {

const TiffLibrary* LoadTiffLibrary() {
  static OptionalLibrary files;
  static TiffLibrary functions;
  if (!files.Open({GAME_SONAME_TIFF})) return nullptr;
  bool found = true;
  TIFF_LIBRARY_FUNCTIONS(OPTIONAL_LIBRARY_FIND)
  if (!found) return nullptr;
  // Its default handlers print to standard error; a damaged picture is
  // reported by the caller's result instead.
  functions.TIFFSetErrorHandler(nullptr);
  functions.TIFFSetWarningHandler(nullptr);
  return &functions;
}

}  // namespace

const TiffLibrary* OpenTiffLibrary() {
  static const TiffLibrary* const library = LoadTiffLibrary();
  return library;
}
