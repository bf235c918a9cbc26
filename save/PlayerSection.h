#pragma once
// Save section 4: the player and its followers.
class Game_Player;
class SaveStream;

void WritePlayerSection(SaveStream& stream, const Game_Player& player);
void ReadPlayerSection(SaveStream& stream, Game_Player& player);
