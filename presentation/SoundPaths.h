#pragma once
// Sound file names come from game data and events; they are read below the
// data folder and must not lead out of the game folder.
#include <string>

// Whether data folder + name, taken lexically ("\" and "/" separate, "."
// stays, ".." climbs), stays inside the game folder. Absolute names and
// drive names are refused.
bool SoundNameStaysInGameFolder(const std::string& name);
