#pragma once
// One compiled text on screen (the message window's, a choice's, a string
// picture's): laid out line by line with its code sequences executed, typed
// out over frames and drawn with the cached fonts.
//
// The text is laid out again from its first byte every time: a measure
// layout records the size of every line (for alignment and for the owner),
// a draw layout draws everything up to the typed position onto the current
// drawing target (PlatformSetDrawScreen) and stops there.
//
// Units: font sizes, line heights and the recorded line sizes are logical
// (game) pixels; pen positions and font pixel sizes are layout pixels. A
// logical value v is v * D / 2 layout pixels, D = coordinateDivisor
// (2 * gScreenScale, halved when glyphs are drawn doubled). Drawing
// multiplies layout pixels by glyphScalePercent / 100. Typing counts units:
// a one-byte character costs 1, a longer one 2, code sequences nothing.
//
// Use: set sourceText (and empty appliedText for a new text so that the next
// layout restarts the typing), place originX/originY, measure once, then per
// frame AdvanceTyping and a draw layout. waitingForKey and autoClose are
// read and cleared by the owner.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr double TEXT_SHOW_ALL_POSITION = 1000000.0;
inline constexpr double TEXT_TYPED_LIMIT = 50000000.0;
inline constexpr int32_t TEXT_WAIT_TICKS = 16;
inline constexpr int32_t TEXT_RUBY_COLOUR = 13;

class TextObject {
 public:
  // Sets the platform's default font type (antialiased) and thickness.
  TextObject();

  // Starts the text again: the typing, the waits and the recorded lines.
  void Restart();
  // Once a frame: the typed position moves on by the speed unless a wait
  // holds it.
  void AdvanceTyping();
  bool IsFullyTyped() const;
  // Fully typed after the next AdvanceTyping (string pictures ask this).
  bool IsFullyTypedNextFrame() const;
  void RequestColourReload() { colorsStale = 1; }

  // Lays the text out: measure mode when draw is false, draw mode when true.
  // The angle (radians) turns the text about its origin (data version 230
  // and later); scaleX and scaleY scale it.
  void Layout(bool draw, double angle, double scaleX, double scaleY);
  // A measure layout; the widest line and the bottom of the lowest one, in
  // logical pixels.
  void MeasureText(int32_t* width, int32_t* height);

  // The font size actually used for a requested size (logical pixels).
  static int32_t ScaleFontSize(int32_t size);
  // colors[index], black for an index outside the table.
  uint32_t GetColour(int32_t index) const;

  std::string workingText;
  std::string sourceText;
  std::string appliedText;
  float originX = 0.0f;
  float originY = 0.0f;
  int32_t cursorX = 0;
  int32_t cursorY = 0;
  int32_t lineIndex = 0;
  int32_t readPosition = 0;
  int32_t colorIndex = 0;
  int32_t fontSize = 24;
  int32_t edgeWidth = 0;
  double typingSpeed = 240.0;  // units per 30 frame ticks
  double typedPosition = 0.0;
  double previousTypedPosition = 0.0;
  uint8_t showAll = 0;
  std::vector<int32_t> lineWidths;
  std::vector<int32_t> lineTops;
  std::vector<int32_t> lineHeights;
  std::vector<int32_t> lineEndX;
  int32_t faceSlot = 0;
  uint8_t choiceMode = 0;  // the choice window's text: own line heights, key waits ignored
  uint8_t waitingForKey = 0;
  uint8_t autoClose = 0;
  int32_t waitPosition = 0;
  int32_t waitCounter = 0;
  int32_t keyWaitPosition = 0;
  int32_t maxLineWidth = 0;
  int32_t maxLineEndX = 0;
  int32_t hiddenBytes = 0;
  int32_t coordinateDivisor = 1;
  uint8_t colorsStale = 1;
  int32_t edgeColor = -1;
  int32_t shadowColor = -1;
  std::vector<uint32_t> colors;
  int32_t pixelExact = 0;  // 1: sharp icons and images leave nearest sampling on

 private:
  struct LayoutPass;

  void RebuildColours();
  // Each returns false when the layout stops here.
  bool TakeCharacter(LayoutPass& pass, int32_t* length);
  bool ExecuteCode(LayoutPass& pass, size_t start, size_t size);
  bool LayoutRuby(LayoutPass& pass);
  void PlaceGlyph(LayoutPass& pass, std::string_view glyph, int32_t length);
  void PlaceImage(LayoutPass& pass, uint8_t code, int32_t value);
  void LineFeed(LayoutPass& pass);
  void RecordLineMetrics(int32_t height);
  // Draws one glyph (with its shadow) at the screen position of its cell.
  void DrawGlyph(const LayoutPass& pass, double x, double y, std::string_view glyph, int32_t font);
  double AlignmentShift(const LayoutPass& pass) const;
};
