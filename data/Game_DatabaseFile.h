#pragma once
// Parsers of the two database files, shared by the file loader and the save
// reader (which reads the variable database's definitions again).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/Game_Database.h"

class DataFileReader;

// A type whose data take no bytes in a file or save cannot claim more data
// than variable IDs can address (data 0 to 9999).
inline constexpr int32_t DB_MAX_DATA_WITHOUT_ITEMS = 10000;

// The ".dat" file: header, version, types, closing byte. Fills `form` from the
// header and the version byte. False for a file that is not a database or
// breaks off; the types read completely stay.
bool ReadDatabaseValues(DataFileReader& reader, Game_Database& database, Game_DatabaseFileForm& form);

// The ".project" file, read as the ".dat" file's form says (unscrambled first
// for Form B; the item settings from version 0xC1 on). False when it breaks off.
bool ReadDatabaseDefinitions(DataFileReader& reader, Game_Database& database, const Game_DatabaseFileForm& form);

// XORs every byte with the low byte of the next draw of the C runtime
// generator seeded with the signed seed byte.
void UnscrambleProjectBytes(std::span<uint8_t> bytes, int8_t seed);

// A database file that does not open ends the program, after a message box.
[[noreturn]] void EndForMissingDatabaseFile(const std::string& path);
