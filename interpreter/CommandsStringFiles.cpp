// Files of the string operation. Every name an event gives is relative to
// the game folder and passes IsSafeRelativePath before a file is touched;
// reads go through the archive-aware file layer, writes through the
// case-resolving helpers, so that "SAVE/a.txt" lands in an existing "Save".
#include "interpreter/CommandsStringFiles.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "core/FilesAndPaths.h"
#include "core/GameFolderPaths.h"
#include "core/Globals.h"
#include "core/text/Base64.h"
#include "core/text/CharsetTable.h"
#include "core/text/TextConvert.h"
#include "core/text/Utf8Text.h"
#include "data/Game_BasicData.h"
#include "data/Game_Variables.h"
#include "interpreter/CommandSupport.h"
#include "interpreter/Game_Interpreter.h"
#include "map/Game_Map.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFileBelow.h"
#include "platform/PlatformSound.h"
#include "presentation/CompiledText.h"
#include "presentation/CompiledTextParts.h"

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr const char* NO_FILE = "<NoFile>";
constexpr const char* NOT_FOUND = "<<NotFound>>";
// A text file that would not fit a string variable sensibly is taken as missing.
constexpr int64_t STRING_FILE_MAX_BYTES = STRING_SENSIBLE_BYTES;

std::string Translate(const char16_t* key) { return MessageCatalogue::Translate(key); }

const char16_t* const OUTSIDE_GAME_FOLDER =
    u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";

bool DataIsUtf8() { return gBasicData.IsUtf8() != 0; }

const std::string& DataLocale() { return gLocaleNames[gDataCharset]; }

bool ClimbsOrNamesADrive(const std::string& name) {
  return name.find(':') != std::string::npos || name.find("..") != std::string::npos;
}

void ReportRefusedNameInTestPlay() {
  if (gTestPlay == 0) return;
  ReportErrorAt(Translate(u"[文字列操作] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。"),
                Translate(OUTSIDE_GAME_FOLDER), ErrorLocation());
}

// A name to read that could leave the game folder is refused, with a report
// in test play; the command then stores nothing.
bool IsRefusedName(const std::string& name) {
  if (!ClimbsOrNamesADrive(name) && StaysInGameFolder(name)) return false;
  ReportRefusedNameInTestPlay();
  return true;
}

// The file's bytes up to its first 0 byte; false when it cannot be read.
bool ReadTextBytes(const std::string& name, std::string& text) {
  const int64_t size = PlatformGetFileSize(name);
  if (size < 0 || size > STRING_FILE_MAX_BYTES) return false;
  std::vector<uint8_t> bytes;
  if (!PlatformReadWholeFile(name, bytes, STRING_FILE_MAX_BYTES)) return false;
  text.assign(bytes.begin(), bytes.end());
  const size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
  return true;
}

std::string ReadTextFile(const std::string& name, bool codePageGiven) {
  std::string text;
  if (!ReadTextBytes(name, text)) return NO_FILE;
  const bool hasMark = text.starts_with(BYTE_ORDER_MARK);
  const bool inCodePage = codePageGiven || !IsValidUtf8(text.c_str());
  if ((inCodePage && !hasMark) || !DataIsUtf8()) text = CodePageToUtf8(text.c_str(), nullptr, DataLocale());
  if (text.starts_with(BYTE_ORDER_MARK)) text.erase(0, BYTE_ORDER_MARK.size());
  return text;
}

std::string FileExists(const std::string& path) {
  const int search = PlatformFindFirstFile(path);
  if (search == -1) return "0";
  PlatformFindClose(search);
  return "1";
}

// The length of a music file in milliseconds, "-1" when it does not load.
std::string SoundTime(const std::string& name) {
  if (IsRefusedName(name)) return "-1";
  const int32_t music = PlatformLoadMusic(name);
  if (music == -1) return "-1";
  const int64_t length = PlatformGetSoundLength(music);
  PlatformDeleteSound(music);
  return std::to_string(length);
}

std::string CommonEventIdFromName(const std::string& name) {
  const auto found = gCommonEventNameIndex.find(name);
  return found == gCommonEventNameIndex.end() ? "-1" : std::to_string(found->second);
}

std::string StringWidth(Game_Interpreter& interpreter, const std::string& text) {
  std::string plain = StripTextCodes(CompileWholeEventText(interpreter, text));
  std::erase(plain, '\r');
  std::erase(plain, '\n');
  return std::to_string(GetTextDisplayWidth(plain.c_str()));
}

// The id of the map event of that name (the last of equal names), or -1.
std::string MapEventIdFromName(const std::string& name) {
  int32_t found = -1;
  for (const Game_Event& event : gMap.events) {
    if (event.record.name == name) found = event.id;
  }
  return std::to_string(found);
}

std::string MapEventNameFromId(int32_t eventId) {
  const Game_Event* event = gMap.FindEvent(eventId);
  return event != nullptr ? event->record.name : NOT_FOUND;
}

std::string TileFileName(int32_t index) {
  const std::vector<std::string>& names = gMap.tileSet.imageFileNames;
  return index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)] : NOT_FOUND;
}

// What map event number index (in list order) shows: its tile or its graphic
// with the overlays, a line each.
std::string MapEventFileName(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= gMap.events.size()) return NOT_FOUND;
  const Game_Event& event = gMap.events[static_cast<size_t>(index)];
  if (event.tileGraphic >= 0) return "<TILE>" + std::to_string(static_cast<int64_t>(event.tileGraphic) + 32);
  std::string names = event.graphicName;
  for (const std::string& overlay : event.overlayNames) names += "\n" + overlay;
  return names;
}

// The queries written as names: the answer, or none for a plain file name.
std::optional<std::string> AnswerQuery(Game_Interpreter& interpreter, const std::string& text) {
  auto argument = [&text](std::string_view prefix) -> std::optional<std::string> {
    if (!text.starts_with(prefix)) return std::nullopt;
    return text.substr(prefix.size());
  };
  if (auto file = argument("<<GET_SOUNDTIME>>")) return SoundTime(*file);
  if (auto path = argument("<<GET_FILE_EXIST>>")) return IsRefusedName(*path) ? "0" : FileExists(*path);
  if (auto name = argument("<<GET_MAPEVENT_ID_FROM_NAME>>")) return MapEventIdFromName(*name);
  if (auto id = argument("<<GET_MAPEVENT_NAME_FROM_ID>>")) return MapEventNameFromId(ReadEscapeNumber(*id));
  if (auto name = argument("<<GET_COMMONEVENT_ID_FROM_NAME>>")) return CommonEventIdFromName(*name);
  if (auto number = argument("<<GET_FILENAME_FROM_PICTURE>>")) return PictureSourceName(ReadEscapeNumber(*number));
  if (auto index = argument("<<GET_TILE_FILENAME>>")) return TileFileName(ReadEscapeNumber(*index));
  if (auto index = argument("<<GET_MAPEV_FILENAME>>")) return MapEventFileName(ReadEscapeNumber(*index));
  if (auto shown = argument("<<GET_STRING_WIDTH_COUNT>>")) return StringWidth(interpreter, *shown);
  return std::nullopt;
}

void CreateFoldersOnTheWay(const std::string& path) {
  for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    PlatformMakeFolderBelow(gGameFolder, path.substr(0, slash));
  }
}

bool IsDataFileInBasicData(std::string path) {
  PlatformStrUpper(path);
  const bool inBasicData = path.find("BASICDATA/") != std::string::npos;
  return inBasicData && (path.find(".DAT") != std::string::npos || path.find(".PROJECT") != std::string::npos);
}

}  // namespace

std::optional<std::string> ReadFileOrQuery(Game_Interpreter& interpreter, const std::string& name, bool codePageGiven) {
  if (ClimbsOrNamesADrive(name)) {
    ReportRefusedNameInTestPlay();
    return std::nullopt;
  }
  if (name.starts_with("<<")) {
    if (std::optional<std::string> answer = AnswerQuery(interpreter, name)) return answer;
  }
  if (IsRefusedName(name)) return std::nullopt;
  return ReadTextFile(name, codePageGiven);
}

std::optional<std::string> ReadFileAsBase64(const std::string& name) {
  if (IsRefusedName(name)) return std::nullopt;
  const int64_t size = PlatformGetFileSize(name);
  if (size < 0 || size > STRING_FILE_MAX_BYTES) return NO_FILE;
  std::vector<uint8_t> data;
  if (!PlatformReadWholeFile(name, data, STRING_FILE_MAX_BYTES)) return NO_FILE;
  return EncodeBase64(data.data(), static_cast<int32_t>(data.size()));
}

void WriteStringFile(const std::string& name, const std::string& text, bool byteOrderMark) {
  if (name.empty() && gTestPlay != 0) {
    ReportError(Translate(u"[文字列操作] テスト専用エラー:書き込み先が空欄です。ファイル出力しませんでした。"), "");
    return;
  }
  if (ClimbsOrNamesADrive(name)) {
    ReportRefusedNameInTestPlay();
    return;
  }
  const std::string path = NormalizePathSeparators(RestoreEscapeText(name));
  if (!StaysInGameFolder(path)) {
    ReportErrorAt(Translate(OUTSIDE_GAME_FOLDER), path, ErrorLocation());
    return;
  }
  CreateFoldersOnTheWay(path);
  if (IsDataFileInBasicData(path)) {
    ReportErrorAt(
        Translate(u"【文字列操作】Basicdataと名の付くフォルダ内に.datや.projectファイルを出力することはできません。"),
        path, ErrorLocation());
    return;
  }
  std::string written = RestoreEscapeText(text);
  if (!DataIsUtf8()) written = Utf8ToCodePage(DataLocale(), written.c_str());
  if (byteOrderMark && !written.starts_with(BYTE_ORDER_MARK)) written.insert(0, BYTE_ORDER_MARK);
  if (!WriteTextFileWithCrLf(path, written)) {
    ReportErrorAt(Translate(u"【テキスト出力】 ファイルを出力できませんでした。"),
                  Translate(u"フォルダが存在しないか、アクセス制限されている可能性があります"), path);
  }
}

std::optional<std::string> ListFolderEntries(const std::string& folder) {
  // A lead byte left in the name stands for a backslash.
  std::string path = folder;
  std::replace(path.begin(), path.end(), '\x01', '\\');
  path = NormalizePathSeparators(std::move(path));
  if (!StaysInGameFolder(path)) {
    if (gTestPlay != 0) {
      ReportErrorAt(Translate(u"[文字列操作] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。"), folder,
                    ErrorLocation());
    }
    return std::nullopt;
  }
  if (!path.empty() && !PlatformFileExists(gGameFolder + path)) {
    ReportErrorAt(Translate(u"【文字列操作】指定されたフォルダが存在しません。"), folder, ErrorLocation());
    return std::nullopt;
  }
  if (!PlatformIsFolderBelow(gGameFolder, path)) return "<<ERROR>>";
  std::string list;
  for (const std::string& entry : PlatformListFolderBelow(gGameFolder, path)) {
    if (!list.empty()) list += '\n';
    list += entry;
  }
  return list;
}

bool WriteTextFileWithCrLf(const std::string& path, std::string_view text) {
  std::string lines;
  lines.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) lines += '\r';
    lines += text[i];
  }
  // Moved into place whole: a game killed while it rewrites its file keeps
  // the old text. Not flushed: an event may write every frame.
  return PlatformWriteFileBelowReplacing(
      gGameFolder, path,
      [&lines](std::FILE* file) { return std::fwrite(lines.data(), 1, lines.size(), file) == lines.size(); },
      PLATFORM_REPLACE_UNFLUSHED);
}
