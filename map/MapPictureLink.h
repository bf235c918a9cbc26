#pragma once
// The map's answers to what pictures read of it: its number, scroll, looping
// and size.

// Installs them; called once at start-up.
void InstallMapPictureLink();
