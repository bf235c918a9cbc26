/*
 * Supplies the fixture and line builder that the string-operation tests share. SetUp points
 * gGameFolder and the current folder at a fresh temporary folder, so file reads and writes made by
 * a line land there. TearDown puts the old current folder back. A test seeds variables with
 * SetText, builds a line with StringLine, executes it with Run, and reads results with Text or
 * ReadGameFile.
 */
#pragma once
// The string operation run in-process: one interpreter, string variables in
// the store, a temporary game folder as the current folder, reports recorded.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "interpreter/EventCommandCodes.h"
#include "interpreter/Game_Interpreter.h"
#include "platform/PlatformFile.h"
#include "presentation/compiled_text/CompiledTextSupport.h"
#include "tools/fixture/EventCommandWriter.h"
#include "tools/fixture/TempFolder.h"

// Bases of the variable IDs: string variable 1 is STRING_VARIABLE + 1, which is what SetText(1,
// ...) and Text(1) compute.
inline constexpr int32_t STRING_VARIABLE = 3000000;
inline constexpr int32_t NUMBER_VARIABLE = 2000000;

// Flags of a string-operation line.
inline constexpr int32_t FROM_TEXT = 0;
inline constexpr int32_t FROM_VARIABLE = 1;
inline constexpr int32_t FROM_NAMED_VARIABLE = 2;
inline constexpr int32_t INDIRECT = 0x10;
// Operations step by 0x100 and combine with a source by OR; for example, FROM_VARIABLE | APPEND is
// 0x101.
inline constexpr int32_t SET = 0x000;
inline constexpr int32_t APPEND = 0x100;
inline constexpr int32_t FIRST_LINE = 0x200;
inline constexpr int32_t CUT_FIRST_LINE = 0x300;
inline constexpr int32_t CUT_FIRST_CHARACTER = 0x400;
inline constexpr int32_t READ_FILE = 0x500;
inline constexpr int32_t WRITE_FILE = 0x600;
inline constexpr int32_t FOLDER_LIST = 0x700;
inline constexpr int32_t REMOVE = 0x800;
inline constexpr int32_t REPLACE = 0x900;
inline constexpr int32_t BEFORE = 0xA00;
inline constexpr int32_t AFTER = 0xB00;
inline constexpr int32_t READ_BASE64 = 0xE00;
inline constexpr int32_t STRIP_CODES = 0x40000;
inline constexpr int32_t CUT_LAST_CHARACTER = 0x40100;

// A string-operation line; encoding, when given, is integer 4.
inline Game_EventCommand StringLine(int32_t destination, int32_t flags, int32_t sourceVariable = 0,
                                    std::vector<std::string> strings = {}, std::optional<int32_t> encoding = {}) {
  // Arguments are destination, flags and source variable, in that order; an encoding is added as a
  // fourth argument only when one is given.
  std::vector<int32_t> arguments{destination, flags, sourceVariable};
  if (encoding) arguments.push_back(*encoding);
  return fixture::MakeCommand(CMD_SET_STRING, arguments, std::move(strings));
}

class StringOperationTest : public CompiledTextTest {
 protected:
  void SetUp() override {
    CompiledTextTest::SetUp();
    // Saved before it is changed, so that TearDown can restore the process-wide current folder for
    // the tests that follow.
    savedFolder_ = PlatformGetCurrentDirectory();
    gGameFolder = folder_.Path() + "/";
    PlatformSetCurrentDirectory(folder_.Path());
    interpreter_.commonEventId = 0;
  }
  void TearDown() override {
    PlatformSetCurrentDirectory(savedFolder_);
    CompiledTextTest::TearDown();
  }

  void Run(const Game_EventCommand& line) {
    // The interpreter keeps only a pointer to the line, and the check expects ExecuteSetString to
    // return true for every line run this way.
    interpreter_.currentCommand = &line;
    EXPECT_TRUE(interpreter_.ExecuteSetString());
  }
  static void SetText(int32_t index, const std::string& text) {
    gVariables.SetString(STRING_VARIABLE + index, nullptr, text);
  }
  static std::string Text(int32_t index) { return gVariables.GetString(STRING_VARIABLE + index); }

  std::optional<std::string> ReadGameFile(const std::string& relative) const {
    std::ifstream in(folder_ / relative, std::ios::binary);
    // A file that is absent or cannot be opened gives nullopt; binary mode keeps its bytes
    // unchanged.
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fixture::TempFolder folder_{"string_operation"};
  Game_Interpreter interpreter_;

 private:
  std::string savedFolder_;
};
