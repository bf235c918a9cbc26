#pragma once
// The replay section of a save file. This runtime writes it empty; a section
// that holds a recording is read back into the replay.
class InputReplay;
class SaveStream;

bool SaveReplayState(const InputReplay& replay, SaveStream& stream);
// False (with the overrun flag set when the data ends early or its count is
// damaged) when the section cannot be read whole.
bool LoadReplayState(InputReplay& replay, SaveStream& stream);
