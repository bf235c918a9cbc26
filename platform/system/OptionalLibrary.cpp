#include "platform/system/OptionalLibrary.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr const char* LOADER_CACHE = "/etc/ld.so.cache";
constexpr size_t LOADER_CACHE_LIMIT = size_t{64} << 20;
// An ELF file's identification and type, up to and with its machine.
constexpr size_t ELF_HEAD_BYTES = 20;
constexpr size_t ELF_CLASS_AT = 4;
constexpr size_t ELF_DATA_AT = 5;
constexpr size_t ELF_MACHINE_AT = 18;

using ElfHead = std::array<unsigned char, ELF_HEAD_BYTES>;

enum class LibraryFile { Missing, OtherMachine, Usable, Unreadable };

// The first bytes of the file; false when it cannot be opened or is shorter.
bool ReadHead(const std::string& path, ElfHead& head, bool* opened = nullptr) {
  // Non-blocking, so that a pipe under the name cannot hold the start.
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (opened != nullptr) *opened = file >= 0;
  if (file < 0) return false;
  const bool read = pread(file, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size());
  close(file);
  return read;
}

bool IsElf(const ElfHead& head) {
  return std::memcmp(head.data(),
                     "\x7f"
                     "ELF",
                     4) == 0;
}

// As the loader takes a file on its path: one it cannot open is passed over,
// and so is an ELF object for another word size or machine; any other file
// that is no ELF object of the program's byte order ends the search.
LibraryFile ClassifyLibraryFile(const std::string& path, const ElfHead& own) {
  ElfHead head{};
  bool opened = false;
  if (!ReadHead(path, head, &opened)) return opened ? LibraryFile::Unreadable : LibraryFile::Missing;
  if (!IsElf(head) || head[ELF_DATA_AT] != own[ELF_DATA_AT]) return LibraryFile::Unreadable;
  if (head[ELF_CLASS_AT] != own[ELF_CLASS_AT] || std::memcmp(&head[ELF_MACHINE_AT], &own[ELF_MACHINE_AT], 2) != 0) {
    return LibraryFile::OtherMachine;
  }
  return LibraryFile::Usable;
}

// The folders the loader searches for a library the program opens by name:
// LD_LIBRARY_PATH, the program's run path and the system folders.
std::vector<std::string> SearchFolders() {
  std::vector<std::string> folders;
  void* self = dlopen(nullptr, RTLD_LAZY);
  if (self == nullptr) return folders;
  Dl_serinfo size;
  if (dlinfo(self, RTLD_DI_SERINFOSIZE, &size) == 0) {
    std::vector<std::max_align_t> storage(size.dls_size / sizeof(std::max_align_t) + 1);
    Dl_serinfo* info = reinterpret_cast<Dl_serinfo*>(storage.data());
    *info = size;
    if (dlinfo(self, RTLD_DI_SERINFO, info) == 0) {
      for (unsigned i = 0; i < info->dls_cnt; ++i) folders.emplace_back(info->dls_serpath[i].dls_name);
    }
  }
  dlclose(self);
  return folders;
}

// The loader's cache mapped rather than copied: its pages are the ones the
// loader itself has read, and a copy would take as many fresh ones.
class LoaderCache {
 public:
  LoaderCache() {
    const int file = open(LOADER_CACHE, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0) return;
    struct stat info {};
    if (fstat(file, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
      size_ = std::min(static_cast<size_t>(info.st_size), LOADER_CACHE_LIMIT);
      void* bytes = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, file, 0);
      bytes_ = bytes == MAP_FAILED ? nullptr : static_cast<const char*>(bytes);
    }
    close(file);
  }
  ~LoaderCache() {
    if (bytes_ != nullptr) munmap(const_cast<char*>(bytes_), size_);
  }
  LoaderCache(const LoaderCache&) = delete;
  LoaderCache& operator=(const LoaderCache&) = delete;

  std::string_view Bytes() const { return bytes_ == nullptr ? std::string_view() : std::string_view(bytes_, size_); }

 private:
  const char* bytes_ = nullptr;
  size_t size_ = 0;
};

}  // namespace

bool OptionalLibrary::Open(std::initializer_list<const char*> fileNames) {
  for (const char* fileName : fileNames) {
    if (count_ == MAX_FILES) return false;
    // Local binding: the library's names never stand in for the program's.
    void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* reason = dlerror();
      std::fprintf(stderr, "Game: %s\n", reason != nullptr ? reason : fileName);
      return false;
    }
    handles_[count_++] = handle;
  }
  return true;
}

void* OptionalLibrary::FindAddress(const char* name) const {
  for (int i = 0; i < count_; ++i) {
    if (void* address = dlsym(handles_[i], name)) return address;
  }
  std::fprintf(stderr, "Game: %s not found in its library\n", name);
  return nullptr;
}

bool IsOptionalLibraryPresent(const char* fileName) {
  ElfHead own{};
  // Without the program's own head there is nothing to compare: opening tells.
  if (!ReadHead("/proc/self/exe", own) || !IsElf(own)) return true;
  std::vector<std::string> candidates;
  if (std::strchr(fileName, '/') != nullptr) {
    candidates.emplace_back(fileName);
  } else {
    for (const std::string& folder : SearchFolders()) candidates.push_back(folder + "/" + fileName);
    const LoaderCache cache;
    for (std::string& path : FindLibraryInLoaderCache(cache.Bytes(), fileName)) {
      candidates.push_back(std::move(path));
    }
  }
  for (const std::string& path : candidates) {
    switch (ClassifyLibraryFile(path, own)) {
      case LibraryFile::Missing:
      case LibraryFile::OtherMachine: break;
      case LibraryFile::Usable: return true;
      case LibraryFile::Unreadable: return false;
    }
  }
  return false;
}

std::vector<std::string> FindLibraryInLoaderCache(std::string_view cache, std::string_view fileName) {
  std::vector<std::string> paths;
  if (fileName.empty()) return paths;
  std::string ending = "/" + std::string(fileName);
  ending.push_back('\0');
  for (size_t at = cache.find(ending); at != std::string_view::npos; at = cache.find(ending, at + 1)) {
    const size_t previous = cache.rfind('\0', at);
    const size_t start = previous == std::string_view::npos ? 0 : previous + 1;
    if (cache[start] == '/') paths.emplace_back(cache.substr(start, at + ending.size() - 1 - start));
  }
  return paths;
}
