#pragma once
// Shared pieces of the compiled-text tests: texts written as bytes, a store
// and databases to substitute from, and reports recorded.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/Globals.h"
#include "data/databases/DatabaseTestSupport.h"
#include "presentation/CompiledText.h"

// A text from byte values.
inline std::string Bytes(std::initializer_list<int> values) {
  std::string text;
  for (const int value : values) text += static_cast<char>(value);
  return text;
}

// A text's bytes in hexadecimal, for failure messages.
inline std::string Hex(const std::string& text) {
  static const char DIGITS[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (!out.empty()) out += ' ';
    out += DIGITS[byte >> 4];
    out += DIGITS[byte & 15];
  }
  return out;
}

// Compiled in full for no event.
inline std::string Compile(const std::string& text) { return CompileTextCodes({}, text); }
inline std::string CompileSubstitutions(const std::string& text) {
  return CompileTextCodes({.substitutionsOnly = true}, text);
}

// A game with 10 common events, 100 variables in the normal set and in spare
// set 1, a 640-pixel-wide screen, not in test play.
class CompiledTextTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    gCommonEvents.Resize(10);
    for (int type = 0; type < 16; ++type) {
      AddType(gSystemDatabase, "S" + std::to_string(type), {1000, 2000}, type == 14 || type == 15 ? 100 : 2);
    }
    gVariables = Game_Variables();  // sized by the common events and types 14 and 15 above
  }
};
