// File, restart and system-extension commands. Every path an event gives is
// relative to the game folder and passes IsSafeRelativePath before anything
// is touched; copies go through a new file and a replacing move (a game may
// replace its own pictures so), deletes never reach into the data folder.
// What events write (copies, screenshots) is renamed into place without a
// flush to the disk: an event may write every frame, and a flush on a busy
// disk stalls the frame; a killed run still leaves the old file or the new.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "catalogue/MessageCatalogue.h"
#include "core/DebugWindow.h"
#include "core/ErrorReport.h"
#include "core/FilesAndPaths.h"
#include "core/GameFolderPaths.h"
#include "core/GameSettings.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/PrivateFonts.h"
#include "core/text/LeadingDecimal.h"
#include "data/Game_VariablesReport.h"
#include "download/Downloader.h"
#include "interpreter/CommandSupport.h"
#include "interpreter/Game_Interpreter.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFileBelow.h"
#include "platform/PlatformFont.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformSound.h"
#include "platform/PlatformSystem.h"
#include "platform/PlatformWindow.h"
#include "platform/Saturating.h"
#include "presentation/PictureImageCache.h"

namespace {

constexpr int32_t FILE_OP_SCREENSHOT_JPEG = 0;
constexpr int32_t FILE_OP_MAKE_FOLDER = 1;
constexpr int32_t FILE_OP_COPY = 2;
constexpr int32_t FILE_OP_DELETE = 3;
constexpr int32_t FILE_OP_SCREENSHOT_PNG = 4;
constexpr int32_t FILE_OP_FRAME_DELAY = 5;

constexpr int32_t SYSTEM_EXT_RESTART = 14;
constexpr int32_t SYSTEM_EXT_MAKE_FOLDER = 16;
constexpr int32_t SYSTEM_EXT_SCREENSHOT = 17;
constexpr int32_t SYSTEM_EXT_COPY = 18;
constexpr int32_t SYSTEM_EXT_NOTHING = 19;
constexpr int32_t SYSTEM_EXT_BIG_CHIP = 20;

constexpr int32_t SCREENSHOT_JPEG_QUALITY = 85;
constexpr int32_t SCREENSHOT_EXT_JPEG_QUALITY = 95;
constexpr int32_t SCREENSHOT_PNG_LEVEL = 6;
// The big-chip lists grow to the index a command names; beyond this one the
// command is refused rather than growing them without bound.
constexpr int32_t BIG_CHIP_MAX_INDEX = 65535;
// The value lists the command writes; the size list is the drawing's.
constexpr size_t BIG_CHIP_COMMAND_LISTS[] = {SYSTEM_BIG_CHIP_X, SYSTEM_BIG_CHIP_Y, SYSTEM_BIG_CHIP_FRAMES,
                                             SYSTEM_BIG_CHIP_WAIT};

const char16_t* const OUTSIDE_GAME_FOLDER =
    u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";

std::string Translate(const char16_t* key) { return MessageCatalogue::Translate(key); }

// The path test of every file command: a refused path is reported with the
// path in the location slot and nothing is touched.
bool PathAllowed(const std::string& path) {
  if (StaysInGameFolder(path)) return true;
  ReportErrorAt(Translate(OUTSIDE_GAME_FOLDER), path, ErrorLocation());
  return false;
}

std::string WithSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && PlatformStrCompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// Pictures that show the file that was just replaced load it again.
void ReleaseReplacedPicture(const std::string& path) {
  std::string name = WithSlashes(path);
  if (!StartsWithNoCase(name, WithSlashes(gDataFolderName))) name = "../" + path;
  ReleasePictureImage(name);
}

void SaveScreenJpeg(const std::string& path) {
  if (PlatformSaveScreenJpeg(0, 0, gScreenWidth, gScreenHeight, path, SCREENSHOT_JPEG_QUALITY, 1,
                             PLATFORM_REPLACE_UNFLUSHED) == -1) {
    ReportErrorAt(Translate(u"スクリーンショットの保存に失敗しました."), path, ErrorLocation());
    return;
  }
  ReleaseReplacedPicture(path);
}

void SaveScreenPng(const std::string& path) {
  const int32_t image = PlatformMakeScreenImage(gScreenWidth, gScreenHeight, 0);
  PlatformCaptureScreenToImage(0, 0, gScreenWidth, gScreenHeight, image, 1);
  const int32_t saved = PlatformSaveImagePng(image, 0, 0, gScreenWidth, gScreenHeight, path, SCREENSHOT_PNG_LEVEL,
                                             PLATFORM_REPLACE_UNFLUSHED);
  PlatformDeleteImage(image);
  if (saved == -1) {
    ReportErrorAt(Translate(u"スクリーンショットの保存に失敗しました."), path, ErrorLocation());
    return;
  }
  ReleaseReplacedPicture(path);
}

// The data folder's files are the game's own: no event deletes them.
bool DataFolderSpared(const std::string& path) {
  if (!NamesDataFolder(path)) return true;
  ReportErrorAt(Translate(u"Dataフォルダ内の操作、または上位フォルダ(../)や(./)の指定はできません。"), path,
                ErrorLocation());
  return false;
}

void CopyFile(const std::string& source, const std::string& destination) {
  if (!PathAllowed(source) || !PathAllowed(destination)) return;
  if (!PlatformCopyFileBelow(gGameFolder, source, destination, PLATFORM_REPLACE_UNFLUSHED)) {
    ReportErrorAt(Translate(u"ファイルのコピーに失敗しました。"), source + " => " + destination, ErrorLocation());
  }
}

void DeleteFile(const std::string& path) {
  if (PathAllowed(path) && DataFolderSpared(path)) PlatformDeleteFileBelow(gGameFolder, path);
}

void AddFrameDelay(int32_t milliseconds) {
  const int64_t sum = int64_t{gSceneState.timings.pendingDelayMs} + milliseconds;
  gSceneState.timings.pendingDelayMs = SaturateToCount(sum);
}

// Ends this process and starts the program again with its first arguments,
// from the game folder. A running download is stopped first, so that no
// half-written file stays behind.
[[noreturn]] void RestartProgram() {
  if (gDebugWindowOpen != 0) CloseDebugWindow();
  gDownloader.Abort();
  PlatformDeleteAllImages(0);
  PlatformDeleteAllSounds(0);
  PlatformDeleteAllFonts();
  PlatformEnd();
  if (HasReadGameIni()) WriteGameIni(0, gSystem.frameSkipLevel);
  PlatformSetCurrentDirectory(gGameFolder);
  RemovePrivateFonts();
  PlatformRestartSelf();
  // Only a failed start comes back; the program ends as the restart would.
  std::exit(0);
}

// Decimal value of a field: spaces and tabs may stand before the number.
int32_t FieldNumber(std::string_view text) { return ReadLeadingDecimal(SkipLeadingBlanks(text, " \t")); }

// Cuts the field before the first separator from rest; rest keeps what
// follows the separator (nothing when there is none).
std::string CutField(std::string& rest, char separator) {
  const size_t at = rest.find(separator);
  std::string field = rest.substr(0, at);
  rest = at == std::string::npos ? std::string() : rest.substr(at + 1);
  return field;
}

void ClearBigChips() {
  gSystem.bigChipImages.clear();
  for (size_t list : BIG_CHIP_COMMAND_LISTS) gSystem.bigChipValues[list].clear();
}

// "name=>index,x,y/frames,wait" or "RESET".
void SetBigChip(const std::string& text) {
  if (text == "RESET") {
    ClearBigChips();
    return;
  }
  const size_t arrow = text.find("=>");
  if (arrow == std::string::npos) {
    ReportError("[MapSetting Error] Not found \"=>\"", "");
    return;
  }
  const std::string name = text.substr(0, arrow);
  std::string rest = text.substr(arrow + 2);
  const int32_t f0 = FieldNumber(CutField(rest, ','));
  const int32_t f1 = FieldNumber(CutField(rest, ','));
  const int32_t f2 = FieldNumber(CutField(rest, '/'));
  const int32_t f3 = FieldNumber(CutField(rest, ','));
  const int32_t f4 = FieldNumber(rest.substr(0, rest.find(',')));
  const int64_t index = int64_t{f0} + 1;
  if (index <= 1) return;
  if (index > BIG_CHIP_MAX_INDEX) {
    ReportError(FormatTranslated(u"[MapSetting Error] チップ番号が %d を超えています", BIG_CHIP_MAX_INDEX - 1), "");
    return;
  }
  const size_t entry = static_cast<size_t>(index);
  if (entry >= gSystem.bigChipImages.size()) {
    gSystem.bigChipImages.resize(entry + 1);
    for (size_t list : BIG_CHIP_COMMAND_LISTS) {
      gSystem.bigChipValues[list].resize(entry + 1);
    }
  }
  gSystem.bigChipImages[entry] = name;
  gSystem.bigChipValues[SYSTEM_BIG_CHIP_X][entry] = f1;
  gSystem.bigChipValues[SYSTEM_BIG_CHIP_Y][entry] = f2;
  gSystem.bigChipValues[SYSTEM_BIG_CHIP_FRAMES][entry] = std::max(f3, 1);
  gSystem.bigChipValues[SYSTEM_BIG_CHIP_WAIT][entry] = std::max(f4, 1);
  gSceneState.requests.spriteGraphicsChanged = true;
  // The tile drawing loads the chip images again.
  gSceneState.requests.tileGraphicsChanged = true;
}

void CopyByArrow(const std::string& text) {
  const size_t arrow = text.find(">>");
  if (arrow == std::string::npos) {
    ReportError("[Copy Error] Not found \">>\"", "");
    return;
  }
  const std::string source = text.substr(0, arrow);
  const std::string destination = text.substr(arrow + 2);
  if (!PathAllowed(source) || !PathAllowed(destination)) return;
  PlatformCopyFileBelow(gGameFolder, source, destination, PLATFORM_REPLACE_UNFLUSHED);
}

}  // namespace

bool Game_Interpreter::ExecuteFileOperation() {
  const Game_EventCommand& line = *currentCommand;
  switch (line.ints.Get(1)) {
    case FILE_OP_SCREENSHOT_JPEG: {
      const std::string path = CompileEventText(*this, line.String(0));
      if (PathAllowed(path)) SaveScreenJpeg(path);
      break;
    }
    case FILE_OP_MAKE_FOLDER: {
      const std::string path = CompileEventText(*this, line.String(0));
      if (PathAllowed(path)) PlatformMakeFolderBelow(gGameFolder, path);
      break;
    }
    case FILE_OP_COPY:
      CopyFile(CompileEventText(*this, line.String(0)), CompileEventText(*this, line.String(1)));
      break;
    case FILE_OP_DELETE: DeleteFile(CompileEventText(*this, line.String(0))); break;
    case FILE_OP_SCREENSHOT_PNG: {
      const std::string path = CompileEventText(*this, line.String(0));
      if (PathAllowed(path)) SaveScreenPng(path);
      break;
    }
    case FILE_OP_FRAME_DELAY: AddFrameDelay(GetNumber(line.ints.Get(2))); break;
    default: break;
  }
  return true;
}

bool Game_Interpreter::ExecuteRestartProgram() { RestartProgram(); }

bool Game_Interpreter::ExecuteSystemExtension() {
  const Game_EventCommand& line = *currentCommand;
  switch (const int32_t code = line.ints.Get(1)) {
    case SYSTEM_EXT_RESTART: RestartProgram();
    case SYSTEM_EXT_MAKE_FOLDER:
      if (PathAllowed(line.String(0))) PlatformMakeFolderBelow(gGameFolder, line.String(0));
      break;
    case SYSTEM_EXT_SCREENSHOT: {
      const std::string path = CompileEventText(*this, line.String(0));
      if (PathAllowed(path)) {
        PlatformSaveScreenJpeg(0, 0, gScreenWidth, gScreenHeight, path, SCREENSHOT_EXT_JPEG_QUALITY, 1,
                               PLATFORM_REPLACE_UNFLUSHED);
      }
      break;
    }
    case SYSTEM_EXT_COPY: CopyByArrow(CompileEventText(*this, line.String(0))); break;
    case SYSTEM_EXT_NOTHING: break;
    case SYSTEM_EXT_BIG_CHIP: SetBigChip(CompileEventText(*this, line.String(0))); break;
    default: ReportError(FormatTranslated(u"[システム拡張] サブコード %d は使用できません", code), ""); break;
  }
  return true;
}
