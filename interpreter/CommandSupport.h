#pragma once
// Helpers shared by the command handlers.
#include <cstdint>
#include <string>

class Game_Interpreter;

// A text of an event line with its display escapes compiled for the running
// interpreter (variables substituted).
std::string CompileEventText(Game_Interpreter& interpreter, const std::string& text);
