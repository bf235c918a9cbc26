/*
 * Holds the latest download values in separate atomics: the downloader's poll writes them through
 * the publish calls, and any thread reads each one through its getter. Every load and store is
 * relaxed, so one publication's values are not guaranteed to be seen together. Abort requests go
 * through a hook that the downloader installs.
 */
#include "core/DownloadProgress.h"

#include <atomic>

namespace {

std::atomic<int32_t> gBytesReceived{0};
std::atomic<int32_t> gTotalBytes{0};
std::atomic<int32_t> gBytesPerSecond{0};
std::atomic<int32_t> gElapsedSeconds{0};
std::atomic<int32_t> gRemainingSeconds{0};
// Starts at -1, the idle status, so a read before any publication matches the header's default.
std::atomic<int32_t> gStatus{-1};
DownloadAbortHook gAbortHook = nullptr;

}  // namespace

void PublishDownloadProgress(const DownloadProgress& progress) {
  gBytesReceived.store(progress.bytesReceived, std::memory_order_relaxed);
  gTotalBytes.store(progress.totalBytes, std::memory_order_relaxed);
  gBytesPerSecond.store(progress.bytesPerSecond, std::memory_order_relaxed);
  gElapsedSeconds.store(progress.elapsedSeconds, std::memory_order_relaxed);
  gRemainingSeconds.store(progress.remainingSeconds, std::memory_order_relaxed);
  gStatus.store(progress.status, std::memory_order_relaxed);
}

// Changes only the status; the other values keep their last published numbers.
void PublishDownloadStatus(int32_t status) { gStatus.store(status, std::memory_order_relaxed); }

int32_t DownloadBytesReceived() { return gBytesReceived.load(std::memory_order_relaxed); }
int32_t DownloadTotalBytes() { return gTotalBytes.load(std::memory_order_relaxed); }
int32_t DownloadBytesPerSecond() { return gBytesPerSecond.load(std::memory_order_relaxed); }
int32_t DownloadElapsedSeconds() { return gElapsedSeconds.load(std::memory_order_relaxed); }
int32_t DownloadRemainingSeconds() { return gRemainingSeconds.load(std::memory_order_relaxed); }
int32_t DownloadStatus() { return gStatus.load(std::memory_order_relaxed); }

void InstallDownloadAbortHook(DownloadAbortHook hook) { gAbortHook = hook; }

void RequestDownloadAbort() {
  // Without an installed hook the request does nothing.
  if (gAbortHook != nullptr) gAbortHook();
}
