/*
 * Formats a watched write as a translated line, puts the running command on an indented next line,
 * and appends both to the debug text.
 */
#include "interpreter/ValueWatchTrace.h"

#include "catalogue/MessageCatalogue.h"
#include "core/DebugWindow.h"
#include "core/text/FormatText.h"

void AppendValueWatchTrace(int32_t id, const std::string& shown) {
  std::string line = FormatText(MessageCatalogue::Translate(u"# ValWatch=>  %d = %s"), id, shown.c_str());
  line += "\r\n    ";
  line += RunningCommandSuffix();
  AppendDebugTextLine(line);
}
