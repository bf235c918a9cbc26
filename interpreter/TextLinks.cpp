// The interpreter's seam to compiled text: until the text subsystem compiles
// display escapes, event texts are used as written.
#include "interpreter/CommandSupport.h"

std::string CompileEventText(Game_Interpreter& /*interpreter*/, const std::string& text) { return text; }
