// Variables of a save slot, read and changed through the slot cache without
// loading the slot into the live game.
#include "data/Game_VariablesReport.h"
#include "data/VariableIds.h"
#include "save/SaveManager.h"

namespace {

bool IsThisEventSelf(int32_t id) { return id >= VAR_ID_THIS_EVENT_SELF_BASE && id <= VAR_ID_THIS_EVENT_SELF_END; }
bool IsThisCommonSelf(int32_t id) { return id >= VAR_ID_THIS_COMMON_SELF_BASE && id <= VAR_ID_THIS_COMMON_SELF_END; }

}  // namespace

int32_t SaveManager::ReadSavedNumber(int32_t slot, int32_t variableId, const std::string& baseName) {
  if (slot < 0 || IsThisEventSelf(variableId) || IsThisCommonSelf(variableId)) return 0;
  if (!ReadSaveFile(slot, false, false, baseName)) return 0;
  Game_Snapshot& entry = slotCache[SavePath(slot, baseName)];
  return entry.variables.GetNumber(variableId, &entry.variableDatabase);
}

std::string SaveManager::ReadSavedString(int32_t slot, int32_t variableId, const std::string& baseName) {
  if (slot < 0) return Translated(u"ERROR -1番目以下のデータを読みに行っています");
  if (IsThisCommonSelf(variableId)) return "";
  if (!ReadSaveFile(slot, false, false, baseName)) return "";
  Game_Snapshot& entry = slotCache[SavePath(slot, baseName)];
  return entry.variables.GetString(variableId, &entry.variableDatabase);
}

Game_Snapshot* SaveManager::PrepareSlotForChange(int32_t slot, const std::string& baseName) {
  const std::string path = SavePath(slot, baseName);
  if (path.empty()) return nullptr;
  ReadSaveFile(slot, false, false, baseName);
  Game_Snapshot& entry = slotCache[path];
  // No file, or a broken one: the slot becomes a new save.
  if (loadedFlags[path] != 1) entry = Game_Snapshot();
  return &entry;
}

// The slot is written under the base name it was read with, so that the
// changed cache entry is the one written.
void SaveManager::RewriteSlot(int32_t slot, const std::string& baseName) { WriteSaveFile(slot, false, baseName); }

void SaveManager::WriteSavedNumber(int32_t slot, int32_t variableId, int32_t value, const std::string& baseName) {
  if (IsThisEventSelf(variableId) || IsThisCommonSelf(variableId)) return;
  Game_Snapshot* entry = PrepareSlotForChange(slot, baseName);
  if (entry == nullptr) return;
  entry->variables.SetNumber(variableId, value, &entry->variableDatabase);
  RewriteSlot(slot, baseName);
}

void SaveManager::WriteSavedString(int32_t slot, int32_t variableId, const std::string& text,
                                   const std::string& baseName) {
  if (IsThisCommonSelf(variableId)) return;
  Game_Snapshot* entry = PrepareSlotForChange(slot, baseName);
  if (entry == nullptr) return;
  entry->variables.SetString(variableId, &entry->variableDatabase, text);
  RewriteSlot(slot, baseName);
}
