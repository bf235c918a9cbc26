#pragma once
// The download values the game reads as system values: copies of the running
// or last download's progress, made once a frame on the main thread by the
// downloader's poll. Before the first download the status reads -1 and the
// rest 0. Each value is published on its own, atomically.
#include <cstdint>

struct DownloadProgress {
  int32_t bytesReceived = 0;
  int32_t totalBytes = 0;  // -1 when the server announced no size
  int32_t bytesPerSecond = 0;
  int32_t elapsedSeconds = 0;
  int32_t remainingSeconds = 0;
  int32_t status = -1;  // -1 idle, failed or aborted; 0 running; 1 finished successfully
};

void PublishDownloadProgress(const DownloadProgress& progress);
void PublishDownloadStatus(int32_t status);

int32_t DownloadBytesReceived();
int32_t DownloadTotalBytes();
int32_t DownloadBytesPerSecond();
int32_t DownloadElapsedSeconds();
int32_t DownloadRemainingSeconds();
int32_t DownloadStatus();

// Stopping the running download from below the downloader (a game setting the
// status value to -1): the downloader installs the stop at start-up.
using DownloadAbortHook = void (*)();
void InstallDownloadAbortHook(DownloadAbortHook hook);
void RequestDownloadAbort();
