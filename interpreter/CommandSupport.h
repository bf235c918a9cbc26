#pragma once
// Helpers shared by the command handlers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "presentation/CompiledText.h"

class Game_Interpreter;

// A text of an event line with its substitutions filled in for the running
// interpreter; display escapes stay as written.
std::string CompileEventText(Game_Interpreter& interpreter, const std::string& text);
// The compile options of the running interpreter's event: its ids, every code compiled.
TextCompileOptions EventTextOptions(const Game_Interpreter& interpreter);
// A text compiled whole for the running interpreter, display escapes too.
std::string CompileWholeEventText(const Game_Interpreter& interpreter, std::string text);
// The same with room bytes in place of a string's size (CompileTextCodesWithin).
CompiledWithin CompileWholeEventTextWithin(const Game_Interpreter& interpreter, std::string text, size_t room);
