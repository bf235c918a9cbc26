#pragma once
// Saves written before version 125 hold texts with the older form of the
// compiled text codes; after their sections are read, those texts take the
// current form.
#include <cstdint>

class Game_System;
class Game_Variables;

// The string variables, the common events' string self variables and the
// system texts A to E, when the save's version is older than 125.
void UpgradeSavedTextCodes(int16_t saveVersion, Game_Variables& variables, Game_System& system);
