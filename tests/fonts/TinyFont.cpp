/*
 * Builds a TrueType font in memory, one byte vector per table keyed by its four-letter tag, then
 * writes the offset header, the table directory and the table bodies. Every multi-byte value is
 * written big-endian through U16 and U32. The std::map keeps tags in byte order, which gives the
 * sorted directory, with "OS/2" before the lowercase tags. Two glyphs are built, a box at index 0
 * and the square at index 1, and glyf, loca, hmtx, maxp, hhea and cmap must all agree on that
 * count and order.
 */
#include "TinyFont.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <vector>

namespace tiny_font {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low 16 bits of v big-endian; higher bits are dropped, so negative 16-bit values
// arrive in two's complement.
void U16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
void U32(Bytes& b, uint32_t v) {
  U16(b, v >> 16);
  U16(b, v & 0xFFFF);
}
void Zeros(Bytes& b, size_t n) { b.insert(b.end(), n, 0); }

// A simple glyph of one closed rectangle (all points on the curve).
Bytes Rectangle(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  Bytes g;
  U16(g, 1);  // contours
  U16(g, static_cast<uint16_t>(x0));
  U16(g, static_cast<uint16_t>(y0));
  U16(g, static_cast<uint16_t>(x1));
  U16(g, static_cast<uint16_t>(y1));
  U16(g, 3);  // last point of the contour
  U16(g, 0);  // no instructions
  // Flag 0x01 on each of the four points, with no short-vector bits, so every coordinate below is
  // a full 16-bit value.
  for (int i = 0; i < 4; ++i) g.push_back(0x01);
  // Coordinates are stored as deltas from the previous point, starting from 0: Rectangle(100, 0,
  // 500, 600) stores x as 100, 0, 400, 0 and y as 0, 600, 0, -600.
  const int16_t xs[] = {x0, x0, x1, x1};
  const int16_t ys[] = {y0, y1, y1, y0};
  int16_t last = 0;
  for (int16_t x : xs) {
    U16(g, static_cast<uint16_t>(x - last));
    last = x;
  }
  last = 0;
  for (int16_t y : ys) {
    U16(g, static_cast<uint16_t>(y - last));
    last = y;
  }
  while (g.size() % 4) g.push_back(0);
  // The glyph is 34 bytes before padding and 36 after; the even length is what lets loca store its
  // offsets halved.
  return g;
}

// Each character goes out as one 16-bit unit, so the recorded length is twice the character count,
// and the offset is where the string starts in the strings area before it is appended.
void NameRecord(Bytes& records, Bytes& strings, uint16_t id, const std::string& ascii) {
  U16(records, 3);
  U16(records, 1);
  U16(records, 0x409);
  U16(records, id);
  U16(records, static_cast<uint16_t>(ascii.size() * 2));
  U16(records, static_cast<uint16_t>(strings.size()));
  for (char c : ascii) U16(strings, static_cast<uint8_t>(c));
}

}  // namespace

bool WriteTinyFont(const std::string& path, const std::string& family) {
  std::map<std::string, Bytes> tables;
  const Bytes notdef = Rectangle(50, 0, 450, 700);
  const Bytes square = Rectangle(SQUARE_LEFT, 0, SQUARE_RIGHT, SQUARE_TOP);

  Bytes& head = tables["head"];
  U32(head, 0x00010000);
  U32(head, 0x00010000);
  U32(head, 0);  // checksum adjustment
  U32(head, 0x5F0F3CF5);
  U16(head, 0x000B);
  U16(head, UNITS_PER_EM);
  Zeros(head, 16);  // created, modified
  U16(head, 50);
  U16(head, 0);
  U16(head, 500);
  U16(head, 700);
  U16(head, 0);  // style
  U16(head, 8);
  U16(head, 2);
  U16(head, 0);  // short offsets
  U16(head, 0);

  Bytes& hhea = tables["hhea"];
  U32(hhea, 0x00010000);
  U16(hhea, WIN_ASCENT);
  U16(hhea, static_cast<uint16_t>(-WIN_DESCENT));
  U16(hhea, 0);
  U16(hhea, ADVANCE);
  U16(hhea, 50);
  U16(hhea, 100);
  U16(hhea, 500);
  U16(hhea, 1);
  U16(hhea, 0);
  Zeros(hhea, 10);
  U16(hhea, 0);
  U16(hhea, 2);  // horizontal metrics

  Bytes& maxp = tables["maxp"];
  U32(maxp, 0x00010000);
  U16(maxp, 2);  // glyphs
  U16(maxp, 4);
  U16(maxp, 1);
  U16(maxp, 0);
  U16(maxp, 0);
  U16(maxp, 2);
  Zeros(maxp, 16);

  Bytes& os2 = tables["OS/2"];
  U16(os2, 4);
  U16(os2, ADVANCE);
  U16(os2, 400);  // weight
  U16(os2, 5);    // width
  U16(os2, 0);
  Zeros(os2, 20);  // sub/superscript, strikeout
  U16(os2, 0);     // family class
  Zeros(os2, 10);  // panose
  Zeros(os2, 16);  // unicode ranges
  os2.insert(os2.end(), {'T', 'E', 'S', 'T'});
  U16(os2, 0x40);  // regular
  U16(os2, 'A');
  U16(os2, 'A');
  U16(os2, WIN_ASCENT);
  U16(os2, static_cast<uint16_t>(-WIN_DESCENT));
  U16(os2, 0);
  U16(os2, WIN_ASCENT);
  U16(os2, WIN_DESCENT);
  U32(os2, 1);  // code pages: Latin 1
  U32(os2, 0);
  U16(os2, 500);
  U16(os2, SQUARE_TOP);
  U16(os2, 0);
  U16(os2, 'A');
  U16(os2, 0);

  // Two advance and left-side-bearing pairs, one per glyph; each bearing equals its rectangle's
  // left edge.
  Bytes& hmtx = tables["hmtx"];
  U16(hmtx, 500);
  U16(hmtx, 50);
  U16(hmtx, ADVANCE);
  U16(hmtx, SQUARE_LEFT);

  Bytes& cmap = tables["cmap"];
  U16(cmap, 0);
  U16(cmap, 1);
  U16(cmap, 3);
  U16(cmap, 1);
  // The single encoding record's subtable starts 12 bytes in, right after the 4-byte header and
  // this 8-byte record.
  U32(cmap, 12);
  // Format 4 with the segments 'A' and the closing 0xFFFF.
  U16(cmap, 4);
  // 32 bytes: 14 for the seven header words and 18 for the two segments' end codes, pad, start
  // codes, deltas and range offsets.
  U16(cmap, 32);
  U16(cmap, 0);
  U16(cmap, 4);  // segments x 2
  U16(cmap, 4);
  U16(cmap, 1);
  U16(cmap, 0);
  U16(cmap, 'A');
  U16(cmap, 0xFFFF);
  U16(cmap, 0);
  U16(cmap, 'A');
  U16(cmap, 0xFFFF);
  // The delta is added modulo 65536: 'A' (65) plus 1 - 65 gives glyph 1, and the closing segment's
  // delta of 1 sends 0xFFFF to glyph 0.
  U16(cmap, static_cast<uint16_t>(1 - 'A'));
  U16(cmap, 1);
  U16(cmap, 0);
  U16(cmap, 0);

  Bytes& glyf = tables["glyf"];
  glyf = notdef;
  glyf.insert(glyf.end(), square.begin(), square.end());
  Bytes& loca = tables["loca"];
  U16(loca, 0);
  // Short loca offsets are byte offsets halved: with two 36-byte glyphs this writes 0, 18 and 36.
  U16(loca, static_cast<uint16_t>(notdef.size() / 2));
  U16(loca, static_cast<uint16_t>(glyf.size() / 2));

  Bytes records;
  Bytes strings;
  NameRecord(records, strings, 1, family);
  NameRecord(records, strings, 2, "Regular");
  NameRecord(records, strings, 4, family);
  NameRecord(records, strings, 6, "TinyFont-Regular");
  Bytes& name = tables["name"];
  U16(name, 0);
  U16(name, 4);
  // Strings start after the 6-byte header and the four 12-byte records, 6 + 48 = 54 bytes in.
  U16(name, static_cast<uint16_t>(6 + records.size()));
  name.insert(name.end(), records.begin(), records.end());
  name.insert(name.end(), strings.begin(), strings.end());

  Bytes& post = tables["post"];
  U32(post, 0x00030000);
  Zeros(post, 28);

  // The table directory, tables sorted by tag, each 4-byte aligned.
  Bytes file;
  const uint16_t count = static_cast<uint16_t>(tables.size());
  U32(file, 0x00010000);
  U16(file, count);
  // The fixed 128 and 3 fit eight to fifteen tables; with the ten tables here rangeShift is 10 ×
  // 16 - 128 = 32.
  U16(file, 128);
  U16(file, 3);
  U16(file, count * 16 - 128);
  // Tables begin after the 12-byte header and one 16-byte directory entry each, 172 bytes in for
  // ten tables.
  uint32_t offset = 12 + 16 * count;
  Bytes body;
  for (auto& [tag, data] : tables) {
    uint32_t sum = 0;
    // The checksum covers the table padded with zeros to whole 4-byte words, the recorded length
    // is the unpadded size, and offsets advance by the padded size so every table starts 4-byte
    // aligned.
    Bytes padded = data;
    while (padded.size() % 4) padded.push_back(0);
    for (size_t i = 0; i < padded.size(); i += 4) {
      sum += (uint32_t{padded[i]} << 24) | (uint32_t{padded[i + 1]} << 16) | (uint32_t{padded[i + 2]} << 8) |
             padded[i + 3];
    }
    file.insert(file.end(), tag.begin(), tag.end());
    U32(file, sum);
    U32(file, offset + static_cast<uint32_t>(body.size()));
    U32(file, static_cast<uint32_t>(data.size()));
    body.insert(body.end(), padded.begin(), padded.end());
  }
  file.insert(file.end(), body.begin(), body.end());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  // False when the file could not be opened or the write failed.
  return static_cast<bool>(out);
}

}  // namespace tiny_font
