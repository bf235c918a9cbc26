#pragma once
// The file side of the string operation: reading a text file or answering a
// query, writing a text file, listing a folder and reading a file as Base64.
// Names are relative to the game folder; a name that could leave it is
// refused before any file is touched. An empty result means the command
// ends without storing anything.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Game_Interpreter;

// name: the source text turned back into escape text. codePageGiven: the
// line asks for a file in the game data's code page.
std::optional<std::string> ReadFileOrQuery(Game_Interpreter& interpreter, const std::string& name, bool codePageGiven);

// Writes text (compiled) into the file named by name (compiled) with CR LF
// line ends, in the game data's code page when that is not UTF-8, with a
// UTF-8 byte-order mark when asked. Failures are reported.
void WriteStringFile(const std::string& name, const std::string& text, bool byteOrderMark);

// The names in a folder below the game folder (the game folder itself for an
// empty name), one a line; "<<ERROR>>" when the name is no folder.
std::optional<std::string> ListFolderEntries(const std::string& folder);

// The whole file as Base64 text, or "<NoFile>".
std::optional<std::string> ReadFileAsBase64(const std::string& name);

// Writes text with every line feed that has no carriage return before it
// written as CR LF, as a text-mode write on Windows does for the lone line
// feeds; pairs already written stay as they are. False when the file cannot
// be written. The path is below the game folder; the file is replaced whole
// (PlatformWriteFileBelowReplacing), without a flush to the disk.
bool WriteTextFileWithCrLf(const std::string& path, std::string_view text);
