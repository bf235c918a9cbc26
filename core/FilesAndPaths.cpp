#include "core/FilesAndPaths.h"

#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "core/Globals.h"
#include "core/text/FormatText.h"
#include "platform/PlatformCodePage.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFileBelow.h"
#include "platform/PlatformSystem.h"

#include <cstdio>
#include <string_view>
#include <vector>

// The file-system steps go through the platform's helpers, which resolve
// letter case the way every read does, so a path a game gives in any case
// names the same entry here.

namespace {

// A folder entry itself, not a symbolic link to one (which is never followed
// here).
bool IsFolderEntry(const std::string& path) { return !PlatformIsLink(path) && PlatformIsFolder(path); }

// Moves a file, or a symbolic link as the link itself, replacing what stands
// at the destination unless that is a folder. A link at the destination is
// replaced as itself, never written through nor followed.
bool MoveFileReplacing(const std::string& source, const std::string& destination) {
  const bool taken = PlatformIsLink(destination) || PlatformFileExists(destination);
  if (taken && !PlatformDeleteFile(destination)) {
    return false;
  }
  if (PlatformRenameFile(source, destination)) {
    return true;
  }
  // On another device a file is copied and then removed. A link stays where
  // it is: copying it would copy what it points to.
  return !PlatformIsLink(source) && PlatformCopyFile(source, destination) && PlatformDeleteFile(source);
}

// Replaces every occurrence, searching again from the place of each change,
// so that a replacement may join with what follows it.
void ReplaceRepeatedly(std::string& text, std::string_view search, std::string_view replacement) {
  size_t position = text.find(search);
  while (position != std::string::npos) {
    text.replace(position, search.size(), replacement);
    position = text.find(search, position);
  }
}

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
  return path;
}

// The real path of a folder that may not exist yet: its parent's real path
// and its own name added.
std::string RealFolderOrPlanned(const std::string& path) {
  if (PlatformIsFolder(path)) {
    return PlatformGetRealPath(path);
  }
  const size_t slash = path.rfind('/');
  const std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string realParent = PlatformGetRealPath(parent);
  if (realParent.empty()) {
    return {};
  }
  return WithoutTrailingSlashes(realParent) + "/" + path.substr(slash + 1);
}

bool MoveFolderContents(const std::string& source, const std::string& destination) {
  PlatformMakeFolder(destination);
  for (const std::string& name : PlatformListFolder(source)) {
    if (name[0] == '.') {
      continue;
    }
    const std::string from = source + name;
    const std::string to = destination + name;
    if (IsFolderEntry(from)) {
      if (!MoveFolderContents(from + "/", to + "/")) {
        return false;
      }
      PlatformRemoveFolder(from);
    } else if (!MoveFileReplacing(from, to)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string NormalizePathSeparators(std::string path) {
  for (char& c : path) {
    if (c == '\\') {
      c = '/';
    }
  }
  return path;
}

std::string MakeFoldersForPath(std::string path, std::string baseFolder) {
  // Folders are made by their path below the base rather than by moving the
  // current folder, which other threads rely on, and never through a link.
  path = NormalizePathSeparators(std::move(path));
  ReplaceRepeatedly(path, "..", "");
  ReplaceRepeatedly(baseFolder, "//", "/");
  if (path.size() > 1) {
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
      PlatformMakeFolderBelow(baseFolder, path.substr(0, slash));
    }
  }
  const size_t lastSlash = path.rfind('/');
  if (path.size() <= 1 || lastSlash == std::string::npos) {
    return path;
  }
  return path.substr(lastSlash + 1);
}

std::string GetExeFolderUtf8() {
  const std::string program = PlatformGetExecutablePath();
  if (program.empty()) {
    return "./";
  }
  return program.substr(0, program.rfind('/') + 1);
}

std::u16string GetExeFolder() { return PlatformUtf8ToUtf16(GetExeFolderUtf8()); }

bool WriteTextFile(const char* text, const char* path) {
  // Line ends as Windows text mode writes them.
  std::string crlfText;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\n') {
      crlfText += '\r';
    }
    crlfText += *p;
  }
  const bool written = PlatformWriteFileReplacing(
      path,
      [&crlfText](std::FILE* file) {
        return std::fwrite(crlfText.data(), 1, crlfText.size(), file) == crlfText.size();
      },
      PLATFORM_REPLACE_FLUSHED);
  if (!written) {
    const std::string message = FormatText(
        MessageCatalogue::Translate(u"%sに書き込めませんでした。\r\nアクセス権限などをご確認下さい。"), path);
    PlatformMessageBox(MessageCatalogue::Translate(u"書き込みエラー"), message, PLATFORM_MESSAGE_BOX_OK);
  }
  return written;
}

bool MoveFolderTree(const char* source, const char* destination) {
  if (source == nullptr || destination == nullptr) {
    return false;
  }
  const std::string from = WithoutTrailingSlashes(NormalizePathSeparators(source));
  const std::string to = WithoutTrailingSlashes(NormalizePathSeparators(destination));
  if (!PlatformIsFolder(from) || PlatformResolvePath(from) == PlatformResolvePath(to)) {
    return false;
  }
  // The destination must not be the source under another name, nor lie
  // inside it: the move would then chase its own output.
  const std::string realFrom = PlatformGetRealPath(from);
  const std::string realTo = RealFolderOrPlanned(to);
  if (realFrom.empty() || realTo.empty() || realTo == realFrom || realTo.starts_with(realFrom + "/")) {
    return false;
  }
  return MoveFolderContents(from + "/", to + "/");
}

// The strict form's extra tests, for "../" and its backslash form, are
// covered by the tests for "./" and ".\", so strict changes nothing.
bool IsSafeRelativePath(std::string path, [[maybe_unused]] int32_t strict) {
  const std::string_view view = path;
  if (view.starts_with("//") || view.starts_with("\\\\")) return false;
  if (view.size() > 1 && view.find("..", 1) != std::string_view::npos) return false;
  if (view.find(':') != std::string_view::npos) return false;
  if (view.find('%') != std::string_view::npos) return false;
  if (view.find(".\\") != std::string_view::npos) return false;
  if (view.find("./") != std::string_view::npos) return false;
  // A path from the root, or one that is just "..", would leave the game folder.
  if (view.starts_with("/") || view.starts_with("\\") || view == "..") return false;
  return true;
}

namespace {

// "." and ".." steps and empty steps removed; ".." above the root is kept
// out (the result then begins with "/.." and no game folder matches it).
std::string NormaliseLexically(const std::string& path) {
  std::vector<std::string_view> steps;
  bool climbedAboveRoot = false;
  const std::string_view view = path;
  size_t begin = 0;
  while (begin <= view.size()) {
    size_t end = view.find('/', begin);
    if (end == std::string_view::npos) end = view.size();
    const std::string_view step = view.substr(begin, end - begin);
    if (step == "..") {
      if (steps.empty()) {
        climbedAboveRoot = true;
      } else {
        steps.pop_back();
      }
    } else if (!step.empty() && step != ".") {
      steps.push_back(step);
    }
    begin = end + 1;
  }
  std::string result = climbedAboveRoot ? "/.." : "";
  for (const std::string_view step : steps) {
    result += '/';
    result += step;
  }
  return result.empty() ? "/" : result;
}

}  // namespace

std::string ResolveEventFilePath(const std::string& name) {
  const std::string path = NormaliseLexically(NormalizePathSeparators(gDataPath + "/" + name));
  // A data folder named outside the game folder ("-f" with an absolute
  // folder) is a root of its own: its files are the game's.
  for (const std::string* folder : {&gGameFolder, &gDataPath}) {
    const std::string root = NormaliseLexically(NormalizePathSeparators(*folder));
    const std::string rootWithSlash = root == "/" ? root : root + "/";
    if (!path.starts_with(rootWithSlash) || path.size() == rootWithSlash.size()) continue;
    if (PlatformLeadsOutside(*folder, path.substr(rootWithSlash.size()))) return {};
    // A relative data path (tests) gives a relative result.
    return NormalizePathSeparators(gDataPath).starts_with("/") ? path : path.substr(1);
  }
  return {};
}

void ReportRefusedEventFileName(const std::string& name, const std::string& location) {
  ReportErrorAt(
      MessageCatalogue::Translate(u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)"),
      location, name);
}

bool IsMovieFileName(std::string name) {
  if (name.size() < 4 || name[name.size() - 4] != '.') {
    return false;
  }
  std::string extension = name.substr(name.size() - 3);
  for (char& c : extension) {
    c = FoldAscii(c);
  }
  return extension == "avi" || extension == "mpg" || extension == "mp4" || extension == "ogv";
}
