// Reading a 50 MB archive of many files in each stored form. Reports the
// decoded bytes per second of reading every file whole through the
// file-access table. Then one large coded file opened alone: the time of its
// decode and the most the process holds at once for it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/ResidentPeak.h"
#include "core/archive/ArchiveLayer.h"
#include "platform/PlatformFile.h"
#include "tools/fixture/ArchiveWriter.h"
#include "tools/fixture/TempFolder.h"

namespace {

constexpr size_t BENCH_FILE_COUNT = 200;
constexpr size_t BENCH_FILE_SIZE = 256 * 1024;  // 200 files: 50 MB

// Bytes like game data: runs of text and structure with noise between.
fixture::Bytes GameLikeBytes(size_t length, uint32_t seed) {
  fixture::Bytes bytes(length);
  uint32_t state = seed;
  const char* words[] = {"Picture", "Sound", "Map", "Event", "Variable", "Common", "Database", "0000"};
  size_t i = 0;
  while (i < length) {
    state = state * 1103515245u + 12345u;
    if ((state >> 28) < 10) {
      const std::string word = words[(state >> 16) % 8];
      for (size_t k = 0; k < word.size() && i < length; ++k) bytes[i++] = static_cast<uint8_t>(word[k]);
    } else {
      bytes[i++] = static_cast<uint8_t>((state >> 16) % 40);
    }
  }
  return bytes;
}

struct BenchArchive {
  std::string folder;
  std::vector<std::string> names;
};

// The archives, written once and removed when the program ends.
struct BenchArchives {
  std::map<std::pair<int, bool>, BenchArchive> byForm;
  ~BenchArchives() {
    for (const auto& [form, archive] : byForm) std::filesystem::remove_all(archive.folder);
  }
};

const BenchArchive& ArchiveOf(fixture::ArchiveCoding coding, bool encipher) {
  static BenchArchives archives;
  auto [it, made] = archives.byForm.try_emplace({static_cast<int>(coding), encipher});
  if (!made) return it->second;
  BenchArchive& archive = it->second;
  archive.folder =
      (std::filesystem::temp_directory_path() / ("bench_archive_" + std::to_string(getpid()) + "_" +
                                                 std::to_string(static_cast<int>(coding)) + (encipher ? "e" : "p")))
          .string();
  std::vector<fixture::ArchiveInputFile> files;
  for (size_t n = 0; n < BENCH_FILE_COUNT; ++n) {
    const std::string name = "Folder" + std::to_string(n % 10) + "/File" + std::to_string(n) + ".dat";
    files.push_back({name, GameLikeBytes(BENCH_FILE_SIZE, static_cast<uint32_t>(n)), coding});
    archive.names.push_back(archive.folder + "/Data/" + name);
  }
  fixture::ArchiveWriterOptions options;
  options.encipher = encipher;
  fixture::WriteArchiveFile(archive.folder, "Data.DXA", files, options);
  return archive;
}

void ReadEveryFile(benchmark::State& state, fixture::ArchiveCoding coding, bool encipher) {
  const BenchArchive& archive = ArchiveOf(coding, encipher);
  EndArchiveLayer();
  SetArchiveExtension("DXA");
  std::vector<uint8_t> bytes;
  size_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (const std::string& name : archive.names) {
      if (!PlatformReadWholeFile(name, bytes)) state.SkipWithError("a file did not read");
      total += bytes.size();
    }
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
  EndArchiveLayer();
}

// One valid LZ-coded file of range(0) MiB, opened by a caller that takes it
// whole: counters give the growth of the resident high-water mark during the
// open against the file's size.
void BM_ArchiveLargeEntryDecode(benchmark::State& state) {
  const auto size = static_cast<size_t>(state.range(0)) << 20;
  // Written once for each size, removed when the program ends.
  static std::map<size_t, std::unique_ptr<fixture::TempFolder>> folders;
  std::unique_ptr<fixture::TempFolder>& folder = folders[size];
  if (!folder) {
    folder = std::make_unique<fixture::TempFolder>("bench_archive_large");
    fixture::ArchiveWriterOptions options;
    options.encipher = false;
    fixture::WriteArchiveFile(folder->Path(), "Data.kivo",
                              {{"large.dat", GameLikeBytes(size, 3), fixture::ArchiveCoding::Lz}}, options);
  }
  const std::string path = *folder / "Data/large.dat";
  EndArchiveLayer();
  SetArchiveExtension("kivo");
  int64_t peak = 0;
  for (auto _ : state) {
    RestartResidentPeak();
    const int64_t before = ProcessStatusBytes("VmRSS:");
    const uint32_t file = PlatformOpenFile(path, 0, static_cast<int64_t>(size));
    if (file == 0) state.SkipWithError("the file did not open");
    peak = std::max(peak, ProcessStatusBytes("VmHWM:") - before);
    PlatformCloseFile(file);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
  state.counters["peak_per_byte"] = static_cast<double>(peak) / static_cast<double>(size);
  EndArchiveLayer();
}

}  // namespace

BENCHMARK(BM_ArchiveLargeEntryDecode)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadEveryFile, plain, fixture::ArchiveCoding::Plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadEveryFile, lz, fixture::ArchiveCoding::Lz, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadEveryFile, huffman, fixture::ArchiveCoding::Huffman, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadEveryFile, lz_huffman, fixture::ArchiveCoding::LzHuffman, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadEveryFile, enciphered, fixture::ArchiveCoding::Plain, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadEveryFile, enciphered_lz_huffman, fixture::ArchiveCoding::LzHuffman, true)
    ->Unit(benchmark::kMillisecond);
