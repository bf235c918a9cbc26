// Save files carry random scramble seeds and filler in their headers, so two
// runs that save the same game write different bytes: each is replaced by
// its unscrambled body, which holds all the game saved.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "save/SaveFileFormat.h"
#include "save/SaveManager.h"
#include "tests/fuzz/RandomGame.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

bool ReplaceSavesByBodies(const std::string& folder) {
  std::error_code error;
  bool written = true;
  // A save may be named anything the game's lines name: each file is tried.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
    if (!entry.is_regular_file()) continue;
    std::vector<uint8_t> bytes = ReadBytes(entry.path());
    if (bytes.size() <= static_cast<size_t>(SAVE_HEADER_BYTES)) continue;
    UnscrambleSaveFile(bytes);
    if (bytes[SAVE_HEADER_BYTES] != SAVE_BODY_MARK) continue;
    std::ofstream body(entry.path(), std::ios::binary | std::ios::trunc);
    body.write(reinterpret_cast<const char*>(bytes.data() + SAVE_HEADER_BYTES),
               static_cast<std::streamsize>(bytes.size() - SAVE_HEADER_BYTES));
    written = written && body.good();
  }
  return written && !error;
}
