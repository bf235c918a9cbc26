#pragma once
// The game's own font files, usable by name for the whole run: "*.ttf" and
// "*.ttc" in the game folder and in the data folder. gPrivateFonts keeps them
// relative to the game folder, so that shutdown can remove them again.
void AddPrivateFonts();
// Removes every font that AddPrivateFonts added; the current folder must be
// the game folder.
void RemovePrivateFonts();
