// Writing and reading save files, and the slot cache around them.
#include "save/SaveManager.h"

#include "core/ErrorReport.h"
#include "core/FilesAndPaths.h"
#include "core/GameFolderPaths.h"
#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "core/Scramble.h"
#include "core/text/FormatText.h"
#include "data/Game_BasicData.h"
#include "data/Game_VariablesReport.h"
#include "platform/PlatformFile.h"
#include "save/LiveGameLoad.h"
#include "save/SaveFileFormat.h"
#include "save/SaveFileIo.h"

// The one save manager, holding the slot cache that events use.
SaveManager gSaveManager;

namespace {

const std::string& GameTitle() { return gBasicData.Text(BASIC_TEXT_TITLE); }

// Expects a path that starts with gGameFolder, as SavePath builds it.
std::string BelowGameFolder(const std::string& path) { return path.substr(gGameFolder.size()); }

// Renames a save that cannot be read; a file of the data folder read by its
// name stays where it is: it is the game's own.
std::string SetAside(const std::string& path, const std::string& suffix) {
  const std::string name = BelowGameFolder(path);
  // An empty result means nothing was moved, and callers then report the original path.
  return NamesDataFolder(name) ? std::string() : MoveFileAside(gGameFolder, name, suffix);
}

// A file of another game or of a newer runtime is renamed, never read.
void SetAsideForeignFile(const std::string& path, const std::string& reason) {
  const std::string moved = SetAside(path, ".anotherGame");
  ReportErrorAt(Translated(u"【セーブエラー】"), reason,
                FormatTranslated(u"ファイル 「%s」 を削除して下さい", (moved.empty() ? path : moved).c_str()));
}

void SetAsideBrokenFile(const std::string& path) {
  SetAside(path, ".broken");
  ReportErrorAt(Translated(u"セーブデータが破損しています、.brokenファイルに置き換えました"), path, "");
}

// A save whose byte sum does not match is set aside like a damaged data
// file, with that report, but only the load fails: the running game goes on.
void SetAsideTamperedFile(const std::string& path) {
  SetAside(path, ".broken");
  ReportErrorAt(
      FormatTranslated(u"ファイル %s が改竄されたか、破損している可能性があります。\nファイル名を変更しました。",
                       path.c_str()),
      "", "");
}

// MISSING also stands for a size that could not be read and a short read.
enum class SaveFileRead { READ, MISSING, TOO_LARGE };

// The whole file, opened once; one larger than any save is not read at all.
SaveFileRead ReadSaveFileBytes(const std::string& path, std::vector<uint8_t>& file) {
  const uint32_t handle = PlatformOpenFile(path, 0, SAVE_FILE_MAX_BYTES);
  if (handle == 0) return SaveFileRead::MISSING;
  const int64_t size = PlatformGetOpenFileSize(handle);
  // Stays MISSING unless the size is known, within the limit and read in full.
  SaveFileRead read = SaveFileRead::MISSING;
  if (size > SAVE_FILE_MAX_BYTES) {
    read = SaveFileRead::TOO_LARGE;
  } else if (size >= 0) {
    file.resize(static_cast<size_t>(size));
    if (PlatformReadFile(file.data(), size, handle) == size) read = SaveFileRead::READ;
  }
  PlatformCloseFile(handle);
  return read;
}

}  // namespace

std::string SaveFileName(int32_t slot, const std::string& baseName) {
  // Slot 3 of "Save/SaveData" gives "Save/SaveData03.sav"; slot 0 is "Save/SaveData" itself, and a
  // slot-0 base naming a folder gives an empty name.
  if (slot < 0 || !IsSafeRelativePath(baseName, 1)) return "";
  const std::string base = NormalizePathSeparators(baseName);
  if (slot == 0 && (base.empty() || base.ends_with('/'))) return "";
  return slot == 0 ? base : FormatText("%s%.2i.sav", base.c_str(), slot);
}

std::string SaveManager::SavePath(int32_t slot, const std::string& baseName) {
  const std::string name = SaveFileName(slot, baseName);
  // A name that passes the text check is also refused when StaysInGameFolder rejects it.
  if (name.empty() || !StaysInGameFolder(name)) return "";
  return gGameFolder + name;
}

void SaveManager::Clear() {
  slotCache.clear();
  loadedFlags.clear();
  missingFlags.clear();
}

bool SaveManager::WriteSaveFile(int32_t slot, bool capture, const std::string& baseName) {
  // Replay playback writes nothing but reports success, so events go on as if saved.
  if (gReplayPlaying) return true;
  const std::string path = SavePath(slot, baseName);
  if (path.empty()) {
    if (gTestPlay) {
      ReportErrorAt(Translated(u"[セーブ処理] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。"),
                    Translated(u"ゲームフォルダ外部にはファイル出力できません。"), ErrorLocation());
    }
    return false;
  }
  const std::string name = BelowGameFolder(path);
  if (NamesDataFolder(name)) {
    ReportErrorAt(Translated(u"Dataフォルダ内の操作、または上位フォルダ(../)や(./)の指定はできません。"), name,
                  ErrorLocation());
    return false;
  }
  // operator[] creates an empty snapshot for a new path; without capture, whatever the cache holds
  // is written, such as a slot changed through WriteSavedNumber.
  Game_Snapshot& entry = slotCache[path];
  if (capture) entry.CaptureLiveGame();
  const std::vector<uint8_t> file = BuildSaveFile(entry, GameTitle());
  // An empty file means a section could not be written.
  if (file.empty()) return false;
  if (static_cast<int64_t>(file.size()) > SAVE_FILE_MAX_BYTES) {
    ReportErrorAt(Translated(u"エラー：セーブデータが保存できませんでした、ファイルのアクセス権限を確認してください"),
                  path, "");
    return false;
  }

  MakeFoldersForPath(name, gGameFolder);
  const int64_t freeBytes = FreeDiskBytes(path);
  // An unknown free size (-1) does not block the write. With a 10,000-byte file, 9,850 free bytes
  // still try the write while 9,700 refuse it, because the allowance is SAVE_SLACK_BYTES.
  const bool tooLittleSpace = freeBytes >= 0 && freeBytes < static_cast<int64_t>(file.size()) - SAVE_SLACK_BYTES;
  const SaveWriteResult written =
      tooLittleSpace ? SaveWriteResult::SAVE_WRITE_DISK_FULL : WriteFileAtomically(gGameFolder, name, file);
  if (written == SaveWriteResult::SAVE_WRITE_DISK_FULL) {
    ReportErrorAt(Translated(u"セーブ処理エラー：ハードディスク容量が足りませんでした"),
                  Translated(u"不要なデータを削除して、ファイル容量を増やしてください"), "");
    return false;
  }
  if (written != SaveWriteResult::SAVE_WRITE_DONE) {
    ReportErrorAt(Translated(u"エラー：セーブデータが保存できませんでした、ファイルのアクセス権限を確認してください"),
                  path, "");
    return false;
  }
  // Marks the path read and present, so later cache-only reads use the cache without reading the
  // disk.
  gSystem.lastSaveSlot = slot;
  loadedFlags[path] = 1;
  missingFlags[path] = 0;
  return true;
}

bool SaveManager::ReadSaveFile(int32_t slot, bool apply, bool replay, const std::string& baseName) {
  // Apply wins over replay when both are set.
  const ReadMode mode = apply ? ReadMode::Apply : (replay ? ReadMode::Replay : ReadMode::CacheOnly);
  return ReadFile(slot, mode, baseName);
}

bool SaveManager::ReadFile(int32_t slot, ReadMode mode, const std::string& baseName) {
  const std::string path = SavePath(slot, baseName);
  if (path.empty()) return false;
  if (mode == ReadMode::CacheOnly) {
    // Only cache-only reads trust the flags; Apply and Replay always read the disk again.
    if (loadedFlags[path] == 1) return true;
    if (missingFlags[path] == 1) return false;
  }
  currentPath = path;
  std::vector<uint8_t> file;
  const SaveFileRead read = ReadSaveFileBytes(path, file);
  if (read == SaveFileRead::MISSING) {
    missingFlags[path] = 1;
    return false;
  }
  missingFlags[path] = 0;
  // Loaded is cleared until the file passes, so PrepareSlotForChange starts a fresh save for a
  // file that fails.
  loadedFlags[path] = 0;
  if (read == SaveFileRead::TOO_LARGE) {
    slotCache[path] = Game_Snapshot();
    SetAsideBrokenFile(path);
    return false;
  }

  // Everything is read and checked in a scratch snapshot; the cache and the
  // live game see only a file that passed.
  UnscrambleSaveFile(file);
  Game_Snapshot scratch;
  SaveBodyInfo info;
  const SaveBodyResult result = ReadSaveBody(file, GameTitle(), scratch, info);
  if (result != SaveBodyResult::SAVE_BODY_OK) {
    slotCache[path] = Game_Snapshot();
    switch (result) {
      case SaveBodyResult::SAVE_BODY_BROKEN: SetAsideBrokenFile(path); break;
      case SaveBodyResult::SAVE_BODY_OTHER_GAME:
        SetAsideForeignFile(path, FormatTranslated(u"異なるゲーム「%s」のセーブデータをロードしようとしました。"
                                                   u"セーブファイル名を変更します",
                                                   info.title.c_str()));
        break;
      case SaveBodyResult::SAVE_BODY_NEWER_VERSION:
        SetAsideForeignFile(path, Translated(u"新しい実行ファイルで生成されたセーブデータをロードしようとしました。\n"
                                             u"読み込めないためセーブファイル名を変更します。"));
        break;
      // A short body is neither set aside nor reported; only its cache entry is emptied.
      default: break;
    }
    return false;
  }
  // The sum needs info.end, so it is checked only after the body has been read.
  if (!SaveSumMatches(file, info)) {
    slotCache[path] = Game_Snapshot();
    SetAsideTamperedFile(path);
    return false;
  }

  if (mode == ReadMode::Apply) {
    // A file without variable-database types is refused for the live game, and its cache entry is
    // emptied.
    if (scratch.variableDatabase.GetTypeCount() == 0) {
      slotCache[path] = Game_Snapshot();
      ReportError(Translated(u"可変DB情報が保存されていないセーブデータを読み込みました、ロード処理中断"), "");
      return false;
    }
    // The whole plain file waits for ApplyPendingLoad; the cache and loadedFlags are left
    // untouched in this mode.
    pending_ = {true, slot, std::move(file), info.sectionsStart, info.version, info.textIsUtf8};
    return true;
  }
  Game_Snapshot& entry = slotCache[path];
  // Only a file that passed every check replaces the cache entry.
  entry = scratch;
  loadedFlags[path] = 1;
  if (mode == ReadMode::Replay) {
    // The frame's held counts are given while reports still show.
    GiveHeldLineReports();
    // Resets the run state and starts playback of the input recorded in the file.
    gSceneState.runState = RUN_STATE_RESET;
    gReplayPlaying = true;
    gReplayEnded = false;
    gInputReplay = entry.replay;
  }
  return true;
}

void SaveManager::ApplyPendingLoad(const LiveLoadSteps& steps) {
  if (!pending_.active) return;
  PendingLoad load = std::move(pending_);
  // pending_ is emptied before the load runs, so HasPendingLoad is false from here on.
  pending_ = PendingLoad();
  LoadIntoLiveGame(load.body, load.sectionsStart, load.version, load.textIsUtf8, steps);
  gSystem.lastSaveSlot = load.slot;
  // After a load every cached slot and flag is dropped, so each slot is read from disk again.
  Clear();
}
