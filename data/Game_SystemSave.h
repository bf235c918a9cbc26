#pragma once
// The game-system record's save section.
class Game_System;
class SaveStream;

void SaveSystemState(const Game_System& system, SaveStream& stream);
// Reads what the stream's version holds and returns false (with the overrun
// flag set) when the data ends early. Only the live record (gSystem) acts on
// the platform and the message language.
bool LoadSystemState(Game_System& system, SaveStream& stream);
