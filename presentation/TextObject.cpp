/*
 * Lays out compiled text (see TextCodes.h) glyph by glyph and, in a drawing pass, draws the part
 * that typing has reached. Each Layout call reads workingText again from the start with fresh
 * per-pass state in a LayoutPass. TakeCharacter decides whether typing has reached each character,
 * ExecuteCode applies code sequences, and PlaceGlyph, PlaceImage and LayoutRuby move cursorX,
 * while LineFeed moves cursorY. Per-line sizes are recorded only by a non-drawing pass such as
 * MeasureText, and the drawing pass reads them for alignment, so one must follow each Restart for
 * alignment to apply. AdvanceTyping moves typedPosition once per frame.
 */
#include "presentation/TextObject.h"

#include <algorithm>
#include <cmath>

#include "core/DataVersions.h"
#include "core/ErrorReport.h"
#include "core/FilesAndPaths.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/GraphicCache.h"
#include "data/Game_BasicData.h"
#include "data/Game_Database.h"
#include "platform/PlatformFont.h"
#include "platform/PlatformImage.h"
#include "platform/Saturating.h"
#include "presentation/CompiledText.h"
#include "presentation/FontCache.h"
#include "presentation/TextCodes.h"

namespace {

constexpr int32_t COLOUR_TYPE = 12;  // System DB type of the text colours
// Largest font size. At a screen scale of 2 or more, the cap is divided by the scale.
constexpr int32_t FONT_SIZE_LIMIT = 128;
// Font size cap for data older than 2.20 at a screen scale of 2 or more.
constexpr int32_t OLD_SCALED_SIZE_MAX = 80;
// A letter-spacing payload byte is read raw, minus this offset, without base-64 digits: a byte of
// 122 gives 2.
constexpr int32_t LETTER_SPACING_OFFSET = 120;
// Two-digit position and size values carry this bias so they can be negative: 5010 means +10 and
// 4990 means -10.
constexpr int32_t POSITION_OFFSET = 5000;
constexpr int32_t LINE_SPACING_OFFSET = 1000;
// A speed of 0 or this value takes the game's text speed setting.
constexpr int32_t SPEED_FROM_SETTING = 65535;
constexpr int32_t OPTION_CHARACTER_SPACING = 10;
constexpr int32_t OPTION_LINE_SPACING = 11;
constexpr int32_t OPTION_CHOICE_LINE_SPACING = 12;
constexpr int32_t LINE_SPACING_UNIT = 32;
// The first three bytes of a speed sequence whose length byte is 6. Restart searches for them.
constexpr char SPEED_HEADER[] = {TEXT_CODE_LEAD, 6, static_cast<char>(TEXT_CODE_SPEED)};

// A glyph drawn unscaled is placed at most this many pixels off either way:
// far off every screen, and the glyph's own offsets added to it stay within
// the int32 range (the shadow offset and the window's place are the game's,
// which an event or a save may set to anything).
constexpr double TEXT_PLACE_REACH = 1 << 30;

// Clamping before the cast keeps the conversion defined: 3e9 becomes 1 << 30.
int32_t HeldPlace(double pixels) {
  return static_cast<int32_t>(std::clamp(pixels, -TEXT_PLACE_REACH, TEXT_PLACE_REACH));
}

// Bytes of the UTF-8 character that starts with byte, at most what is left.
int32_t CharacterLength(uint8_t byte, size_t left) {
  // Continuation bytes 0x80 to 0xBF and bytes from 0xF8 up count as one byte, so a broken sequence
  // still moves the reader forward. A 0xE3 lead with only 2 bytes left gives 2.
  int32_t length = 1;
  if (byte >= 0xF0 && byte < 0xF8) {
    length = 4;
  } else if (byte >= 0xE0) {
    length = byte < 0xF0 ? 3 : 1;
  } else if (byte >= 0xC0) {
    length = 2;
  }
  return std::min<int32_t>(length, static_cast<int32_t>(left));
}

// A number of count base-64 digits from the payload; false when it is short.
bool ReadDigits(std::string_view payload, size_t count, int32_t* value) {
  // Digits are read most significant first. Bytes 15 and 16 give (1 * 64) + 2 = 66.
  if (payload.size() < count) return false;
  int32_t result = 0;
  for (size_t i = 0; i < count; ++i) {
    result = result * 64 + (static_cast<uint8_t>(payload[i]) - TEXT_CODE_DIGIT_OFFSET);
  }
  *value = result;
  return true;
}

}  // namespace

// What one layout keeps besides the object's own fields.
struct TextObject::LayoutPass {
  bool draw = false;
  double angle = 0.0;
  double scaleX = 1.0;
  double scaleY = 1.0;
  double sx = 1.0;  // layout pixels to screen pixels
  double sy = 1.0;
  // Glyph scale in percent from the font cache. Layout uses its whole hundreds as the screen
  // factor.
  int32_t glyphScale = 100;
  // Data up to 2.02 keeps 2 here whatever the screen scale.
  int32_t divisorV = 2;  // vertical divisor of the offset that puts glyphs on the line's bottom
  int32_t version = 0;
  int32_t thickness = 5;
  int32_t antialias = 1;
  int32_t characterSpacing = 0;
  int32_t letterSpacing = 0;
  // Once a line-spacing code is seen, LineFeed uses lineSpacing instead of the basic-data option.
  bool lineSpacingSet = false;
  int32_t lineSpacing = 0;
  // 0 is left, 1 centre, 2 right. AlignmentShift multiplies the gap by half of this value.
  int32_t alignment = 0;
  // Between the instant codes, typing is dragged up to the reading position, so that span shows at
  // once.
  bool instant = false;
  int32_t shadowOffset = 0;
  int32_t iconScale = 100;
  int32_t lineStartX = 0;
  int32_t lineHeight = 0;  // L: the current line's height, logical pixels
  // Counts placed glyphs, images, ruby and cursor codes. For data up to 2.02, LineFeed does not
  // move down while it is zero.
  int32_t glyphCount = 0;
};

TextObject::TextObject() {
  PlatformSetDefaultFontType(FONT_TYPE_ANTIALIASING_8X8);
  PlatformSetDefaultFontThickness(5);
}

// Starts the text over: metrics are dropped and typing goes back to 0, or straight to the end when
// showAll is set.
void TextObject::Restart() {
  appliedText = sourceText;
  lineWidths.clear();
  lineTops.clear();
  lineHeights.clear();
  // Line ends of the text before would shift the alignment of this one.
  lineEndX.clear();
  maxLineWidth = 0;
  maxLineEndX = 0;
  if (showAll) {
    typedPosition = TEXT_SHOW_ALL_POSITION;
  } else {
    previousTypedPosition = 0.0;
    typedPosition = 0.0;
  }
  workingText = sourceText;
  waitPosition = 0;
  waitCounter = 0;
  keyWaitPosition = 0;
  hiddenBytes = 0;
  waitingForKey = 0;
  autoClose = 0;
  const size_t header = workingText.find(std::string_view(SPEED_HEADER, sizeof(SPEED_HEADER)));
  if (header != std::string::npos) {
    // The first frame must not type past the speed code.
    const double limit = static_cast<double>(header + 1) * 30.0 / std::max(gFrameTicks, 1);
    typingSpeed = std::max(1.0, std::min(typingSpeed, limit));
  }
}

void TextObject::AdvanceTyping() {
  previousTypedPosition = typedPosition;
  if (waitingForKey == 0 && waitCounter < 1) {
    // typedPosition counts shown bytes only. The hidden code bytes are added back in every
    // comparison. At speed 60 and 1 tick, it moves 2 per frame.
    typedPosition = std::min(TEXT_TYPED_LIMIT, typedPosition + gFrameTicks * typingSpeed / 30.0);
  } else if (waitCounter >= 1) {
    // A key wait holds typing with no countdown. A timed wait counts down by the elapsed ticks.
    waitCounter -= gFrameTicks;
  }
}

// Also while a timed wait runs, the text behind it is not shown yet.
bool TextObject::IsFullyTyped() const {
  if (waitCounter >= 1) return false;
  // hiddenBytes comes from the last layout pass, which counted the code sequences up to the point
  // where it stopped.
  return std::trunc(typedPosition) + hiddenBytes >= static_cast<double>(workingText.size());
}

// Tests whether the typed position less one frame's advance, plus one byte, already covers the
// whole text.
bool TextObject::IsFullyTypedNextFrame() const {
  return std::trunc(typedPosition) + hiddenBytes - gFrameTicks * typingSpeed / 30.0 + 1.0 >=
         static_cast<double>(workingText.size());
}

// Runs a measuring pass, then returns the widest line width and the lowest line bottom, both in
// logical pixels.
void TextObject::MeasureText(int32_t* width, int32_t* height) {
  Layout(false, 0.0, 1.0, 1.0);
  int32_t widest = 0;
  int32_t lowest = 0;
  for (const int32_t lineWidth : lineWidths) widest = std::max(widest, lineWidth);
  // LineFeed grows lineHeights alone, so the two lists can differ in length.
  const size_t lines = std::min(lineTops.size(), lineHeights.size());
  for (size_t i = 0; i < lines; ++i) lowest = std::max(lowest, lineTops[i] + lineHeights[i]);
  *width = widest;
  *height = lowest;
}

// Below scale 2, sizes are clamped to 4 (data 2.20 and later) or 7, up to 128. At scale 2 and
// above, data older than 2.20 is capped at 80, the lower bound is 2, and the result is capped at
// 128 / scale. For example, size 100 at scale 2 gives 64. On older platforms, some sizes are moved
// to a neighbouring size.
int32_t TextObject::ScaleFontSize(int32_t size) {
  const int32_t scale = gScreenScale;
  const int32_t version = gBasicData.DataVersion();
  // Older Windows families drew some small sizes badly; those are moved to a neighbour.
  const bool oldPlatform = gSceneState.osPlatformId < 2;
  if (scale < 2) {
    size = std::clamp(size, version >= DATA_VERSION_2_20 ? 4 : 7, FONT_SIZE_LIMIT);
    if (oldPlatform) {
      switch (size) {
        case 8: size = 7; break;
        case 10:
        case 11: size = 9; break;
        case 13: size = 12; break;
        case 18: size = 17; break;
        case 22: size = 21; break;
        case 26: size = 25; break;
        default: break;
      }
    }
    return size;
  }
  if (version < DATA_VERSION_2_20) size = std::min(size, OLD_SCALED_SIZE_MAX);
  size = std::max(size, 2);
  if (oldPlatform) {
    switch (size) {
      case 4: size = 3; break;
      case 5: size = 6; break;
      case 9: size = 8; break;
      case 11: size = 10; break;
      case 13: size = 12; break;
      default: break;
    }
  }
  return std::min(size, FONT_SIZE_LIMIT / scale);
}

uint32_t TextObject::GetColour(int32_t index) const {
  // An index out of range, such as -1 for the reset edge and shadow colours, gives black.
  if (index < 0 || index >= static_cast<int32_t>(colors.size())) return PlatformGetColor(0, 0, 0);
  return colors[static_cast<size_t>(index)];
}

void TextObject::RebuildColours() {
  colors.clear();
  const int32_t count = gSystemDatabase.GetDataCount(COLOUR_TYPE);
  for (int32_t i = 0; i < count; ++i) {
    // Negative channel values from the database are raised to 0.
    const int32_t red = std::max(0, gSystemDatabase.GetNumber(COLOUR_TYPE, i, 0));
    const int32_t green = std::max(0, gSystemDatabase.GetNumber(COLOUR_TYPE, i, 1));
    const int32_t blue = std::max(0, gSystemDatabase.GetNumber(COLOUR_TYPE, i, 2));
    colors.push_back(PlatformGetColor(red, green, blue));
  }
}

// Grows all four lists to include the current line. Width and line end only grow within a line.
// lineWidths holds logical pixels, while lineEndX and maxLineEndX keep layout units for
// AlignmentShift.
void TextObject::RecordLineMetrics(int32_t height) {
  const size_t line = static_cast<size_t>(lineIndex);
  for (std::vector<int32_t>* list : {&lineWidths, &lineTops, &lineHeights, &lineEndX}) {
    if (list->size() <= line) list->resize(line + 1, 0);
  }
  // Layout units to logical pixels: with divisor 4, a cursorX of 200 is 100 pixels wide.
  const int32_t width = cursorX * 2 / coordinateDivisor;
  if (lineWidths[line] < width) {
    lineWidths[line] = width;
    lineEndX[line] = cursorX;
    maxLineWidth = std::max(maxLineWidth, width);
    maxLineEndX = std::max(maxLineEndX, cursorX);
  }
  lineTops[line] = cursorY * 2 / coordinateDivisor;
  lineHeights[line] = height;
  // A choice window reads one height per choice, so the lists are padded to choiceCount with
  // zeros.
  if (choiceMode && lineHeights.size() < static_cast<size_t>(std::max(gSceneState.choiceCount, 0))) {
    // The choice window reads one height per choice.
    for (std::vector<int32_t>* list : {&lineWidths, &lineTops, &lineHeights, &lineEndX}) {
      list->resize(static_cast<size_t>(gSceneState.choiceCount), 0);
    }
  }
}

void TextObject::Layout(bool draw, double angle, double scaleX, double scaleY) {
  if (sourceText.empty()) return;
  // A changed source text, or one never applied, starts typing over before this pass.
  if (sourceText != appliedText || workingText.empty()) Restart();

  LayoutPass pass;
  pass.draw = draw;
  pass.version = gBasicData.DataVersion();
  // Rotation applies only to data 2.30 and later.
  pass.angle = pass.version >= DATA_VERSION_2_30 ? angle : 0.0;
  pass.scaleX = scaleX;
  pass.scaleY = scaleY;
  pass.glyphScale = gFontCache.glyphScalePercent;
  // Integer division: a glyph scale of 150 gives a factor of 1, and 200 gives 2.
  const int32_t k = pass.glyphScale / 100;
  pass.sx = k * scaleX;
  pass.sy = k * scaleY;
  if (colorsStale) {
    colorsStale = 0;
    RebuildColours();
  }

  // Every pass rereads from the start, so these are reset here. Codes earlier in the text then
  // apply again in the same order.
  readPosition = 0;
  colorIndex = 0;
  faceSlot = 0;
  edgeWidth = 0;
  fontSize = ScaleFontSize(gSystem.defaultFontSize);
  edgeColor = -1;
  shadowColor = -1;
  pass.thickness = GetFontThickness();
  gFontCache.GetFont(0, fontSize, pass.thickness, 0, FONT_ANTIALIAS_DEFAULT);
  cursorX = 0;
  cursorY = 0;
  lineIndex = 0;
  hiddenBytes = 0;
  // Layout units are screen pixels times 2 / divisor. A glyph scale of 200 halves the divisor: at
  // screen scale 1 it becomes 1.
  coordinateDivisor = 2 * gScreenScale;
  pass.divisorV = pass.version <= DATA_VERSION_2_02 ? 2 : 2 * gScreenScale;
  if (pass.glyphScale == 200) {
    coordinateDivisor = std::max(coordinateDivisor / 2, 1);
    pass.divisorV = std::max(pass.divisorV / 2, 1);
  }
  pass.antialias = gFontCache.defaultAntialias;
  pass.characterSpacing = gBasicData.OptionSigned(OPTION_CHARACTER_SPACING);
  pass.shadowOffset = gSystem.textShadowOffset;

  const int32_t length = static_cast<int32_t>(workingText.size());
  while (readPosition < length) {
    // While a timed wait runs, the pass stops at the wait's end. Nothing behind it is laid out.
    if (waitCounter > 0 && waitPosition - 1 <= readPosition) return;
    const size_t start = static_cast<size_t>(readPosition);
    int32_t characterLength = 0;
    // False when typing has not reached this character or a key wait holds it. Everything after it
    // is left out of this pass.
    if (!TakeCharacter(pass, &characterLength)) return;
    const char byte = workingText[start];
    if (byte == TEXT_CODE_LEAD) {
      const size_t size = TextCodeSequenceSize(workingText, start);
      // A lead without a whole sequence behind it takes no room.
      if (size == 0) continue;
      if (!ExecuteCode(pass, start, size)) return;
    } else if (byte == '\n') {
      LineFeed(pass);
    } else if (byte != '\r') {
      PlaceGlyph(pass, std::string_view(workingText).substr(start, static_cast<size_t>(characterLength)),
                 characterLength);
    }
  }
}

// Moves over the character at the reading position and decides whether the
// typing has reached it.
bool TextObject::TakeCharacter(LayoutPass& pass, int32_t* length) {
  const size_t start = static_cast<size_t>(readPosition);
  const int32_t n = CharacterLength(static_cast<uint8_t>(workingText[start]), workingText.size() - start);
  *length = n;
  readPosition += n;
  // Multibyte characters count as at most 2 typed bytes: a 3-byte character hides 1 byte.
  hiddenBytes += std::max(n - 2, 0);
  if (pass.draw) {
    if (pass.instant) {
      // In an instant span, typedPosition is pulled up to here, so typing goes on after the span
      // rather than replaying it.
      typedPosition = std::max(typedPosition, static_cast<double>(readPosition - hiddenBytes));
    } else if (readPosition > std::trunc(typedPosition) + hiddenBytes) {
      return false;
    }
  }
  // A key wait stops the pass just past the wait code's position.
  return !(waitingForKey && keyWaitPosition < readPosition);
}

bool TextObject::ExecuteCode(LayoutPass& pass, size_t start, size_t size) {
  // TakeCharacter already consumed the lead byte. The 3 here plus the payload hide the whole
  // sequence from the typing count, so codes take no typing time.
  hiddenBytes += 3;
  readPosition = static_cast<int32_t>(start + 3);
  const uint8_t code = TextCodeAt(workingText, start);
  const std::string_view payload = std::string_view(workingText).substr(start + 3, size - 3);
  hiddenBytes += static_cast<int32_t>(payload.size());
  readPosition = static_cast<int32_t>(start + size);
  const int32_t g = pass.glyphScale;
  int32_t v = 0;
  switch (code) {
    case TEXT_CODE_BACKSLASH: PlaceGlyph(pass, "\\", 1); break;
    case TEXT_CODE_COLOR:
      // A colour beyond the table becomes the last colour. With no colours it becomes -1, which
      // GetColour draws as black.
      if (ReadDigits(payload, 3, &v)) colorIndex = std::min(v, static_cast<int32_t>(colors.size()) - 1);
      break;
    case TEXT_CODE_FONT_SIZE:
      // A 5-byte sequence carries one size digit. Other lengths carry two.
      if (ReadDigits(payload, size == 5 ? 1 : 2, &v)) {
        fontSize = ScaleFontSize(v);
        pass.lineHeight = std::max(pass.lineHeight, fontSize);
      }
      break;
    case TEXT_CODE_LINE_HEIGHT:
      // Sets the line height outright, so it can also shrink it.
      if (ReadDigits(payload, 2, &v)) pass.lineHeight = v;
      break;
    case TEXT_CODE_EDGE_ON: edgeWidth = 1; break;
    case TEXT_CODE_EDGE_OFF: edgeWidth = 0; break;
    case TEXT_CODE_LETTER_SPACING:
      if (!payload.empty()) pass.letterSpacing = static_cast<uint8_t>(payload[0]) - LETTER_SPACING_OFFSET;
      break;
    // A false result from LayoutRuby stops the whole pass, just like an untyped character.
    case TEXT_CODE_RUBY: return LayoutRuby(pass);
    case TEXT_CODE_INSTANT_END: pass.instant = false; break;
    case TEXT_CODE_INSTANT_BEGIN: pass.instant = true; break;
    case TEXT_CODE_SPEED:
      // Only the drawing pass changes the speed, but both passes count the code as a glyph, so
      // LineFeed behaves the same in each.
      if (pass.draw && ReadDigits(payload, 3, &v)) {
        if (v == 0 || v == SPEED_FROM_SETTING) v = gSystem.stringPictureTextSpeed;
        typingSpeed = std::max(v, 1);
      }
      ++pass.glyphCount;
      break;
    case TEXT_CODE_WAIT:
      // A wait fires once per position. waitPosition is set one past the code, and Layout stops
      // when it reads up to that point. Once the counter runs out, the same code no longer
      // satisfies readPosition > waitPosition.
      if (pass.draw && readPosition > waitPosition) {
        waitCounter = TEXT_WAIT_TICKS;
        waitPosition = readPosition + 1;
      }
      break;
    case TEXT_CODE_WAIT_KEY:
      // Choice text never waits for a key.
      if (pass.draw && readPosition > keyWaitPosition && !choiceMode) {
        keyWaitPosition = readPosition;
        waitingForKey = 1;
      }
      break;
    case TEXT_CODE_AUTO_CLOSE:
      if (pass.draw) autoClose = 1;
      break;
    case TEXT_CODE_FONT:
      if (ReadDigits(payload, 1, &v)) faceSlot = std::clamp(v, 0, FONT_CACHE_FACE_SLOTS - 1);
      break;
    case TEXT_CODE_LINE_SPACING:
      if (ReadDigits(payload, 2, &v)) {
        // Removes the 1000 bias: a value of 1010 gives a spacing of +10.
        pass.lineSpacing = v - LINE_SPACING_OFFSET;
        pass.lineSpacingSet = true;
      }
      break;
    case TEXT_CODE_ALIGN_LEFT: pass.alignment = 0; break;
    case TEXT_CODE_ALIGN_CENTER: pass.alignment = 1; break;
    case TEXT_CODE_ALIGN_RIGHT: pass.alignment = 2; break;
    case TEXT_CODE_ICON:
    case TEXT_CODE_ICON_S:
      if (ReadDigits(payload, 3, &v)) PlaceImage(pass, code, v);
      break;
    case TEXT_CODE_IMAGE:
    case TEXT_CODE_IMAGE_S: PlaceImage(pass, code, 0); break;
    case TEXT_CODE_MOVE_X:
    case TEXT_CODE_MOVE_Y:
    // Code 28 moves the cursor like the absolute X code.
    case 28:
    case TEXT_CODE_ABS_X:
    case TEXT_CODE_ABS_Y: {
      if (!ReadDigits(payload, 2, &v)) break;
      // Payload values become layout units through the glyph scale: 5020 at a glyph scale of 200
      // gives 10.
      const int32_t moved = (v - POSITION_OFFSET) * 100 / g;
      if (code == TEXT_CODE_MOVE_X) cursorX += moved;
      if (code == TEXT_CODE_MOVE_Y) cursorY += moved;
      if (code == 28 || code == TEXT_CODE_ABS_X) cursorX = moved;
      if (code == TEXT_CODE_ABS_Y) {
        cursorY = moved;
        // From data 2.20 on, an absolute Y move starts a fresh line height.
        if (pass.version >= DATA_VERSION_2_20) pass.lineHeight = 0;
      }
      ++pass.glyphCount;
      if (!pass.draw) RecordLineMetrics(pass.lineHeight);
      break;
    }
    case TEXT_CODE_ANTIALIAS_ON: pass.antialias = 1; break;
    case TEXT_CODE_ANTIALIAS_OFF: pass.antialias = 0; break;
    case TEXT_CODE_EDGE_COLOR:
      // A payload of 0 gives -1, which GetColour draws as black.
      if (ReadDigits(payload, 3, &v)) edgeColor = v - 1;
      break;
    case TEXT_CODE_SHADOW_COLOR:
      if (ReadDigits(payload, 3, &v)) shadowColor = v - 1;
      break;
    case TEXT_CODE_EDGE_WIDTH:
      if (ReadDigits(payload, 2, &v)) edgeWidth = std::min(v, FONT_CACHE_EDGE_WIDTHS - 1);
      break;
    case TEXT_CODE_ICON_SCALE:
      if (ReadDigits(payload, 3, &v)) pass.iconScale = v;
      break;
    case TEXT_CODE_LINE_START_X:
      if (ReadDigits(payload, 2, &v)) pass.lineStartX = (v - POSITION_OFFSET) * 100 / g;
      break;
    case TEXT_CODE_FONT_SIZE_ADD:
      if (ReadDigits(payload, 2, &v)) {
        fontSize = ScaleFontSize(fontSize + v - POSITION_OFFSET);
        pass.lineHeight = std::max(pass.lineHeight, fontSize);
      }
      break;
    // Switching the shadow on uses the game's offset, but at least 1 pixel.
    case TEXT_CODE_SHADOW_ON: pass.shadowOffset = std::max(gSystem.textShadowOffset, 1); break;
    case TEXT_CODE_SHADOW_OFF: pass.shadowOffset = 0; break;
    default: break;
  }
  return true;
}

// Shifts a line right by part of its gap to the longest line's end, using metrics from the last
// measuring pass. With a longest end of 400, a line end of 300 and centre alignment at scaleX 1,
// the shift is trunc(100 * 1 * 0.5) = 50. With no recorded line, the shift is 0.
double TextObject::AlignmentShift(const LayoutPass& pass) const {
  if (pass.alignment == 0 || lineIndex < 0 || static_cast<size_t>(lineIndex) >= lineEndX.size()) return 0.0;
  return std::trunc((maxLineEndX - lineEndX[static_cast<size_t>(lineIndex)]) * pass.alignment * pass.scaleX * 0.5);
}

void TextObject::DrawGlyph(const LayoutPass& pass, double x, double y, std::string_view glyph, int32_t font) {
  auto draw = [&](double atX, double atY, uint32_t colour, uint32_t edge) {
    // A rotated glyph passes the origin and its offset divided back into glyph scale, so the
    // platform turns it about the text origin.
    if (pass.angle != 0.0) {
      // The glyph's offset from the origin turns about the origin.
      return PlatformDrawTextRotated(originX, originY, pass.sx, pass.sy, -(atX - originX) / pass.sx,
                                     -(atY - originY) / pass.sy, pass.angle, glyph, colour, font, edge);
    }
    if (pass.sx != 1.0 || pass.sy != 1.0) {
      return PlatformDrawTextScaled(atX, atY, pass.sx, pass.sy, glyph, colour, font, edge);
    }
    return PlatformDrawText(HeldPlace(atX), HeldPlace(atY), glyph, colour, edge, font);
  };
  // The shadow is drawn first, in the shadow colour for both fill and edge, so the glyph itself
  // lands on top of it.
  if (pass.shadowOffset != 0) {
    const uint32_t shadow = GetColour(shadowColor);
    if (draw(x + pass.shadowOffset, y + pass.shadowOffset, shadow, shadow) == -1) {
      ReportErrorAt("Can't Draw Message.", sourceText, std::string(glyph));
    }
  }
  if (draw(x, y, GetColour(colorIndex), GetColour(edgeColor)) == -1) {
    ReportErrorAt("Can't Draw Message.", sourceText, std::string(glyph));
  }
}

void TextObject::PlaceGlyph(LayoutPass& pass, std::string_view glyph, int32_t length) {
  // The line height must grow before y is computed, so every glyph on the line shares the same
  // bottom.
  pass.lineHeight = std::max(pass.lineHeight, fontSize);
  // The font's pixel size is the layout size: font size 20 with divisor 4 asks for 40.
  const int32_t font =
      gFontCache.GetFont(faceSlot, coordinateDivisor * fontSize / 2, pass.thickness, edgeWidth, pass.antialias);
  ++pass.glyphCount;
  if (pass.draw) {
    // A font that could not be made was reported when it was made; its
    // glyphs are left out (the platform's glyph caches never run full).
    if (!PlatformIsFontValid(font)) return;
    const double x = AlignmentShift(pass) + originX + cursorX * pass.sx;
    // A glyph smaller than the line is moved down by the difference, so it sits on the line's
    // bottom.
    const double y = ((pass.lineHeight - fontSize) * pass.divisorV / 2 + cursorY) * pass.sy + originY;
    const double margin = coordinateDivisor * fontSize / 2.0 * pass.sx + 2.0 * gChipSize;
    // Culling applies only without rotation. The margin lets glyphs that start left of or above
    // the screen still reach into it.
    const bool outside = pass.angle == 0.0 && (x < -margin || y < -margin || x >= gScreenWidth || y >= gScreenHeight);
    if (!outside) DrawGlyph(pass, x, y, glyph, font);
  }
  int32_t advance = std::max(PlatformGetTextWidth(glyph, font), 0);
  // An edged space is 2 units wider, matching the room the edge takes on other glyphs.
  if (edgeWidth != 0 && glyph == " ") advance += 2;
  // Multibyte characters take character spacing twice. With divisor 2, a spacing of 1 and a 3-byte
  // character, 2 * 2 * 1 / 4 = 1 is taken off.
  cursorX += advance - (std::min(length, 2) * coordinateDivisor * pass.characterSpacing) / 4 -
             (coordinateDivisor * pass.letterSpacing) / 2;
  if (!pass.draw) RecordLineMetrics(pass.lineHeight);
}

void TextObject::PlaceImage(LayoutPass& pass, uint8_t code, int32_t value) {
  const size_t line = static_cast<size_t>(lineIndex);
  // AlignmentShift reads lineEndX only when the line has an entry, so one is made here.
  if (lineEndX.size() <= line) lineEndX.resize(line + 1, 0);
  int32_t image = -1;
  int32_t width = 0;
  int32_t height = 0;
  if (code == TEXT_CODE_ICON || code == TEXT_CODE_ICON_S) {
    if (!gFontCache.GetIcon(value, &image, &width, &height)) return;
  } else {
    // The image name runs to the next ']'. Reading resumes past it, so the name is never laid out
    // as text.
    const size_t close = workingText.find(']', static_cast<size_t>(readPosition));
    const size_t end = close == std::string::npos ? workingText.size() : close;
    std::string name = workingText.substr(static_cast<size_t>(readPosition), end - static_cast<size_t>(readPosition));
    readPosition = static_cast<int32_t>(close == std::string::npos ? end : end + 1);
    if (name.empty()) return;
    name = RestoreEscapeText(std::move(name));
    // Names can come from text the player typed: only files inside the data folder.
    if (!IsSafeRelativePath(name, 1) || !LoadGraphicToCache(1, 1, 0, name)) return;
    const auto found = GraphicCache::indexByName.find(name);
    if (found == GraphicCache::indexByName.end()) return;
    const std::vector<int32_t>& handles = GraphicCache::handleLists[static_cast<size_t>(found->second)];
    // The first handle of the cached entry is drawn. An empty list or a handle that is not
    // positive draws nothing.
    if (handles.empty() || handles[0] <= 0) return;
    image = handles[0];
    PlatformGetImageSize(image, &width, &height);
  }
  width = width * pass.iconScale / 100;
  height = height * pass.iconScale / 100;
  // A tall image raises the line, so the image and its glyphs share one bottom.
  pass.lineHeight = std::max(pass.lineHeight, height);

  if (pass.draw) {
    const bool sharp = code == TEXT_CODE_ICON_S || code == TEXT_CODE_IMAGE_S;
    // Sharp images draw with nearest sampling. Afterwards the mode returns to nearest under
    // pixelExact, or to the global mode otherwise.
    if (sharp) PlatformSetDrawMode(DRAW_MODE_NEAREST);
    const double left = AlignmentShift(pass) + originX + cursorX * pass.sx;
    const double bottom = (pass.lineHeight * pass.divisorV / 2 + cursorY) * pass.sy + originY;
    // Drawn size is in screen pixels: the image's size times the screen scale times the pass
    // scale.
    const double drawnWidth = width * gScreenScale * pass.scaleX;
    const double drawnHeight = height * gScreenScale * pass.scaleY;
    const double top = bottom - drawnHeight;
    if (pass.angle != 0.0) {
      int32_t imageWidth = 1;
      int32_t imageHeight = 1;
      PlatformGetImageSize(image, &imageWidth, &imageHeight);
      // The rotated call scales by factors, so the drawn size is divided by the image's own size.
      const double factorX = drawnWidth / std::max(imageWidth, 1);
      const double factorY = drawnHeight / std::max(imageHeight, 1);
      if (factorX > 0.0 && factorY > 0.0) {
        PlatformDrawImageRotated(static_cast<int32_t>(originX), static_cast<int32_t>(originY),
                                 static_cast<int32_t>(-(left - originX) / factorX),
                                 static_cast<int32_t>(-(top - originY) / factorY), static_cast<float>(factorX),
                                 static_cast<float>(factorY), static_cast<float>(pass.angle), image, 1);
      }
    } else {
      PlatformDrawImageStretchedF(static_cast<float>(left), static_cast<float>(top),
                                  static_cast<float>(left + drawnWidth), static_cast<float>(bottom), image, 1);
    }
    if (sharp) PlatformSetDrawMode(pixelExact == 1 ? DRAW_MODE_NEAREST : gDrawMode);
  }
  // At screen scale 1 with glyph scale 200, the divisor is 1. Doubling the width keeps the advance
  // equal to the width: 48 * 1 / 2 = 24 for a 24-pixel icon.
  const int32_t advanceWidth = pass.glyphScale == 200 && gScreenScale == 1 ? width * 2 : width;
  cursorX += coordinateDivisor * advanceWidth / 2 - (coordinateDivisor * pass.letterSpacing) / 2;
  ++pass.glyphCount;
  if (!pass.draw) RecordLineMetrics(pass.lineHeight);
}

// Ruby text is the base text up to ',' and then the ruby text up to ']'. The base is placed as
// ordinary glyphs, and the ruby is drawn above it in the ruby size and colour. Only data 2.30 and
// later gates the base text by typing.
bool TextObject::LayoutRuby(LayoutPass& pass) {
  pass.lineHeight = std::max(pass.lineHeight, fontSize);
  if (!pass.draw) RecordLineMetrics(pass.lineHeight);
  const bool typed = pass.version >= DATA_VERSION_2_30;
  if (typed) hiddenBytes += 3;
  const int32_t baseX = cursorX;
  const int32_t baseFontSize = fontSize;
  const int32_t length = static_cast<int32_t>(workingText.size());

  // The base text, glyph by glyph.
  while (readPosition < length && workingText[static_cast<size_t>(readPosition)] != ',') {
    const size_t start = static_cast<size_t>(readPosition);
    // Code sequences inside the base text are stepped over and hidden without being applied.
    if (workingText[start] == TEXT_CODE_LEAD && TextCodeSequenceSize(workingText, start) > 0) {
      const size_t size = TextCodeSequenceSize(workingText, start);
      readPosition += static_cast<int32_t>(size);
      hiddenBytes += static_cast<int32_t>(size);
      continue;
    }
    int32_t n = 0;
    if (typed) {
      if (!TakeCharacter(pass, &n)) return false;
    } else {
      n = CharacterLength(static_cast<uint8_t>(workingText[start]), workingText.size() - start);
      readPosition += n;
      hiddenBytes += std::max(n - 2, 0);
    }
    if (workingText[start] != '\n' && workingText[start] != '\r') {
      PlaceGlyph(pass, std::string_view(workingText).substr(start, static_cast<size_t>(n)), n);
    }
  }
  // With no ',' left, only the base text is laid out.
  if (readPosition >= length) return true;
  ++readPosition;  // the ","

  const size_t rubyStart = static_cast<size_t>(readPosition);
  const size_t close = workingText.find(']', rubyStart);
  const size_t rubyEnd = close == std::string::npos ? workingText.size() : close;
  const std::string_view ruby = std::string_view(workingText).substr(rubyStart, rubyEnd - rubyStart);
  readPosition = static_cast<int32_t>(close == std::string::npos ? rubyEnd : rubyEnd + 1);
  // The ruby bytes and one closing byte are hidden from the typing count.
  if (typed) hiddenBytes += static_cast<int32_t>(ruby.size()) + 1;

  const int32_t savedColour = colorIndex;
  fontSize = gSystem.rubyFontSize;
  colorIndex = TEXT_RUBY_COLOUR;
  if (pass.draw && !ruby.empty()) {
    // The ruby size is the game's, which an event may set to any size.
    const int32_t rubyPixels = SaturatingMultiply32(coordinateDivisor, fontSize) / 2;
    const int32_t font = gFontCache.GetFont(faceSlot, rubyPixels, pass.thickness, edgeWidth, pass.antialias);
    if (PlatformIsFontValid(font)) {
      const double baseTop = ((pass.lineHeight - baseFontSize) * pass.divisorV / 2 + cursorY) * pass.sy + originY;
      // The ruby sits above the base glyphs' top by its own pixel height, clamped to the cache's
      // size range.
      const double top = baseTop - std::clamp(rubyPixels, 1, FONT_CACHE_MAX_PIXEL_SIZE) * pass.sy;
      const double left = AlignmentShift(pass) + originX;
      const int32_t baseWidth = cursorX - baseX;
      const int32_t rubyWidth = PlatformGetTextWidth(ruby, font);
      // Ruby wider than its base is centred over the base as one string.
      if (rubyWidth > baseWidth) {
        DrawGlyph(pass, left + (baseX + (baseWidth - rubyWidth) / 2.0) * pass.sx, top, ruby, font);
      } else {
        std::vector<std::string_view> characters;
        for (size_t at = 0; at < ruby.size();) {
          const auto n = static_cast<size_t>(CharacterLength(static_cast<uint8_t>(ruby[at]), ruby.size() - at));
          characters.push_back(ruby.substr(at, n));
          at += n;
        }
        // Otherwise each ruby character is centred in an equal share of the base. A base of 60
        // with 3 characters gives slots of 20. A character 12 wide is then placed at 4, 24 and 44.
        const double slot = static_cast<double>(baseWidth) / static_cast<double>(characters.size());
        for (size_t i = 0; i < characters.size(); ++i) {
          const int32_t characterWidth = PlatformGetTextWidth(characters[i], font);
          const double x = baseX + slot * static_cast<double>(i) + (slot - characterWidth) / 2.0;
          DrawGlyph(pass, left + x * pass.sx, top, characters[i], font);
        }
      }
    }
  }
  // Ruby size and colour apply to the ruby only. The text after it returns to the base size and
  // colour.
  colorIndex = savedColour;
  fontSize = baseFontSize;
  ++pass.glyphCount;
  if (!pass.draw) RecordLineMetrics(pass.lineHeight);
  return true;
}

void TextObject::LineFeed(LayoutPass& pass) {
  cursorX = pass.lineStartX;
  // For data up to 2.02, a line feed before any glyph does not move down.
  if (pass.version > DATA_VERSION_2_02 || pass.glyphCount != 0) {
    // An empty line in newer data still takes the current font size as its height, except in
    // choice mode.
    if (pass.lineHeight == 0 && pass.version > DATA_VERSION_2_02 && !choiceMode) pass.lineHeight = fontSize;
    cursorY += coordinateDivisor * pass.lineHeight / 2;
  }
  const size_t line = static_cast<size_t>(lineIndex);
  if (choiceMode && lineHeights.size() <= line) lineHeights.resize(line + 1, 0);
  // Extra spacing follows only a line with a recorded nonzero height.
  if (line < lineHeights.size() && lineHeights[line] != 0) {
    // Spacing is scaled by the chip size over 32, capped at 32. A spacing of 8 with 16-pixel chips
    // adds 4 logical pixels.
    const int32_t f = std::min<int32_t>(gBasicData.Option(BASIC_OPTION_CHIP_SIZE), LINE_SPACING_UNIT);
    if (!pass.lineSpacingSet) {
      const int32_t b = gBasicData.Option(choiceMode ? OPTION_CHOICE_LINE_SPACING : OPTION_LINE_SPACING);
      cursorY += (b * f / LINE_SPACING_UNIT) * coordinateDivisor / 2;
    } else {
      cursorY += ((coordinateDivisor * pass.lineSpacing) / 2 * f) / LINE_SPACING_UNIT;
    }
  }
  ++lineIndex;
  pass.lineHeight = 0;
  // In choice mode, the next line starts with height 0 and gets no recorded height ahead.
  if (choiceMode) return;
  pass.lineHeight = fontSize;
  const size_t next = static_cast<size_t>(lineIndex);
  if (lineHeights.size() <= next) lineHeights.resize(next + 1, 0);
  // A measuring pass records the next line's height ahead of time, so an empty line still gets
  // spacing after it. RecordLineMetrics replaces it once the line has content.
  if (!pass.draw) lineHeights[next] = coordinateDivisor * fontSize / 2;
}
