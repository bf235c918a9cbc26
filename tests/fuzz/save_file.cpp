// A whole save file as the loader reads it into the slot cache. Inputs are
// plain files: with the three seed bytes 0 the body is not scrambled and
// carries no sum, so the fuzzer reaches the sections directly.
#include <filesystem>

#include "save/SaveManager.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void Read(const uint8_t* data, size_t size) {
  std::error_code ec;
  // Files set aside by the previous input go first.
  std::filesystem::remove_all(fuzz::GameFolder() + "Save", ec);
  fuzz::WriteGameFile("Save/SaveData01.sav", data, size);
  gSaveManager = SaveManager();
  gSaveManager.ReadSaveFile(1, false, false, SAVE_DEFAULT_BASE_NAME);
  gSaveManager.ReadSavedNumber(1, 2000000, SAVE_DEFAULT_BASE_NAME);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}
