// Where the program stands: the game folder it runs, and how to start it again.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/PlatformSystem.h"

namespace {

constexpr const char* ARCHIVE_EXTENSION = ".kivo";

// The program as it was started, absolute, links kept.
std::string gProgramPath;

std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (buffer.size() > (1u << 20)) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// Joins path to base and removes "." and ".." by the text alone, so that a
// symbolic link on the way stays as written.
std::string MakeAbsolute(std::string_view path, const std::string& base) {
  std::string joined = !path.empty() && path.front() == '/' ? std::string(path) : base + "/" + std::string(path);
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= joined.size()) {
    size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    const std::string part = joined.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  return result.empty() ? "/" : result;
}

// Whether folder holds the data folder or its archive. Names are compared
// exactly: a build folder's "data" must not pass for a game's "Data".
bool HoldsGameData(const std::string& folder, std::string_view dataFolderName) {
  while (!dataFolderName.empty() && (dataFolderName.back() == '/' || dataFolderName.back() == '\\')) {
    dataFolderName.remove_suffix(1);
  }
  // An absolute data folder tells nothing about the program's folder.
  if (dataFolderName.empty() || dataFolderName.front() == '/') return false;
  const std::string dataPath = folder + "/" + std::string(dataFolderName);
  struct stat info {};
  if (stat(dataPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
  return stat((dataPath + ARCHIVE_EXTENSION).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<std::string> OriginalArguments() {
  std::vector<std::string> arguments;
  std::FILE* file = std::fopen("/proc/self/cmdline", "re");
  if (file == nullptr) return arguments;
  std::string current;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
    if (c == '\0') {
      arguments.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(c));
    }
  }
  std::fclose(file);
  return arguments;
}

}  // namespace

std::string PlatformGetGameFolder(std::string_view programPath, std::string_view dataFolderName) {
  const std::string current = CurrentFolder();
  if (programPath.empty()) return MakeAbsolute(".", current) + (current == "/" ? "" : "/");
  gProgramPath = MakeAbsolute(programPath, current);
  const std::string programFolder = gProgramPath.substr(0, gProgramPath.rfind('/'));
  std::string folder = HoldsGameData(programFolder.empty() ? "/" : programFolder, dataFolderName)
                           ? programFolder
                           : MakeAbsolute(".", current);
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

int32_t PlatformRestartSelf() {
  std::vector<std::string> arguments = OriginalArguments();
  if (arguments.empty()) return -1;
  // The absolute start path keeps the game-folder rule true from any folder.
  if (!gProgramPath.empty()) arguments[0] = gProgramPath;
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  execv("/proc/self/exe", argv.data());
  return -1;
}

std::string PlatformGetExecutablePath() {
  std::vector<char> buffer(4096);
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  return length > 0 ? std::string(buffer.data(), static_cast<size_t>(length)) : std::string();
}
