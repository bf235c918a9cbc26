#include "platform/image/TiffLibrary.h"

namespace {

const TiffLibrary* LoadTiffLibrary() {
  const TiffLibrary* functions = LoadOptionalLibrary<TiffLibrary>({GAME_SONAME_TIFF});
  if (functions == nullptr) return nullptr;
  // Its default handlers print to standard error; a damaged picture is
  // reported by the caller's result instead.
  functions->TIFFSetErrorHandler(nullptr);
  functions->TIFFSetWarningHandler(nullptr);
  return functions;
}

}  // namespace

const TiffLibrary* OpenTiffLibrary() {
  static const TiffLibrary* const library = LoadTiffLibrary();
  return library;
}
