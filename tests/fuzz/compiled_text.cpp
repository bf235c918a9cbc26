// A text with escapes, compiled for display and for substitutions only, and
// the compiled text's own readers run over the result.
#include <string>

#include "presentation/CompiledText.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void Read(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string compiled = CompileTextCodes(
      {.eventId = 1, .commonEventId = 2, .mapId = 3, .wrap = true, .prefix = "<", .suffix = ">", .atLine = true}, text);
  CompileTextCodes({.substitutionsOnly = true}, text);
  RestoreEscapeTextKeepNewlines(compiled);
  StripTextCodes(compiled);
  FindInCompiledText(compiled, "ab", 0);
  DecodeBackslashCodes(UpgradeTextCodes(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
