/*
 * Brings the texts of older saves to the current compiled text code form in place, once their
 * sections are read. Saves from the new-codes version on are left as they are.
 */
#include "save/OldTextCodes.h"

#include "core/Game_System.h"
#include "data/Game_Variables.h"
#include "data/SaveVersions.h"
#include "presentation/CompiledText.h"

void UpgradeSavedTextCodes(int16_t saveVersion, Game_Variables& variables, Game_System& system) {
  if (saveVersion >= SAVE_VERSION_NEW_TEXT_CODES) return;
  for (std::string& text : variables.stringVariables) text = UpgradeTextCodes(std::move(text));
  for (auto& texts : variables.commonSelfStrings) {
    for (std::string& text : texts) text = UpgradeTextCodes(std::move(text));
  }
  // The five system texts are reached through pointers, so one loop upgrades each of them in
  // place.
  for (std::string* text : {&system.systemTextA, &system.systemTextB, &system.reservedTextC, &system.reservedTextD,
                            &system.reservedTextE}) {
    *text = UpgradeTextCodes(std::move(*text));
  }
}
