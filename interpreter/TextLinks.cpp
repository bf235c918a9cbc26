// The interpreter's seam to compiled text. Nothing compiled here is shown on
// screen (labels, file and event names, call arguments, compared and stored
// texts), so only the substitutions are filled in.
#include "interpreter/CommandSupport.h"
#include "interpreter/Game_Interpreter.h"
#include "presentation/CompiledText.h"

std::string CompileEventText(Game_Interpreter& interpreter, const std::string& text) {
  return CompileTextCodes(interpreter.eventId, interpreter.commonEventId, interpreter.mapId, true, false, {}, {}, false,
                          text);
}
