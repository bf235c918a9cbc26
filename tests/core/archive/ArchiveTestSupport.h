#pragma once
// Shared set-up of the archive tests: a clean archive layer and helpers to
// read files through the installed table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/archive/ArchiveLayer.h"
#include "platform/PlatformFile.h"
#include "tools/fixture/ArchiveWriter.h"
#include "tools/fixture/TempFolder.h"

inline void ResetArchiveLayer() {
  EndArchiveLayer();
  SetArchiveExtension("kivo");
  SetArchiveKeyString(nullptr);
  SetArchivePriority(0);
  SetArchiveSearchRoot("");
  SetUseArchives(1);
  SelectFileAccessTable(nullptr);
}

// The whole file through the installed table, or "<none>".
inline std::string ReadThroughTable(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!PlatformReadWholeFile(path, bytes)) return "<none>";
  return std::string(bytes.begin(), bytes.end());
}

inline fixture::Bytes BytesOf(const std::string& text) { return fixture::Bytes(text.begin(), text.end()); }

// Compressible bytes of a given length.
inline fixture::Bytes SampleBytes(size_t length, uint32_t seed) {
  fixture::Bytes bytes(length);
  uint32_t state = seed;
  for (size_t i = 0; i < length; ++i) {
    state = state * 1103515245u + 12345u;
    bytes[i] = static_cast<uint8_t>((i % 97 < 60) ? "archive data "[i % 13] : (state >> 24));
  }
  return bytes;
}
