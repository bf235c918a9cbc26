#pragma once
// FreeType and fontconfig as the font code calls them, opened when a game
// first needs a font: a game whose first frames draw no text maps neither,
// nor what they bring (compression, XML and PNG libraries).
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include "platform/system/OptionalLibrary.h"

// Every function the font code calls, by name.
// clang-format off
#define FREETYPE_LIBRARY_FUNCTIONS(F)                                                                   \
  F(FT_Init_FreeType) F(FT_New_Face) F(FT_Done_Face) F(FT_Get_Sfnt_Table) F(FT_Select_Charmap)          \
  F(FT_New_Size) F(FT_Done_Size) F(FT_Activate_Size) F(FT_Set_Pixel_Sizes) F(FT_Get_Char_Index)         \
  F(FT_Load_Glyph) F(FT_Outline_EmboldenXY) F(FT_Outline_Transform) F(FT_Render_Glyph)
#define FONTCONFIG_LIBRARY_FUNCTIONS(F)                                                                 \
  F(FcInitLoadConfigAndFonts) F(FcConfigDestroy) F(FcFini) F(FcConfigSubstitute) F(FcDefaultSubstitute) \
  F(FcConfigAppFontAddFile) F(FcConfigAppFontClear) F(FcConfigGetFonts) F(FcFontList) F(FcFontMatch)    \
  F(FcFontSort) F(FcFontSetDestroy) F(FcPatternCreate) F(FcPatternDestroy) F(FcPatternAddString)        \
  F(FcPatternAddInteger) F(FcPatternGetString) F(FcPatternGetInteger) F(FcPatternGetCharSet)            \
  F(FcObjectSetBuild) F(FcObjectSetDestroy) F(FcCharSetCopy) F(FcCharSetDestroy) F(FcCharSetHasChar)
// clang-format on

struct FreeTypeLibrary {
  OPTIONAL_LIBRARY_TABLE(FREETYPE_LIBRARY_FUNCTIONS)
};

struct FontconfigLibrary {
  OPTIONAL_LIBRARY_TABLE(FONTCONFIG_LIBRARY_FUNCTIONS)
};

// The functions, opened on the first call; null, then and on every later
// call, when the library cannot be opened (no face then opens, and no font
// is found).
const FreeTypeLibrary* OpenFreeTypeLibrary();
const FontconfigLibrary* OpenFontconfigLibrary();
