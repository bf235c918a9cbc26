#pragma once
// Downloads over HTTP and HTTPS, one at a time, on one worker thread while
// the game goes on. The main thread starts a transfer, polls it once a frame
// (publishing its progress for the system values and ending it when the
// worker is done) and can abort it; an abort stops the transfer and waits
// for the worker to end. The worker never touches the game's state: it
// writes its own progress values (atomic), the temporary file, and the
// result and error texts that the main thread reads after joining it.
//
// What arrives goes to a temporary file in the game folder, in bounded
// pieces; at the end it is moved to its place, unpacked when it is a zip
// archive, or its text written into a string variable.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Result modes besides a string variable's ID (above 0).
inline constexpr int32_t DOWNLOAD_UNPACK_ZIP = -2;
inline constexpr int32_t DOWNLOAD_UNPACK_ZIP_ALSO = -5;
// The total size shown while the server announced none.
inline constexpr int32_t DOWNLOAD_UNKNOWN_TOTAL = 100'000'000;
// The most bytes a text result may hold.
inline constexpr int64_t DOWNLOAD_TEXT_MAX_BYTES = 100'000'000;
inline constexpr size_t DOWNLOAD_FILE_NAME_MAX_BYTES = 255;
inline constexpr const char* DOWNLOAD_USER_AGENT = "KIVO RPG EDITOR";

// What a transfer is asked for.
struct DownloadRequest {
  std::string url = {};
  // Relative to the game folder: a folder when it ends with "/" or "\" (the
  // file keeps the address's name), else the file's name.
  std::string destination = {};
  // Nothing is written to the destination (a text result only).
  bool noFile = false;
  // A string variable's ID (above 0) that takes the text, one of the
  // DOWNLOAD_UNPACK_ modes, or 0 for the file alone.
  int32_t resultMode = 0;
  // When given, set to 1 and back to 0 when the transfer has ended, whatever
  // the outcome.
  int32_t* waitFlag = nullptr;
  // A POST of postBody in place of a GET.
  bool post = false;
  std::string postBody = {};
  // A text result is converted from the data's code page to UTF-8.
  bool convertText = false;
};

class Downloader {
 public:
  Downloader() = default;
  // Stops a transfer that still runs: the worker never outlives the object.
  ~Downloader();
  Downloader(const Downloader&) = delete;
  Downloader& operator=(const Downloader&) = delete;

  // Starts the transfer the request asks for. False only when a transfer
  // runs already (nothing changes then); every other refusal is reported here
  // and the transfer ends at once as failed.
  bool Start(const DownloadRequest& request);
  // Once a frame: publishes the progress and ends a transfer whose worker is done.
  void Poll();
  // Stops a running transfer, waits for its worker and removes its temporary
  // file; nothing when none runs.
  void Abort();
  // The wait flag's owner is going away: the transfer goes on, unwatched.
  void ForgetWaitFlag(const int32_t* waitFlag);
  bool IsBusy() const { return busy_; }

 private:
  struct ErrorText {
    const char16_t* key = nullptr;   // a message of the catalogue, translated on the main thread
    std::string argument;            // replaces the key's "%s"
    std::string plain;               // used as it is when there is no key
    const char16_t* note = nullptr;  // a message of the catalogue put after the text
  };
  static ErrorText Keyed(const char16_t* key, std::string argument = {}) {
    return {key, std::move(argument), {}, nullptr};
  }
  static ErrorText Plain(std::string text) { return {nullptr, {}, std::move(text), nullptr}; }
  // The names joined by ", " into the key's "%s" (no text for no names), and
  // the note after them.
  static ErrorText ListedNames(const char16_t* key, const std::vector<std::string>& names,
                               const char16_t* note = nullptr);
  class Receiver;

  void RunWorker();
  bool ReceiveToTemporaryFile(void* file);
  void PlaceResult();
  void FailWorker(std::vector<ErrorText> texts);
  void Finish(const std::vector<ErrorText>& texts);
  void ReleaseWaitFlag();
  void PublishProgress() const;

  // Set on the main thread before the worker starts; read-only while it runs.
  bool busy_ = false;
  DownloadRequest request_;  // its wait flag is cleared when the flag's owner goes away
  std::string fileName_;
  std::string gameFolder_;
  std::string destinationPath_;  // below the game folder, like the temporary names
  std::string temporaryBase_;
  std::string dataLocale_;
  std::string proxy_;
  std::string proxyPort_;
  std::string caFile_;
  int64_t startMs_ = 0;

  // Written by the worker.
  std::string temporaryPath_;
  std::string text_;
  std::vector<ErrorText> errors_;
  std::string failureReason_;  // the HTTP library's, without credentials
  std::atomic<int32_t> status_{-1};
  std::atomic<int32_t> received_{0};
  std::atomic<int32_t> total_{0};
  std::atomic<int32_t> speed_{0};
  std::atomic<int32_t> elapsed_{0};
  std::atomic<int32_t> remaining_{0};
  std::atomic<bool> workerDone_{false};

  // Set by the main thread, read by the worker.
  std::atomic<bool> abortRequested_{false};
  std::thread worker_;
};

extern Downloader gDownloader;

// Installs the downloader's abort as the hook the system values use.
void InstallDownloadAbort();
