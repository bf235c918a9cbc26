#pragma once
// Paths a game gives for files below the game folder: whether one may be
// used at all, and whether it names the data folder, whose files are the
// game's own.
#include <string>

// Whether a path given by a game may be used below the game folder:
// IsSafeRelativePath, and no symbolic link on its way below the game folder
// (its last component included) that leads outside it.
bool StaysInGameFolder(const std::string& path);

// Whether a path below the game folder names the data folder or something in
// it: either separator, any letter case, "./" and doubled separators ignored,
// and a folder that leads into the data folder through a link counted too.
// Events never delete or replace the data folder's files.
bool NamesDataFolder(const std::string& path);
