#pragma once
// The map's answers to the pictures: its number, scroll, looping and size.

// Installs them; called once at start-up.
void InstallMapPictureLink();
