#include "platform/system/OptionalLibrary.h"

#include <dlfcn.h>

#include <cstdio>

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
