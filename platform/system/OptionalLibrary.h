#pragma once
// An outside library that a game may never need (movies, MIDI, downloads,
// the rarer codecs), opened by name the first time it is needed instead of
// being linked: a game that never uses it never maps it, nor the dozens it
// pulls in. Once opened a library stays to the end of the process, as such
// libraries keep threads and tables of their own. Each user wraps this in a
// typed table of the functions it calls, resolved all or none.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class OptionalLibrary {
 public:
  // Opens every library named (their file names with the major version, as
  // the build found them); false, with the reason on the error output once,
  // when one of them cannot be opened.
  bool Open(std::initializer_list<const char*> fileNames);
  // Points function at the function of that name in the first library that
  // has it; false when none has.
  template <typename Function>
  bool Find(Function*& function, const char* name) const {
    function = reinterpret_cast<Function*>(FindAddress(name));
    return function != nullptr;
  }

 private:
  void* FindAddress(const char* name) const;

  static constexpr int MAX_FILES = 5;
  void* handles_[MAX_FILES] = {};
  int count_ = 0;
};

// Whether the loader would find a file of this name that it can open for
// this program (an ELF object for the program's own machine), told without
// opening it: the first such name along the program's search path
// (LD_LIBRARY_PATH, its run path, the system folders), else in the loader's
// cache, decides, as the loader stops at the first file it cannot read.
bool IsOptionalLibraryPresent(const char* fileName);
// The paths the loader's cache (the bytes of /etc/ld.so.cache) lists for a
// library file name, in the cache's order; the cache's strings are kept as
// whole paths, each ending in its name.
std::vector<std::string> FindLibraryInLoaderCache(std::string_view cache, std::string_view fileName);

// The typed loaders list their functions in a macro LIST(F) and expand it in
// their table with OPTIONAL_LIBRARY_TABLE(LIST): pointers typed after the
// functions' own declarations, and FindAll, which resolves them all.
#define OPTIONAL_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
#define OPTIONAL_LIBRARY_FIND(name) found = files.Find(name, #name) && found;
#define OPTIONAL_LIBRARY_TABLE(LIST)           \
  LIST(OPTIONAL_LIBRARY_POINTER)               \
  bool FindAll(const OptionalLibrary& files) { \
    bool found = true;                         \
    LIST(OPTIONAL_LIBRARY_FIND)                \
    return found;                              \
  }

// Opens the files and resolves the table's functions, once for each table
// type: the table, or null when a file does not open or a function is missing.
template <typename Table>
Table* LoadOptionalLibrary(std::initializer_list<const char*> fileNames) {
  static OptionalLibrary files;
  static Table functions;
  return files.Open(fileNames) && functions.FindAll(files) ? &functions : nullptr;
}
