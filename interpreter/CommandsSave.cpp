// Save-data commands: save, load and replay load (220), reading a variable
// of a save slot (221) and changing one (222). The handlers resolve the slot
// or base name, check the name and hand over to the save manager.
#include <string>

#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "core/FilesAndPaths.h"
#include "core/GameFolderPaths.h"
#include "core/Globals.h"
#include "data/Game_Variables.h"
#include "interpreter/Game_Interpreter.h"
#include "presentation/TextCodes.h"
#include "save/SaveFileIo.h"
#include "save/SaveManager.h"

namespace {

constexpr int32_t SAVE_OPERATION_SAVE = 0;
constexpr int32_t SAVE_OPERATION_LOAD = 1;
constexpr int32_t SAVE_OPERATION_REPLAY = 2;
constexpr const char* READ_ERROR_TEXT = "<<ERROR>>";

struct SaveTarget {
  int32_t slot = 0;
  std::string baseName = SAVE_DEFAULT_BASE_NAME;
};

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A base name from a string variable: compiled backslashes and doubled
// backslashes become single ones.
std::string CleanBaseName(std::string name) {
  const std::string compiledBackslash = {TEXT_CODE_LEAD, 2, static_cast<char>(TEXT_CODE_BACKSLASH)};
  name = ReplaceAll(std::move(name), compiledBackslash, "\\");
  return ReplaceAll(std::move(name), "\\\\", "\\");
}

// False (after the report) when the name could leave the game folder, as
// text or through a symbolic link on the way to the slot's file. The report
// names the base name refused as text, else the slot's file the link is on
// the way to.
bool CheckTarget(const SaveTarget& target) {
  const std::string file = SaveFileName(target.slot, target.baseName);
  if (IsSafeRelativePath(target.baseName, 1) && (file.empty() || StaysInGameFolder(file))) return true;
  ReportErrorAt(
      MessageCatalogue::Translate(u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)"),
      file.empty() ? target.baseName : file, ErrorLocation());
  return false;
}

}  // namespace

bool Game_Interpreter::ExecuteSaveLoad() {
  const Game_EventCommand& line = *currentCommand;
  SaveTarget target;
  const std::string named = GetString(line.ints.Get(2));
  if (named == READ_ERROR_TEXT) {
    target.slot = GetNumber(line.ints.Get(2));
  } else {
    target.baseName = CleanBaseName(named);
  }
  if (!CheckTarget(target)) return true;
  switch (line.ints.Get(1)) {
    case SAVE_OPERATION_SAVE: gSaveManager.WriteSaveFile(target.slot, true, target.baseName); break;
    case SAVE_OPERATION_LOAD:
      // The live game takes the file after this frame's interpreters have
      // returned; the main interpreter is then left idle and the screen
      // transition starts.
      if (gSaveManager.ReadSaveFile(target.slot, true, false, target.baseName)) gLoadedThisFrame = true;
      break;
    case SAVE_OPERATION_REPLAY:
      if (gSaveManager.ReadSaveFile(target.slot, false, true, target.baseName)) gLoadedThisFrame = true;
      break;
    default: break;
  }
  return true;
}

namespace {

// 221 and 222 name the slot by a number ID or literal, the base name by any
// other ID.
SaveTarget ResolveSlotTarget(Game_Interpreter& interpreter, int32_t reference) {
  SaveTarget target;
  if (IsNumberVariableId(reference)) {
    target.slot = interpreter.GetNumber(reference);
  } else {
    target.baseName = CleanBaseName(interpreter.GetString(reference));
  }
  return target;
}

// The variable ID inside the save: as stored, or read as a value.
int32_t SavedVariableId(Game_Interpreter& interpreter, const Game_EventCommand& line) {
  const int32_t stored = line.ints.Get(3);
  const bool byValue = line.ints.size() >= 5 && (line.ints.Get(4) & 1) != 0;
  return byValue ? interpreter.GetNumber(stored) : stored;
}

}  // namespace

bool Game_Interpreter::ExecuteReadSaveData() {
  const Game_EventCommand& line = *currentCommand;
  const SaveTarget target = ResolveSlotTarget(*this, line.ints.Get(2));
  if (!CheckTarget(target)) return true;
  const int32_t id = SavedVariableId(*this, line);
  const int32_t destination = line.ints.Get(1);
  if (IsNumberVariableId(destination)) {
    SetNumber(destination, gSaveManager.ReadSavedNumber(target.slot, id, target.baseName));
  } else {
    SetString(destination, gSaveManager.ReadSavedString(target.slot, id, target.baseName));
  }
  return true;
}

bool Game_Interpreter::ExecuteWriteSaveData() {
  const Game_EventCommand& line = *currentCommand;
  const SaveTarget target = ResolveSlotTarget(*this, line.ints.Get(2));
  if (!CheckTarget(target)) return true;
  const int32_t id = SavedVariableId(*this, line);
  const int32_t source = line.ints.Get(1);
  if (IsNumberVariableId(source)) {
    gSaveManager.WriteSavedNumber(target.slot, id, GetNumber(source), target.baseName);
  } else {
    gSaveManager.WriteSavedString(target.slot, id, GetString(source), target.baseName);
  }
  return true;
}
