#pragma once
// Fonts and text drawing.
//
// Faces are named as on Windows. A name is looked up first among the
// installed families (any of their localised names) and the game's private
// font files, then in our table of common Windows faces and the installed
// families that stand in for them (IPA fonts for the Japanese faces,
// Liberation for Arial and Times New Roman ...), and last fontconfig's best
// match answers. Characters that the face lacks come from another installed
// face.
//
// Text is UTF-8; ill-formed bytes are drawn as U+FFFD. One code point is one
// glyph (no shaping, no kerning). A text's cell has its top at the y given
// and its baseline at the font's ascent below it. "\n" starts a new line one
// cell height lower; other control characters take no room.
//
// Sizes are pixel em heights. Thickness 0..9 is the weight (6 and above is
// bold: the face's bold style, or emboldened). Font types: bit 0 gives an
// edge, the edge size wide around each glyph, drawn in the edge colour
// beneath it; bit 1 (the 0x02, 0x12, 0x22 family) antialiases, otherwise
// glyphs are 1-bit.
//
// Handles are positive, one per combination of the creation values (making
// the same font again gives the same handle, and it lives until it has been
// deleted as often as it was made); failure is -1. Colours are 0x00RRGGBB
// (PlatformGetColor). Drawing goes to the current drawing target through the
// blend mode, the draw brightness and the mask screen; glyph coverage always
// blends, also under blend mode 0. Everything runs on the main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

inline constexpr int32_t FONT_TYPE_NORMAL = 0;
inline constexpr int32_t FONT_TYPE_EDGE = 1;
inline constexpr int32_t FONT_TYPE_ANTIALIASING = 0x02;
inline constexpr int32_t FONT_TYPE_ANTIALIASING_4X4 = 0x12;
inline constexpr int32_t FONT_TYPE_ANTIALIASING_8X8 = 0x22;
inline constexpr int32_t FONT_TYPE_ANTIALIASING_EDGE_8X8 = 0x23;

// ---- Private fonts -----------------------------------------------------------
// Adds a font file (".ttf", ".ttc", ".otf") for this process only; a relative
// path is taken from the current folder. The number of faces added, 0 when
// the file is no font.
int32_t PlatformAddPrivateFont(const std::string& path);
// Removes a file added before (the same file by any path). Fonts made from it
// keep working; new lookups no longer find it. False when it was not added.
bool PlatformRemovePrivateFont(const std::string& path);

// ---- Fonts -------------------------------------------------------------------
// True only when an installed family or a private font carries the name
// itself; a face that would only be stood in for answers false. The character
// set is not consulted.
bool PlatformFontExists(const std::string& face, int32_t charset = -1);

// An empty face, a size, thickness, type or edge size below 0 take the default
// font's values (an edge size below 0: 1). The character set is not
// consulted. reuse > 0 names a live handle whose font is replaced by the new
// one (the same handle is returned).
int32_t PlatformCreateFont(const std::string& face, int32_t size, int32_t thickness, int32_t type, int32_t charset = -1,
                           int32_t edgeSize = -1, int32_t italic = 0, int32_t reuse = -1);
// 0, or -1 for a handle that is not live.
int32_t PlatformDeleteFont(int32_t font);
// Deletes every font handle; the default font settings stay. Harmless before
// anything was made.
int32_t PlatformDeleteAllFonts();
// Glyphs kept per font made afterwards (least recently used go first). The
// flag is accepted and has no effect.
int32_t PlatformSetFontCacheOptions(int32_t glyphCount, int32_t flag);
bool PlatformIsFontValid(int32_t font);
// 1: the font can cache another glyph (always, for a live handle); -1 for a
// handle that is not live.
int32_t PlatformGetFontCacheState(int32_t font);

// ---- The default font (drawing without a handle, the text-input box) --------
// Built again when next used after any of these changed.
int32_t PlatformSetDefaultFont(const std::string& face, int32_t charset = -1);
// As PlatformSetDefaultFont with the face that chooseFace gives when the
// default face is first needed: choosing may load the system's font
// configuration, which a game that draws no text never needs.
int32_t PlatformSetDefaultFontLater(std::function<std::string()> chooseFace);
int32_t PlatformSetDefaultFontSize(int32_t size);
int32_t PlatformSetDefaultFontThickness(int32_t thickness);
int32_t PlatformSetDefaultFontType(int32_t type);
int32_t PlatformGetDefaultFontSize();

// ---- Drawing and measuring -----------------------------------------------------
// 0, or -1 when the font is not live or cannot be made.
int32_t PlatformDrawText(int32_t x, int32_t y, std::string_view text, uint32_t colour, uint32_t edgeColour = 0);
int32_t PlatformDrawText(int32_t x, int32_t y, std::string_view text, uint32_t colour, uint32_t edgeColour,
                         int32_t font);
// printf, then PlatformDrawText in the default font with edge colour 0.
int32_t PlatformDrawTextFormat(int32_t x, int32_t y, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// The text's cell top-left at (x, y), scaled by scaleX, scaleY (sampled as
// PlatformSetDrawMode says).
int32_t PlatformDrawTextScaled(double x, double y, double scaleX, double scaleY, std::string_view text, uint32_t colour,
                               int32_t font, uint32_t edgeColour = 0);
// The point (centreX, centreY) of the text, counted from its cell top-left in
// unscaled pixels, lands on (x, y); the text is scaled about it, then turned
// clockwise by angle (radians).
int32_t PlatformDrawTextRotated(double x, double y, double scaleX, double scaleY, double centreX, double centreY,
                                double angle, std::string_view text, uint32_t colour, int32_t font,
                                uint32_t edgeColour = 0);
// Sum of the integer advances (of the widest line), in pixels; -1 when the
// font is not live.
int32_t PlatformGetTextWidth(std::string_view text);
int32_t PlatformGetTextWidth(std::string_view text, int32_t font);
// Height of a text cell (ascent + descent); -1 when the font is not live.
int32_t PlatformGetFontLineHeight(int32_t font);

// Byte length of the first character of text in a code page; 0 for empty
// text, -1 when the bytes start no valid character.
int32_t PlatformGetCharBytes(int32_t codePage, std::string_view text);
