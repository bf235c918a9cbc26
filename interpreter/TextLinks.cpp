// The interpreter's seam to compiled text: text compiled for the event that
// runs it. Labels, file and event names, call arguments, compared and stored
// texts are not shown on screen, so only their substitutions are filled in.
#include "interpreter/CommandSupport.h"
#include "interpreter/Game_Interpreter.h"
#include "presentation/CompiledText.h"

TextCompileOptions EventTextOptions(const Game_Interpreter& interpreter) {
  return {.eventId = interpreter.eventId, .commonEventId = interpreter.commonEventId, .mapId = interpreter.mapId};
}

std::string CompileEventText(Game_Interpreter& interpreter, const std::string& text) {
  TextCompileOptions options = EventTextOptions(interpreter);
  options.substitutionsOnly = true;
  return CompileTextCodes(options, text);
}

std::string CompileWholeEventText(const Game_Interpreter& interpreter, std::string text) {
  return CompileTextCodes(EventTextOptions(interpreter), std::move(text));
}

CompiledWithin CompileWholeEventTextWithin(const Game_Interpreter& interpreter, std::string text, size_t room) {
  return CompileTextCodesWithin(EventTextOptions(interpreter), std::move(text), room);
}
