/*
 * Runs one HTTP or HTTPS download at a time on a worker thread, driven from the main thread. Start
 * checks the request, makes the destination's folders and copies every setting the worker needs
 * into members, then starts RunWorker. The worker opens a new temporary file and streams the
 * response into it through Receiver, which also keeps the atomic progress values current and can
 * gather the body as text. PlaceResult then moves, unpacks or discards that file, and FailWorker
 * only records error texts and a status. Poll joins a finished worker and either stores the text
 * in a string variable or passes the errors to Finish, which translates and reports them.
 */
#include "download/Downloader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>

#include "catalogue/MessageCatalogue.h"
#include "core/DownloadProgress.h"
#include "core/ErrorReport.h"
#include "core/GameSettings.h"
#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "core/text/CharsetTable.h"
#include "core/text/TextConvert.h"
#include "core/text/Utf8Text.h"
#include "data/Game_Variables.h"
#include "download/ZipExtract.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFileBelow.h"
#include "platform/PlatformHttp.h"
#include "platform/PlatformSystem.h"
#include "platform/PlatformTest.h"
#include "platform/Saturating.h"

Downloader gDownloader;

namespace {

// Names tried in turn are the base, then base1 up to base99, so 100 names in all.
constexpr int TEMPORARY_NAME_ATTEMPTS = 100;
constexpr const char* INDEX_FILE_NAME = "index.htm";
constexpr size_t ADDRESS_PART_MAX_CHARS = 4096;

// These are catalogue keys, translated on the main thread in Finish, where any "%s" takes the
// ErrorText's argument.
const char16_t* const NO_FILE_NAME = u"URLにファイル名が指定されていません";
const char16_t* const CLIMBING_DESTINATION =
    u"[ダウンロード] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。";
const char16_t* const OUTSIDE_GAME_FOLDER =
    u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";
const char16_t* const NO_TEMPORARY_FILE = u"ネット接続エラー：一時ファイルが作成できませんでした";
const char16_t* const NO_CONNECTION = u"ファイル %s のダウンロードに失敗しました";
const char16_t* const TRANSFER_BROKEN = u"ファイル %s のダウンロードが途中中断されてしまいました";
const char16_t* const NO_ZIP_ARCHIVE = u"[ダウンロード] ダウンロードしたファイルはZIPファイルとして開けませんでした";
const char16_t* const ZIP_ENTRIES_LEFT = u"[ダウンロード] ZIPファイルに展開できなかった項目があります: %s";
const char16_t* const ZIP_ENTRIES_REFUSED = u"安全でない名前かリンクのため展開しなかった項目: %s";
const char16_t* const ZIP_ENTRIES_CUT = u"最後まで書き込めなかった項目: %s";
const char16_t* const ZIP_SIZE_LIMIT = u"(展開できるサイズの上限に達しました)";
// Shown as it is in every message language.
const char* const FILE_NOT_PLACED =
    "[ダウンロード] ファイルがダウンロードできませんでした。以下のファイルが読み取り専用になっていないかご確認下さい。";

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so that text is never scanned again:
  // Replace("a///b", "//", "/") gives "a//b". An empty "from" leaves the text unchanged.
  for (size_t at = text.find(from); !from.empty() && at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && PlatformStrCompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// An http or https address that splits into its parts: "scheme://", the
// authority ("user:password@host:port"), then the path with its query. A host
// or a path longer than ADDRESS_PART_MAX_CHARS does not split.
bool IsHttpAddress(const std::string& url) {
  if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) return false;
  // The prefix check above guarantees "://" is found.
  const size_t authorityStart = url.find("://") + 3;
  // The authority ends at the first "/", "?" or "#" after it, or at the end of the address.
  const size_t pathStart = std::min(url.find_first_of("/?#", authorityStart), url.size());
  std::string_view host(url.data() + authorityStart, pathStart - authorityStart);
  if (const size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
  // A port follows the last ":" unless that one lies inside an "[IPv6]" host.
  if (const size_t colon = host.rfind(':'); colon != std::string_view::npos && host.find(']', colon) == host.npos)
    host = host.substr(0, colon);
  return host.size() <= ADDRESS_PART_MAX_CHARS && url.size() - pathStart <= ADDRESS_PART_MAX_CHARS;
}

// The file name the address names: cut at the first "?", what follows the
// last "/"; "index.htm" for an address ending in "/".
std::string FileNameOf(const std::string& url) {
  const std::string path = url.substr(0, url.find('?'));
  if (!path.empty() && path.back() == '/') return INDEX_FILE_NAME;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name that can stand as one file in the game folder.
bool IsUsableFileName(const std::string& name) {
  // A "/" cannot occur here because the name is taken after the last one.
  if (name.empty() || name == "." || name == ".." || name.size() > DOWNLOAD_FILE_NAME_MAX_BYTES) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\' || c == ':';
  });
}

// The worker's own clock: the platform's may be a test clock of the main thread.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A plain function, so it can be installed as the abort hook in InstallDownloadAbort.
void AbortDownloadFromGame() { gDownloader.Abort(); }

}  // namespace

// Hands the response to the temporary file (and the text) in the pieces it
// arrives in, keeping the progress values current.
class Downloader::Receiver : public PlatformHttpReceiver {
 public:
  Receiver(Downloader& owner, std::FILE* file) : owner_(owner), file_(file) {}

  // Runs on the worker. The game sees every status, and any status other than 200 is refused by
  // returning false.
  bool OnResponse(int32_t status, int64_t contentLength) override {
    gSceneState.downloadValue = status;
    if (status != 200) return false;
    // A length above the int32 range saturates. An unknown length shows as DOWNLOAD_UNKNOWN_TOTAL,
    // which PublishProgress turns back into -1.
    owner_.total_ = contentLength >= 0 ? SaturateToInt32(contentLength) : DOWNLOAD_UNKNOWN_TOTAL;
    unknownTotal_ = contentLength < 0;
    return true;
  }

  bool OnBody(const char* bytes, size_t length) override {
    received_ += static_cast<int64_t>(length);
    const int64_t elapsedSeconds = (NowMs() - owner_.startMs_) / 1000;
    // Speed is measured over whole elapsed seconds, never dividing by less than 1. For example,
    // 300,000 bytes at 2,500 ms gives an elapsed time of 2 and a speed of 150,000.
    const int64_t speed = received_ / std::max<int64_t>(1, elapsedSeconds);
    owner_.received_ = SaturateToInt32(received_);
    owner_.elapsed_ = SaturateToInt32(elapsedSeconds);
    owner_.speed_ = SaturateToInt32(speed);
    // Continuing that example with a total of 1,000,000 gives 700,000 / 150,000, which is 4
    // seconds remaining.
    if (!unknownTotal_) owner_.remaining_ = SaturateToInt32((owner_.total_ - received_) / std::max<int64_t>(1, speed));
    if (owner_.request_.resultMode > 0) {
      // The check comes before the append, so the text never exceeds the limit. Crossing it stops
      // the transfer, and it is reported as broken.
      if (static_cast<int64_t>(owner_.text_.size() + length) > DOWNLOAD_TEXT_MAX_BYTES) {
        tooLong_ = true;
        return false;
      }
      owner_.text_.append(bytes, length);
    }
    // The body goes to the temporary file in text modes too, unless noFile is set.
    if (!owner_.request_.noFile && std::fwrite(bytes, 1, length, file_) != length) {
      writeFailed_ = true;
      return false;
    }
    return true;
  }

  // A relaxed load is enough because the flag is only a stop signal; the join that follows orders
  // everything else.
  bool KeepGoing() override { return !owner_.abortRequested_.load(std::memory_order_relaxed); }

  bool TooLong() const { return tooLong_; }
  bool WriteFailed() const { return writeFailed_; }

 private:
  Downloader& owner_;
  std::FILE* file_;
  int64_t received_ = 0;
  bool unknownTotal_ = false;
  bool tooLong_ = false;
  bool writeFailed_ = false;
};

Downloader::~Downloader() {
  // The flag stops a running transfer through KeepGoing, so the join below does not wait for the
  // whole body.
  abortRequested_ = true;
  if (worker_.joinable()) worker_.join();
  if (!temporaryPath_.empty()) PlatformDeleteFileBelow(gameFolder_, temporaryPath_);
}

bool Downloader::Start(const DownloadRequest& request) {
  if (busy_) return false;
  // A worker that ended and was handled is joined before a new one starts.
  if (worker_.joinable()) worker_.join();
  busy_ = true;
  request_ = request;
  // The flag is raised even for a request refused just below; Finish lowers it again.
  if (request_.waitFlag != nullptr) *request_.waitFlag = 1;
  const std::string& url = request_.url;
  const std::string& destination = request_.destination;
  temporaryPath_.clear();
  text_.clear();
  errors_.clear();
  failureReason_.clear();

  // This refusal is shown only during test play; otherwise the request just fails with status -1.
  if (destination.find(':') != std::string::npos || destination.find("..") != std::string::npos) {
    if (gTestPlay != 0) {
      Finish({Keyed(CLIMBING_DESTINATION), Keyed(OUTSIDE_GAME_FOLDER), Plain(ErrorLocation())});
    } else {
      Finish({});
    }
    return true;
  }
  fileName_ = FileNameOf(url);
  // Bytes that are not UTF-8 are taken as the data's code page and converted.
  if (!IsValidUtf8(fileName_.c_str()))
    fileName_ = CodePageToUtf8(fileName_.c_str(), nullptr, gLocaleNames[gDataCharset]);
  if (!IsUsableFileName(fileName_)) {
    // Credentials are stripped from the address before it is shown.
    Finish({Keyed(NO_FILE_NAME), Plain("URL : " + PlatformHttpAddressWithoutCredentials(url))});
    return true;
  }

  // The folders of the destination, each level below the game folder in turn.
  gameFolder_ = gGameFolder;
  const std::string unified = Replace(destination, "\\", "/");
  // Each prefix that ends at a slash is made in turn: "a/b/c.txt" makes "a", then "a/b". A leading
  // slash is skipped.
  for (size_t slash = unified.find('/'); slash != std::string::npos; slash = unified.find('/', slash + 1)) {
    if (slash > 0) PlatformMakeFolderBelow(gameFolder_, unified.substr(0, slash));
  }
  destinationPath_ = Replace(unified, "//", "/");
  temporaryBase_ = fileName_ + "_tmp";
  // These are copied here so the worker reads its own members rather than the game's globals.
  dataLocale_ = gLocaleNames[gDataCharset];
  proxy_ = gGameSettings.Proxy;
  proxyPort_ = gGameSettings.ProxyPort;
  caFile_ = PlatformGetTestSettings().caFilePath;
  startMs_ = NowMs();
  received_ = total_ = speed_ = elapsed_ = remaining_ = 0;
  status_ = 0;
  abortRequested_ = false;
  workerDone_ = false;
  PlatformHttpInit();
  // Every member is set before the thread starts, and starting the thread makes those writes
  // visible to the worker.
  worker_ = std::thread(&Downloader::RunWorker, this);
  return true;
}

void Downloader::RunWorker() {
  std::FILE* file = nullptr;
  for (int attempt = 0; attempt < TEMPORARY_NAME_ATTEMPTS && file == nullptr; ++attempt) {
    temporaryPath_ = attempt == 0 ? temporaryBase_ : temporaryBase_ + std::to_string(attempt);
    file = PlatformCreateNewFileBelow(gameFolder_, temporaryPath_);
  }
  // All 100 names were taken or could not be created.
  if (file == nullptr) {
    temporaryPath_.clear();
    FailWorker({Keyed(NO_TEMPORARY_FILE), Plain(gameFolder_ + temporaryBase_)});
  } else if (ReceiveToTemporaryFile(file)) {
    PlaceResult();
  }
  // This must be the worker's last write. Its release pairs with the acquire in Poll and Abort, so
  // those see the texts, status and path.
  workerDone_.store(true, std::memory_order_release);
}

// The transfer into the open temporary file, which it closes. False when the
// download failed (the failure is recorded).
bool Downloader::ReceiveToTemporaryFile(void* openFile) {
  std::FILE* file = static_cast<std::FILE*>(openFile);
  // An address that is not http or https, or whose parts are too long, fails without any message.
  if (!IsHttpAddress(request_.url)) {
    std::fclose(file);
    FailWorker({});
    return false;
  }
  // From here the game sees no response code until one arrives; a download
  // refused before (its address not split, or not http) keeps the last one.
  gSceneState.downloadValue = -1;
  PlatformHttpRequest request;
  request.url = request_.url;
  request.post = request_.post;
  request.postBody = request_.postBody;
  request.userAgent = DOWNLOAD_USER_AGENT;
  // "NO" turns the proxy off. An empty setting leaves the request's default proxy mode.
  if (proxy_ == "NO") {
    request.proxyMode = PlatformHttpProxy::None;
  } else if (!proxy_.empty()) {
    request.proxyMode = PlatformHttpProxy::Given;
    request.proxy = proxy_ + ":" + proxyPort_;
  }
  request.caFile = caFile_;
  Receiver receiver(*this, file);
  const PlatformHttpResult result = PlatformHttpTransfer(request, receiver, &failureReason_);
  // A failed close counts as a broken transfer, because the file may be incomplete.
  const bool closed = std::fclose(file) == 0;
  if (result == PlatformHttpResult::Done && closed) return true;
  if (result == PlatformHttpResult::Unavailable) {
    FailWorker({Keyed(NO_CONNECTION, fileName_), Plain(PlatformHttpAddressWithoutCredentials(request_.url))});
    return false;
  }
  const bool broken = result == PlatformHttpResult::Broken || receiver.TooLong() || receiver.WriteFailed() || !closed;
  // A break caused by an abort, and any other unsuccessful result, fails silently; the game then
  // has only the status code.
  if (broken && !abortRequested_) {
    FailWorker({Keyed(TRANSFER_BROKEN, fileName_)});
  } else {
    FailWorker({});
  }
  return false;
}

void Downloader::PlaceResult() {
  if (request_.resultMode > 0) {
    // The text is cut at the first NUL, since the conversion below reads a C string: "ab\0cd"
    // becomes "ab". If there is no NUL, npos keeps the full size.
    text_.resize(std::min(text_.size(), text_.find('\0')));
    if (request_.convertText) text_ = CodePageToUtf8(text_.c_str(), nullptr, dataLocale_);
  }
  std::string finalPath = destinationPath_;
  // An empty destination or one ending in "/" keeps the address's name, so "save/" becomes
  // "save/b.zip".
  if (finalPath.empty() || finalPath.back() == '/') finalPath += fileName_;
  if (request_.resultMode == DOWNLOAD_UNPACK_ZIP || request_.resultMode == DOWNLOAD_UNPACK_ZIP_ALSO) {
    ZipExtractReport report;
    // Zip modes unpack into destinationPath_ as a folder. The temporary file is the archive.
    const bool opened = ExtractZipToFolder(gameFolder_ + temporaryPath_, gameFolder_, destinationPath_, &report);
    if (!opened) {
      FailWorker({Keyed(NO_ZIP_ARCHIVE), Plain(fileName_)});
      return;
    }
    // Entries already written stay in place even when the download is reported as failed.
    if (!report.Clean()) {
      FailWorker(
          {Keyed(ZIP_ENTRIES_LEFT, fileName_), ListedNames(ZIP_ENTRIES_REFUSED, report.refusedNames),
           ListedNames(ZIP_ENTRIES_CUT, report.failedNames, report.sizeLimitReached ? ZIP_SIZE_LIMIT : nullptr)});
      return;
    }
    PlatformDeleteFileBelow(gameFolder_, temporaryPath_);
    temporaryPath_.clear();
    status_.store(1, std::memory_order_release);
    return;
  }
  if (request_.noFile) {
    PlatformDeleteFileBelow(gameFolder_, temporaryPath_);
    temporaryPath_.clear();
    status_.store(1, std::memory_order_release);
    return;
  }
  if (!PlatformMoveFileBelow(gameFolder_, temporaryPath_, finalPath, true)) {
    FailWorker({Plain(FILE_NOT_PLACED), Plain(gameFolder_ + finalPath)});
    return;
  }
  temporaryPath_.clear();
  status_.store(1, std::memory_order_release);
}

Downloader::ErrorText Downloader::ListedNames(const char16_t* key, const std::vector<std::string>& names,
                                              const char16_t* note) {
  ErrorText text;
  text.note = note;
  if (names.empty()) return text;
  text.key = key;
  // The names {"a", "b"} give the argument "a, b".
  for (const std::string& name : names) text.argument += (text.argument.empty() ? "" : ", ") + name;
  return text;
}

// Runs on the worker, so it leaves busy_ and the wait flag for the main thread's Finish.
void Downloader::FailWorker(std::vector<ErrorText> texts) {
  errors_ = std::move(texts);
  if (!temporaryPath_.empty()) PlatformDeleteFileBelow(gameFolder_, temporaryPath_);
  temporaryPath_.clear();
  status_.store(-1, std::memory_order_release);
}

void Downloader::PublishProgress() const {
  DownloadProgress progress;
  progress.bytesReceived = received_;
  const int32_t total = total_;
  // The unknown-size marker becomes -1 for the game.
  progress.totalBytes = total == DOWNLOAD_UNKNOWN_TOTAL ? -1 : total;
  progress.bytesPerSecond = speed_;
  progress.elapsedSeconds = elapsed_;
  progress.remainingSeconds = remaining_;
  progress.status = status_;
  PublishDownloadProgress(progress);
}

void Downloader::Poll() {
  PublishProgress();
  // Progress is published on every call, even when idle, so the -1 values set by Finish stay
  // visible.
  if (!busy_ || !workerDone_.load(std::memory_order_acquire)) return;
  // This join is brief because workerDone_ is the worker's final step.
  worker_.join();
  if (status_ != 1) {
    Finish(errors_);
    return;
  }
  // The string variable is written only here, on the main thread.
  if (request_.resultMode > 0) gVariables.SetString(request_.resultMode, nullptr, text_);
  text_.clear();
  text_.shrink_to_fit();
  busy_ = false;
  ReleaseWaitFlag();
}

void Downloader::Finish(const std::vector<ErrorText>& texts) {
  std::string parts[3];
  bool any = false;
  // At most three parts reach ReportErrorAt; any later texts are dropped.
  for (size_t i = 0; i < texts.size() && i < 3; ++i) {
    const ErrorText& text = texts[i];
    // For example, NO_CONNECTION with "b.zip" puts "b.zip" in place of "%s".
    parts[i] = text.key != nullptr ? Replace(MessageCatalogue::Translate(text.key), "%s", text.argument) : text.plain;
    if (text.note != nullptr)
      parts[i] += (parts[i].empty() ? "" : " ") + std::string(MessageCatalogue::Translate(text.note));
    any = any || !parts[i].empty();
  }
  // When every part is empty, nothing is reported and the game sees only status -1.
  if (any) ReportErrorAt(parts[0], parts[1], parts[2]);
  // The game learns of a failed connection by the status alone; the reason
  // goes to the test-play log.
  if (!failureReason_.empty()) PlatformWriteLog("Download: " + failureReason_ + "\n");
  failureReason_.clear();
  if (!temporaryPath_.empty()) PlatformDeleteFileBelow(gameFolder_, temporaryPath_);
  temporaryPath_.clear();
  text_.clear();
  text_.shrink_to_fit();
  // A total of -1 is not the unknown-size marker, so PublishProgress passes it on as -1.
  status_ = -1;
  received_ = -1;
  total_ = -1;
  busy_ = false;
  ReleaseWaitFlag();
}

void Downloader::Abort() {
  // A worker that has already finished is left for Poll to handle.
  if (!busy_ || !worker_.joinable() || workerDone_.load(std::memory_order_acquire)) return;
  abortRequested_ = true;
  // The worker notices the flag through Receiver::KeepGoing, ends the transfer and records its
  // outcome before this join returns.
  worker_.join();
  Finish({});
  PublishDownloadStatus(-1);
}

void Downloader::ReleaseWaitFlag() {
  if (request_.waitFlag != nullptr) *request_.waitFlag = 0;
  // The flag is dropped after being lowered, so a later Finish or Poll does not write to it again.
  request_.waitFlag = nullptr;
}

void Downloader::ForgetWaitFlag(const int32_t* waitFlag) {
  // Only the matching flag is forgotten; a flag owned by another caller stays watched.
  if (request_.waitFlag == waitFlag) request_.waitFlag = nullptr;
}

void InstallDownloadAbort() { InstallDownloadAbortHook(AbortDownloadFromGame); }
