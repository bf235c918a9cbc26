#pragma once
// The map's answers to the variable store's event and party information.

// Installs them; called once at start-up.
void InstallMapCharacterInfo();
