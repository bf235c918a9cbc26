#pragma once
// Helpers shared by the command handlers.
#include <cstdint>
#include <string>

class Game_Interpreter;

// A text of an event line with its display escapes compiled for the running
// interpreter (variables substituted). Compiled text comes with the text
// subsystem; until then texts are taken as written.
std::string CompileEventText(Game_Interpreter& interpreter, const std::string& text);
