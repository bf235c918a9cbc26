// Texts using every kind of escape: substitutions (nested too), display
// codes, ruby, images, waits, and the "@n" line.
#include "tests/fuzz/FuzzSeeds.h"

namespace {

std::vector<uint8_t> Text(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace

void fuzz::WriteSeeds(Seeds& seeds) {
  const char* texts[] = {
      "Hello \\v[0] and \\v1[2], \\s[3] \\self[4] \\cself[5] \\sys[6] \\sysS[7]",
      "\\udb[1:2:3] \\cdb[0:1:2] \\sdb[4:5:6] \\v[\\v[1]] \\pic[3]",
      "\\c[2]red\\c[0] \\f[20]big\\f+[2] \\m[30] \\-[2] \\sp[3] \\font[1] \\space[4]",
      "\\i[3] \\iS[2] \\isize[50] \\mx[10]\\my[-4]\\ax[5]\\ay[6]\\bx[7] \\cE[1]\\wE[2]\\cS[3] \\E\\N",
      "\\r[漢字,かんじ] \\img[Picture/a.png] \\imgS[b.png] \\A+\\A-\\sh+\\sh- \\<\\>\\.\\!\\^ \\\\ \\n \\",
      "@3 line one\nline two\r\n\\v[",
      "\x01\x05old form \x01\x02",
  };
  int n = 0;
  for (const char* text : texts) seeds.Add("text" + std::to_string(n++), Text(text));
}
