// Downloading a 200 MB response from a server on 127.0.0.1 into a file of
// the game folder. Reports the growth of the process's resident memory over
// the download (its peak, sampled at every poll): the body is streamed to
// the file in pieces, so the growth stays far below the response's size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "core/DownloadProgress.h"
#include "core/Globals.h"
#include "download/Downloader.h"
#include "platform/PlatformSystem.h"
#include "tests/support/HttpTestServer.h"

namespace {

constexpr int64_t BENCH_RESPONSE_BYTES = int64_t{200} << 20;
constexpr double BENCH_MB = 1024.0 * 1024.0;

void BM_Download200MbResponse(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("bench_download_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  gGameFolder = folder.string() + "/";
  http_test::Server server;
  http_test::Route route;
  route.generatedBytes = BENCH_RESPONSE_BYTES;
  server.SetRoute("/big.bin", route);
  if (!server.Start()) {
    state.SkipWithError("the local server did not start");
    return;
  }
  double peakGrowth = 0;
  for (auto _ : state) {
    Downloader downloader;
    const double before = static_cast<double>(PlatformWorkingSetBytes());
    downloader.Start({.url = server.Url("/big.bin")});
    while (downloader.IsBusy()) {
      downloader.Poll();
      peakGrowth = std::max(peakGrowth, static_cast<double>(PlatformWorkingSetBytes()) - before);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (DownloadStatus() != 1) state.SkipWithError("the download failed");
    std::filesystem::remove(folder / "big.bin");
  }
  state.counters["peak_rss_growth_MB"] = peakGrowth / BENCH_MB;
  state.SetBytesProcessed(state.iterations() * BENCH_RESPONSE_BYTES);
  server.Stop();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Download200MbResponse)->Name("Download/200MB_response")->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
