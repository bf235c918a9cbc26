#pragma once
// libtiff as the TIFF decoder calls it. It maps half a dozen codec libraries
// of its own (WebP, JBIG, LERC, deflate) for a format few games use, so it is
// opened the first time a TIFF picture is decoded.
#include <tiffio.h>

#include "platform/system/OptionalLibrary.h"

// Every libtiff function the decoder calls, by name.
// clang-format off
#define TIFF_LIBRARY_FUNCTIONS(F)                                                                      \
  F(TIFFClientOpenExt) F(TIFFClose) F(TIFFGetField) F(TIFFGetFieldDefaulted)                           \
  F(TIFFIsCODECConfigured) F(TIFFNumberOfStrips) F(TIFFReadRGBAImageOriented) F(TIFFReverseBits)       \
  F(TIFFRGBAImageOK) F(TIFFSetErrorHandler) F(TIFFSetWarningHandler) F(TIFFOpenOptionsAlloc)           \
  F(TIFFOpenOptionsFree) F(TIFFOpenOptionsSetErrorHandlerExtR) F(TIFFOpenOptionsSetWarningHandlerExtR)  \
  F(TIFFOpenOptionsSetMaxSingleMemAlloc) F(TIFFIsTiled) F(TIFFReadEncodedStrip) F(TIFFReadEncodedTile)  \
  F(TIFFStripSize64) F(TIFFTileSize64) F(TIFFScanlineSize64) F(TIFFTileRowSize64) F(TIFFComputeStrip)  \
  F(TIFFComputeTile) F(TIFFNumberOfTiles) F(TIFFReadScanline) F(TIFFCurrentTile) F(TIFFVStripSize64)
// clang-format on

struct TiffLibrary {
  OPTIONAL_LIBRARY_TABLE(TIFF_LIBRARY_FUNCTIONS)
};

// The functions, opened on the first call with the library's messages
// silenced; null, then and on every later call, when it cannot be opened.
const TiffLibrary* OpenTiffLibrary();
