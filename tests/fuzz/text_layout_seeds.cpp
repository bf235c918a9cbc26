// Compiled texts with every display code, ruby, icons, images, waits and
// several lines, and a few damaged sequences.
#include "presentation/CompiledText.h"
#include "tests/fuzz/FuzzSeeds.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  const char* texts[] = {
      "\\c[2]red\\c[0] \\f[20]big\\f+[2] \\m[30] \\-[2] \\sp[3] \\font[1] \\space[4]\nline two",
      "\\i[3] \\iS[2] \\isize[50] \\mx[10]\\my[-4]\\ax[5]\\ay[6]\\bx[7] \\cE[1]\\wE[2]\\cS[3] \\E\\N",
      "<C>\\r[漢字,かんじ] \\img[Picture/a.png] \\imgS[b.png] \\A+\\A-\\sh+\\sh- \\<\\>\\.\\!\\^ \\\\",
  };
  int n = 0;
  for (const char* text : texts) {
    const std::string compiled = CompileTextCodes({}, text);
    seeds.Add("text" + std::to_string(n++), std::vector<uint8_t>(compiled.begin(), compiled.end()));
  }
  const std::string damaged(
      "a\x01\x20\x02xyz\x01\x02\x09"
      "ab,c\x01",
      15);
  seeds.Add("damaged", std::vector<uint8_t>(damaged.begin(), damaged.end()));
}
