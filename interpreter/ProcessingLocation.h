#pragma once
// Where the event system is: the location text that every error report of
// events carries, and the chain of calls an interpreter runs in.
#include <string>

class Game_Interpreter;

// The location of the command that runs now (the last interpreter that ran),
// with the chain of its callers on one line. Never fails.
std::string GetProcessingLocation();

// The events that interpreter and its callers run, one element per level:
// with innermostFirst from interpreter outward joined by " <- \r\n", else
// from the outermost caller inward joined by " -> \r\n". Empty for null.
std::string FormatCallTrace(const Game_Interpreter* interpreter, bool innermostFirst);

// Makes GetProcessingLocation the location of every error report (start-up
// installs it).
void InstallProcessingLocation();
