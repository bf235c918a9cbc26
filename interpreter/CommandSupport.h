#pragma once
// Helpers shared by the command handlers.
#include <cstdint>
#include <string>

class Game_Interpreter;

// The comparisons of number branches: 0 >, 1 >=, 2 ==, 3 <=, 4 <, 5 !=,
// 6 all bits of right set in left; any other never holds.
bool CompareBranchNumbers(int32_t comparison, int32_t left, int32_t right);

// A text of an event line with its display escapes compiled for the running
// interpreter (variables substituted). Compiled text comes with the text
// subsystem; until then texts are taken as written.
std::string CompileEventText(Game_Interpreter& interpreter, const std::string& text);
