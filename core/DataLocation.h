#pragma once
// Where the game's data lies: a plain data folder, one archive named after it
// (Data.kivo), or a data folder of split archives; which key opens them; and
// data left by a download, moved into place before anything is read.
#include <cstdint>
#include <string>
#include <string_view>

// The archive extension with its dot: ".kivo" until an archive key file names
// another.
extern std::string gArchiveExtension;

// Kinds of data source.
inline constexpr int32_t DATA_SOURCE_MISSING = -1;
inline constexpr int32_t DATA_SOURCE_FOLDER = 0;
inline constexpr int32_t DATA_SOURCE_NOT_ARCHIVE = -2;
inline constexpr int32_t DATA_SOURCE_UNKNOWN_KEY = -3;
inline constexpr int32_t DATA_SOURCE_OLD_ARCHIVE = 9;
inline constexpr int32_t DATA_SOURCE_ARCHIVE_STANDARD = 10;
inline constexpr int32_t DATA_SOURCE_ARCHIVE_KEY300 = 11;
inline constexpr int32_t DATA_SOURCE_ARCHIVE_OWN_KEY = 1000;

// The archive key file: 256 bytes; byte 2 the extension's index, byte 4 the
// scramble seed, byte 19 the key's length n (1..127); bytes 20 to 254
// scrambled (stride 1), the key's character k at 32 + k * (200 / n); the
// last byte 0x5A.
inline constexpr size_t KEY_FILE_LENGTH = 256;
inline constexpr size_t KEY_FILE_EXTENSION_BYTE = 2;
inline constexpr size_t KEY_FILE_SEED_BYTE = 4;
inline constexpr size_t KEY_FILE_KEY_LENGTH_BYTE = 19;
inline constexpr size_t KEY_FILE_SCRAMBLE_START = 20;
inline constexpr size_t KEY_FILE_KEY_START = 32;
inline constexpr size_t KEY_FILE_KEY_SPAN = 200;
inline constexpr size_t KEY_FILE_KEY_LIMIT = 127;
inline constexpr uint8_t KEY_FILE_CHECK_VALUE = 0x5A;
inline constexpr const char* ARCHIVE_EXTENSIONS[] = {".kivo",   ".data",    ".pak", ".bin",
                                                     ".assets", ".content", ".res", ".resource"};
inline constexpr const char* KEY_FILE_NAMES[] = {"Game", "List", "Data2", "GameFile", "BasicData2"};

// The single archive that stands for the data folder: the data path without
// its closing "/", followed by extension ("Data/" gives "Data.kivo").
std::string DataArchivePath(std::string_view extension);

// The key of the first archive key file found (mode -1: the game folder;
// mode 0: the data folder; other modes: none), or "" when there is none or it
// is not valid. A valid key file sets extension to the extension it names.
std::string FindGameData(int mode, std::string& extension);

// Classifies a file or folder path (UTF-8) as one of the kinds above.
int32_t DetectDataSource(const std::string& path);

// The start-up's data-source check. On success the archive layer is set up
// (extension, key string, archives first) and gDataFromArchive tells whether
// the data comes from archives. On failure an "Error!" box has said why and
// the start must stop.
bool CheckDataSource();

// Moves the content of the data folder's "_NetDownloadData" folder into the
// data folder and removes it; what cannot be moved stays for the next start.
void ApplyDownloadedData();
