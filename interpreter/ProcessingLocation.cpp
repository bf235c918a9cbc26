/*
 * Builds the location text that error reports carry. GetProcessingLocation names the running
 * interpreter's map event, common event and program counter, then appends that interpreter's
 * callers from FormatCallTrace, flattened onto one line. When no interpreter runs, it falls back
 * to the global running ids and line. InstallProcessingLocation registers GetProcessingLocation as
 * the error location source.
 */
#include "interpreter/ProcessingLocation.h"

#include <vector>

#include "core/ErrorReport.h"
#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "core/text/StringUtilities.h"
#include "data/Game_VariablesReport.h"
#include "interpreter/Game_Interpreter.h"

namespace {

// A short label for one level, omitting each id that is -1: an event 3 with no common event at
// counter 7 reads "Ev3  line7".
std::string DescribeLevel(const Game_Interpreter& interpreter) {
  std::string text;
  if (interpreter.eventId != -1) text += "Ev" + std::to_string(interpreter.eventId) + " ";
  if (interpreter.commonEventId != -1) text += "Common" + std::to_string(interpreter.commonEventId);
  // A caller's line has moved past its call while the callee runs.
  const int32_t line = interpreter.programCounter - (interpreter.RunningChild() != nullptr ? 1 : 0);
  return text + " line" + std::to_string(line);
}

std::string LocationPieces(int32_t eventId, int32_t commonEventId, int32_t line) {
  std::string text = Translated(u"処理地点:【");
  if (eventId != -1) text += FormatTranslated(u"マップEv %d ", eventId);
  if (commonEventId != -1) text += FormatTranslated(u"コモンEv %d ", commonEventId);
  return text + FormatTranslated(u"行 %d 】", line);
}

}  // namespace

// With innermostFirst the walk follows parent pointers outward from interpreter; otherwise it
// climbs to the outermost caller and descends again.
std::string FormatCallTrace(const Game_Interpreter* interpreter, bool innermostFirst) {
  if (interpreter == nullptr) return std::string();
  std::vector<const Game_Interpreter*> levels;
  if (innermostFirst) {
    for (const Game_Interpreter* level = interpreter; level != nullptr; level = level->parent) levels.push_back(level);
  } else {
    const Game_Interpreter* outermost = interpreter;
    while (outermost->parent != nullptr) outermost = outermost->parent;
    for (const Game_Interpreter* level = outermost; level != nullptr;
         level = level->children.empty() ? nullptr : level->children.front().get()) {
      levels.push_back(level);
    }
  }
  const char* separator = innermostFirst ? " <- \r\n" : " -> \r\n";
  std::string text;
  for (size_t i = 0; i < levels.size(); ++i) {
    // The separator goes between levels only, so one level gives no separator and null gives an
    // empty string.
    if (i > 0) text += separator;
    text += DescribeLevel(*levels[i]);
  }
  return text;
}

std::string GetProcessingLocation() {
  const Game_Interpreter* interpreter = RunningInterpreter();
  // Without a running interpreter the globals supply the location, and no caller chain is added.
  if (interpreter == nullptr) return LocationPieces(gRunningMapEventId, gRunningCommonEventId, gRunningLine);
  std::string text = LocationPieces(interpreter->eventId, interpreter->commonEventId, interpreter->programCounter);
  if (interpreter->parent != nullptr) {
    // The parent's trace has its line breaks removed, keeping the report on one line, for example
    // "<=[ Ev1  line4 <- Common2 line9 ]".
    text += "       <=[ " + ReplaceAll(FormatCallTrace(interpreter->parent, true), "\r\n", "") + " ]";
  }
  return text;
}

void InstallProcessingLocation() { SetErrorLocationSource(GetProcessingLocation); }
