#include "core/FilesAndPaths.h"

#include "catalogue/MessageCatalogue.h"
#include "core/text/FormatText.h"
#include "platform/PlatformCodePage.h"
#include "platform/PlatformSystem.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <dirent.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The file-system steps below are plain POSIX calls, one small function each,
// so that they can take letter-case-resolving forms in one place.

namespace {

bool MakeFolder(const std::string& path)
{
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A folder entry itself, not what a symbolic link points to.
bool IsFolderEntry(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ListFolder(const std::string& path, std::vector<std::string>& names)
{
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr) {
        return false;
    }
    while (const dirent* entry = readdir(folder)) {
        names.emplace_back(entry->d_name);
    }
    closedir(folder);
    return true;
}

// Moves a file (or a symbolic link as a link), replacing one of the same name.
bool MoveFileReplacing(const std::string& source, const std::string& destination)
{
    if (std::rename(source.c_str(), destination.c_str()) == 0) {
        return true;
    }
    if (errno != EXDEV) {
        return false;
    }
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (in == nullptr) {
        return false;
    }
    std::FILE* out = std::fopen(destination.c_str(), "wb");
    bool copied = out != nullptr;
    char buffer[65536];
    while (copied) {
        const size_t read = std::fread(buffer, 1, sizeof buffer, in);
        if (read == 0) {
            copied = !std::ferror(in);
            break;
        }
        copied = std::fwrite(buffer, 1, read, out) == read;
    }
    std::fclose(in);
    if (out != nullptr && std::fclose(out) != 0) {
        copied = false;
    }
    return copied && std::remove(source.c_str()) == 0;
}

bool RemoveFolder(const std::string& path)
{
    return rmdir(path.c_str()) == 0;
}

std::FILE* OpenForWriting(const std::string& path)
{
    return std::fopen(path.c_str(), "wb");
}

// Replaces every occurrence, searching again from the place of each change,
// so that a replacement may join with what follows it.
void ReplaceRepeatedly(std::string& text, std::string_view search, std::string_view replacement)
{
    size_t position = text.find(search);
    while (position != std::string::npos) {
        text.replace(position, search.size(), replacement);
        position = text.find(search, position);
    }
}

char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// The absolute form of an existing folder, symbolic links resolved.
std::string RealFolder(const std::string& path)
{
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        return {};
    }
    std::string result = real;
    std::free(real);
    return result;
}

// Like RealFolder, for a folder that may not exist yet: its parent resolved
// and its own name added.
std::string RealFolderOrPlanned(const std::string& path)
{
    if (IsFolder(path)) {
        return RealFolder(path);
    }
    const size_t slash = path.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string realParent = RealFolder(parent);
    if (realParent.empty()) {
        return {};
    }
    return WithoutTrailingSlashes(realParent) + "/" + path.substr(slash + 1);
}

bool MoveFolderContents(const std::string& source, const std::string& destination)
{
    MakeFolder(destination);
    std::vector<std::string> names;
    if (!ListFolder(source, names)) {
        return false;
    }
    for (const std::string& name : names) {
        if (name.empty() || name[0] == '.') {
            continue;
        }
        const std::string from = source + name;
        const std::string to = destination + name;
        if (IsFolderEntry(from)) {
            if (!MoveFolderContents(from + "/", to + "/")) {
                return false;
            }
            RemoveFolder(from);
        } else if (!MoveFileReplacing(from, to)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string NormalizePathSeparators(std::string path)
{
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

std::string MakeFoldersForPath(std::string path, std::string baseFolder)
{
    // Folders are made by their full path below the base rather than by
    // moving the current folder, which other threads rely on.
    path = NormalizePathSeparators(std::move(path));
    ReplaceRepeatedly(path, "..", "");
    ReplaceRepeatedly(baseFolder, "//", "/");
    if (!baseFolder.empty() && baseFolder.back() != '/') {
        baseFolder += '/';
    }
    if (path.size() > 1) {
        std::string folder = baseFolder;
        size_t start = 0;
        for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', start)) {
            folder += path.substr(start, slash - start);
            folder += '/';
            MakeFolder(folder);
            start = slash + 1;
        }
    }
    const size_t lastSlash = path.rfind('/');
    if (path.size() <= 1 || lastSlash == std::string::npos) {
        return path;
    }
    return path.substr(lastSlash + 1);
}

std::string GetExeFolderUtf8()
{
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return "./";
    }
    const std::string program(buffer.data(), static_cast<size_t>(length));
    return program.substr(0, program.rfind('/') + 1);
}

std::u16string GetExeFolder()
{
    return PlatformUtf8ToUtf16(GetExeFolderUtf8());
}

bool WriteTextFile(const char* text, const char* path)
{
    std::FILE* file = OpenForWriting(NormalizePathSeparators(path));
    if (file == nullptr) {
        const std::string message =
            FormatText(MessageCatalogue::Translate(u"%sに書き込めませんでした。\r\nアクセス権限などをご確認下さい。"), path);
        PlatformMessageBox(MessageCatalogue::Translate(u"書き込みエラー"), message, PLATFORM_MESSAGE_BOX_OK);
        return false;
    }
    // Line ends as Windows text mode writes them.
    std::string crlfText;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n') {
            crlfText += '\r';
        }
        crlfText += *p;
    }
    const bool written = std::fwrite(crlfText.data(), 1, crlfText.size(), file) == crlfText.size();
    return std::fclose(file) == 0 && written;
}

bool MoveFolderTree(const char* source, const char* destination)
{
    if (source == nullptr || destination == nullptr) {
        return false;
    }
    const std::string from = WithoutTrailingSlashes(NormalizePathSeparators(source));
    const std::string to = WithoutTrailingSlashes(NormalizePathSeparators(destination));
    if (!IsFolder(from) || SameTextIgnoringCase(from, to)) {
        return false;
    }
    // The destination must not be the source under another name, nor lie
    // inside it: the move would then chase its own output.
    const std::string realFrom = RealFolder(from);
    const std::string realTo = RealFolderOrPlanned(to);
    if (realFrom.empty() || realTo.empty() || realTo == realFrom || realTo.starts_with(realFrom + "/")) {
        return false;
    }
    return MoveFolderContents(from + "/", to + "/");
}

// The strict form's extra tests, for "../" and its backslash form, are
// covered by the tests for "./" and ".\", so strict changes nothing.
bool IsSafeRelativePath(std::string path, [[maybe_unused]] int32_t strict)
{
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

bool IsMovieFileName(std::string name)
{
    if (name.size() < 4 || name[name.size() - 4] != '.') {
        return false;
    }
    std::string extension = name.substr(name.size() - 3);
    for (char& c : extension) {
        c = FoldAscii(c);
    }
    return extension == "avi" || extension == "mpg" || extension == "mp4" || extension == "ogv";
}
