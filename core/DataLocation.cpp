// Finding the game's data and the key that opens it.
#include "core/DataLocation.h"

#include <unordered_set>
#include <vector>

#include "catalogue/MessageCatalogue.h"
#include "core/FilesAndPaths.h"
#include "core/Globals.h"
#include "core/Scramble.h"
#include "core/archive/ArchiveFormat.h"
#include "core/archive/ArchiveLayer.h"
#include "core/archive/BuiltInKeys.h"
#include "core/text/FormatText.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformSystem.h"

// The value keeps its dot. FindGameData overwrites it whenever it reads a valid key file, and
// CheckDataSource strips the dot before passing it to the archive layer.
std::string gArchiveExtension = ".kivo";

namespace {

constexpr const char* DATA_ERROR_CAPTION = "Error!";
constexpr const char* DOWNLOAD_FOLDER_NAME = "_NetDownloadData";

// Archive kinds run from 10 to 1999, so 10, 11 and 1000 count as archives, while 9 (old archive)
// and the negative kinds do not.
bool IsArchiveKind(int32_t kind) { return kind >= DATA_SOURCE_ARCHIVE_STANDARD && kind <= 1999; }

void ShowDataError(std::u16string_view key, const std::string& first, const std::string& second = "") {
  // The key is translated first, then formatted with both arguments; a message with a single %s
  // leaves the second one unused.
  const std::string text = FormatText(MessageCatalogue::Translate(key), first.c_str(), second.c_str());
  PlatformMessageBox(DATA_ERROR_CAPTION, text, PLATFORM_MESSAGE_BOX_OK);
}

// The key a key file holds, or "" when it is not a valid key file.
std::string ReadKeyFile(const std::string& path, std::string& extension) {
  const uint32_t file = PlatformOpenPlainFile(path.c_str());
  if (file == 0) return "";
  // One byte more than the key-file length is requested, so a longer file reads 257 bytes and
  // fails the length check.
  std::vector<uint8_t> bytes(KEY_FILE_LENGTH + 1);
  const int64_t length = PlatformReadPlainFileAt(file, bytes.data(), bytes.size(), 0);
  PlatformClosePlainFile(file);
  if (length != static_cast<int64_t>(KEY_FILE_LENGTH)) return "";
  const size_t extensionIndex = bytes[KEY_FILE_EXTENSION_BYTE];
  const size_t keyLength = bytes[KEY_FILE_KEY_LENGTH_BYTE];
  // These checks run before the unscrambling. The last byte lies outside the scrambled range, so
  // it is compared as stored.
  if (extensionIndex >= std::size(ARCHIVE_EXTENSIONS) || keyLength == 0 || keyLength > KEY_FILE_KEY_LIMIT ||
      bytes[KEY_FILE_LENGTH - 1] != KEY_FILE_CHECK_VALUE) {
    return "";
  }
  SeedMsvcRandom(bytes[KEY_FILE_SEED_BYTE]);
  // Bytes 20 up to the second-to-last byte are XORed with the sequence seeded from byte 4; the
  // check byte is left alone.
  for (size_t i = KEY_FILE_SCRAMBLE_START; i < KEY_FILE_LENGTH - 1; ++i) bytes[i] ^= NextScrambleByte();
  std::string key;
  for (size_t k = 0; k < keyLength; ++k)
    key += static_cast<char>(bytes[KEY_FILE_KEY_START + k * (KEY_FILE_KEY_SPAN / keyLength)]);
  extension = ARCHIVE_EXTENSIONS[extensionIndex];
  return key;
}

// The kind of the split archives in the data folder: their common kind, 0
// when there are none; DATA_SOURCE_MISSING after a message (the start stops).
// name receives the file the kind came from.
int32_t CheckSplitArchives(std::string& name) {
  // Starting from the folder kind (0) means a folder with no archives reports 0; the first archive
  // found replaces it.
  int32_t common = DATA_SOURCE_FOLDER;
  for (const std::string& file : PlatformListFolder(gDataPath)) {
    const std::string path = gDataPath + file;
    // Only plain files whose names match the current archive extension are classified.
    if (!PlatformIsPlainFile(path) || !PlatformMatchWildcard(file, "*" + gArchiveExtension)) continue;
    const int32_t kind = DetectDataSource(path);
    if (IsArchiveKind(kind)) {
      // Two different archive kinds stop the start. The message names the file that set the
      // earlier kind and the current one.
      if (IsArchiveKind(common) && kind != common) {
        ShowDataError(
            u"以下の2つの暗号化データの種類が異なります。\r\n暗号化のバージョンが統一されていなければデータを読み込むことはできません。\r\n起動を中断します。\r\n\r\n %s\r\n\r\n %s",
            name, file);
        return DATA_SOURCE_MISSING;
      }
      common = kind;
      name = file;
    } else if (kind == DATA_SOURCE_UNKNOWN_KEY) {
      ShowDataError(
          u"以下の暗号化データは、現在の Game.exe では\r\n動作させられない未知のバージョンのため読み込めません。\r\n起動を中断します。\r\n\r\n %s",
          file);
      return DATA_SOURCE_MISSING;
    } else if (kind == DATA_SOURCE_OLD_ARCHIVE) {
      ShowDataError(
          u"以下の暗号化データは、古すぎるフォーマットのため\r\n読み込むことができませんでした。\r\n起動を中断します。\r\n\r\n %s",
          file);
      return DATA_SOURCE_MISSING;
    }
  }
  return common;
}

}  // namespace

std::string DataArchivePath(std::string_view extension) {
  std::string path = gDataPath;
  // Drops the data path's last character, the closing "/". An empty data path gives just the
  // extension.
  if (!path.empty()) path.pop_back();
  return path + std::string(extension);
}

std::string FindGameData(int mode, std::string& extension) {
  std::string folder;
  if (mode == -1) {
    folder = gGameFolder;
  } else if (mode == 0) {
    folder = gDataPath;
  } else {
    return "";
  }
  // One listing of the folder passes over the forty names it does not hold
  // in any letter case, which no path lookup would find either.
  std::unordered_set<std::string> present;
  for (const std::string& entry : PlatformListFolder(folder)) present.insert(PlatformFoldName(entry));
  for (const char* name : KEY_FILE_NAMES) {
    for (const char* candidateExtension : ARCHIVE_EXTENSIONS) {
      const std::string file = std::string(name) + candidateExtension;
      // Names are compared in folded form against one listing, so the 5 x 8 candidates cost no
      // file-system probes. The first hit, in KEY_FILE_NAMES order and then extension order, wins.
      if (!present.contains(PlatformFoldName(file))) continue;
      const std::string path = folder + file;
      // The first candidate that exists decides the result: if it is not a valid key file, ""
      // comes back and no later name is tried.
      if (PlatformFileExists(path)) return ReadKeyFile(path, extension);
    }
  }
  return "";
}

int32_t DetectDataSource(const std::string& path) {
  const uint32_t file = PlatformOpenPlainFile(path.c_str());
  if (file != 0) {
    uint8_t bytes[ARCHIVE_HEADER_SIZE] = {};
    const int64_t length = PlatformReadPlainFileAt(file, bytes, sizeof bytes, 0);
    PlatformClosePlainFile(file);
    // A file too short for a header is no archive.
    if (length != static_cast<int64_t>(ARCHIVE_HEADER_SIZE)) return DATA_SOURCE_NOT_ARCHIVE;
    const ArchiveHeader header = ParseArchiveHeader(bytes);
    if (header.magic != ARCHIVE_MAGIC) return DATA_SOURCE_NOT_ARCHIVE;
    if (header.version != ARCHIVE_VERSION) return DATA_SOURCE_OLD_ARCHIVE;
    // The upper 16 bits of flags select the key scheme; any value other than 0, 300 or 1000 is
    // unknown.
    switch (header.flags >> 16) {
      case 0: return DATA_SOURCE_ARCHIVE_STANDARD;
      case 300: return DATA_SOURCE_ARCHIVE_KEY300;
      case 1000: return DATA_SOURCE_ARCHIVE_OWN_KEY;
      default: return DATA_SOURCE_UNKNOWN_KEY;
    }
  }
  // When the path cannot be opened, the text after the last dot is cut and the rest is checked.
  // "Data.kivo" falls back to "Data", which makes it a folder source when that path exists.
  const size_t dot = path.rfind('.');
  return PlatformFileExists(dot == std::string::npos ? path : path.substr(0, dot)) ? DATA_SOURCE_FOLDER
                                                                                   : DATA_SOURCE_MISSING;
}

bool CheckDataSource() {
  // The game folder's key file is read first. It may change gArchiveExtension before the single
  // archive path is built from it.
  std::string key = FindGameData(-1, gArchiveExtension);
  const std::string singlePath = DataArchivePath(gArchiveExtension);
  int32_t kind = DetectDataSource(singlePath);
  std::string kindPath = singlePath;
  if (kind == DATA_SOURCE_MISSING) {
    ShowDataError(u"以下のゲームデータのフォルダが見つかりませんでした、起動を中止します。\r\n\r\n %s", gDataPath);
    return false;
  }
  if (kind == DATA_SOURCE_UNKNOWN_KEY) {
    ShowDataError(u"以下のゲームデータの読み込みに失敗しました。起動を中止します。\r\n\r\n %s", singlePath);
    return false;
  }
  if (kind == DATA_SOURCE_FOLDER) {
    // With no single archive, a data-folder key file may set the extension again before the split
    // archives are scanned with it. The key this call returns is discarded; the own-key case reads
    // it again below.
    FindGameData(0, gArchiveExtension);
    std::string name;
    kind = CheckSplitArchives(name);
    if (kind == DATA_SOURCE_MISSING) return false;
    // When the folder holds no archives, name stays empty and kindPath is just the folder name.
    kindPath = gDataFolderName + name;
  }
  if (kind == DATA_SOURCE_ARCHIVE_STANDARD) key = BuiltInArchiveKeyA();
  if (kind == DATA_SOURCE_ARCHIVE_KEY300) key = BuiltInArchiveKeyB();
  if (kind == DATA_SOURCE_ARCHIVE_OWN_KEY) {
    if (key.empty()) {
      // Passing a copy means this second lookup cannot change gArchiveExtension.
      std::string unused = gArchiveExtension;
      key = FindGameData(0, unused);
    }
    // Without the game's own key the archives cannot be read.
    if (key.empty()) {
      ShowDataError(u"以下のゲームデータの読み込みに失敗しました。起動を中止します。\r\n\r\n %s", kindPath);
      return false;
    }
  }
  // These kinds can only come from the single archive, because CheckSplitArchives returns an
  // archive kind, 0 or DATA_SOURCE_MISSING. Kind 0 passes this check as folder data.
  if (kind == DATA_SOURCE_NOT_ARCHIVE || kind == DATA_SOURCE_OLD_ARCHIVE) {
    ShowDataError(
        u"以下のゲームデータが古すぎるバージョンで読み込めないか、\r\nゲームデータと認識できませんでした。起動を中止します。\r\n\r\n %s",
        kindPath);
    return false;
  }
  gDataFromArchive = IsArchiveKind(kind) ? 1 : 0;
  // The extension goes to the archive layer without its dot, so ".kivo" becomes "kivo".
  SetArchiveExtension(gArchiveExtension.empty() ? std::string_view() : std::string_view(gArchiveExtension).substr(1));
  SetArchiveKeyString(key.empty() ? nullptr : key.c_str());
  SetArchivePriority(0);
  SetArchiveSearchRoot(gGameFolder);
  return true;
}

void ApplyDownloadedData() {
  const std::string source = gDataPath + DOWNLOAD_FOLDER_NAME + "/";
  // When there is no download folder, nothing is moved.
  if (!PlatformIsFolder(source)) return;
  std::string destination = gDataPath;
  // The destination is passed without its closing "/".
  if (!destination.empty() && destination.back() == '/') destination.pop_back();
  MoveFolderTree(source.c_str(), destination.c_str());
  PlatformRemoveFolder(source);  // fails while anything is left for the next start
}
