// The downloader against a server of the test's own on 127.0.0.1: files and
// texts arrive where they should, failures end as failures, an abort ends
// the worker and leaves no temporary file, and HTTPS trusts only what it
// is told to trust.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "catalogue/MessageCatalogue.h"
#include "core/DownloadProgress.h"
#include "core/ErrorReport.h"
#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "data/Game_Variables.h"
#include "download/Downloader.h"
#include "interpreter/Game_Interpreter.h"
#include "platform/PlatformTest.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/RestoreGlobals.h"
#include "tests/support/RuntimeStateTest.h"
#include "tests/support/ZipWriter.h"

namespace {

namespace fs = std::filesystem;
using http_test::Route;

constexpr int32_t STRING_VARIABLE_1 = 3000001;
constexpr int32_t STRING_VARIABLE_5 = 3000005;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Route Body(std::string body, int status = 200) {
  Route route;
  route.status = status;
  route.body = std::move(body);
  return route;
}

class Download : public RuntimeStateTest {
 protected:
  void SetUp() override {
    RuntimeStateTest::SetUp();
    root_ = fs::temp_directory_path() / ("download_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    gGameFolder = root_.string() + "/";
    gVariables.stringVariables.assign(10, "");
    SetErrorRecording(true);
    TakeRecordedErrors();
    ASSERT_TRUE(server_.Start());
  }
  void TearDown() override {
    downloader_.Abort();
    server_.Stop();
    SetErrorRecording(false);
    fs::remove_all(root_);
  }

  bool Start(const std::string& url, const std::string& destination, int32_t resultMode = 0, bool noFile = false,
             int32_t* wait = nullptr, bool post = false, const std::string& body = {}, bool convertText = false) {
    return downloader_.Start({.url = url,
                              .destination = destination,
                              .noFile = noFile,
                              .resultMode = resultMode,
                              .waitFlag = wait,
                              .post = post,
                              .postBody = body,
                              .convertText = convertText});
  }

  // Polls as the frame loop does until the download has ended.
  void RunToEnd() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (downloader_.IsBusy() && std::chrono::steady_clock::now() < deadline) {
      downloader_.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(downloader_.IsBusy());
    downloader_.Poll();
  }

  // Names in the game folder that a download left half-done.
  int TemporaryFiles() const {
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      count += entry.path().filename().string().find("_tmp") != std::string::npos;
    }
    return count;
  }

  const RestoreTestSettings restoreSettings_;
  fs::path root_;
  http_test::Server server_;
  Downloader downloader_;
};

TEST_F(Download, AFileIsStoredUnderItsFolderOrName) {
  const std::string payload(50'000, 'p');
  server_.SetRoute("/files/data.bin", Body(payload));
  int32_t wait = 0;
  ASSERT_TRUE(Start(server_.Url("/files/data.bin?version=2"), "Down/Sub/", 0, false, &wait));
  EXPECT_EQ(wait, 1);
  RunToEnd();
  EXPECT_EQ(wait, 0);
  EXPECT_EQ(ReadFile(root_ / "Down" / "Sub" / "data.bin"), payload);
  EXPECT_EQ(DownloadStatus(), 1);
  EXPECT_EQ(DownloadBytesReceived(), 50'000);
  EXPECT_EQ(DownloadTotalBytes(), 50'000);
  EXPECT_EQ(gSceneState.downloadValue, 200);

  ASSERT_TRUE(Start(server_.Url("/files/data.bin"), "Down\\named.dat"));
  RunToEnd();
  EXPECT_EQ(ReadFile(root_ / "Down" / "named.dat"), payload);
  server_.SetRoute("/", Body("<html>index</html>"));
  ASSERT_TRUE(Start(server_.Url("/"), "Web/"));
  RunToEnd();
  EXPECT_EQ(ReadFile(root_ / "Web" / "index.htm"), "<html>index</html>");
  EXPECT_EQ(TemporaryFiles(), 0);
  EXPECT_TRUE(TakeRecordedErrors().empty());
}

// The program's own reports come in the message language, but for the text
// of a file that cannot be placed, which is shown as it is.
TEST_F(Download, ReportsComeInTheMessageLanguageButForAFileThatCannotBePlaced) {
  const fs::path archive = root_ / "made.zip";
  ASSERT_TRUE(zip_test::WriteZip(archive.string(), {{"a.txt", "kept"}, {"../up.txt", "x"}}));
  server_.SetRoute("/pack.zip", Body(ReadFile(archive)));
  fs::remove(archive);
  server_.SetRoute("/page.zip", Body("<html>sorry</html>"));
  server_.SetRoute("/data.bin", Body("data"));
  // A folder stands where the file goes.
  fs::create_directories(root_ / "Taken" / "data.bin" / "inside");
  const std::string notPlaced =
      "[ダウンロード] ファイルがダウンロードできませんでした。以下のファイルが読み取り専用になっていないかご確認下さい。";
  struct Case {
    const char* name;
    const char* path;
    int32_t resultMode;
    int32_t language;
    std::string message;
    std::string location;
  } cases[] = {
      {"file not placed, English", "/data.bin", 0, MESSAGE_LANGUAGE_ENGLISH, notPlaced,
       root_.string() + "/Taken/data.bin"},
      {"file not placed, Japanese", "/data.bin", 0, MESSAGE_LANGUAGE_JAPANESE, notPlaced,
       root_.string() + "/Taken/data.bin"},
      {"no zip archive, English", "/page.zip", DOWNLOAD_UNPACK_ZIP, MESSAGE_LANGUAGE_ENGLISH,
       "[Download] The downloaded file is no zip archive that can be opened", "page.zip"},
      {"no zip archive, Japanese", "/page.zip", DOWNLOAD_UNPACK_ZIP, MESSAGE_LANGUAGE_JAPANESE,
       "[ダウンロード] ダウンロードしたファイルはZIPファイルとして開けませんでした", "page.zip"},
      {"entry refused, English", "/pack.zip", DOWNLOAD_UNPACK_ZIP, MESSAGE_LANGUAGE_ENGLISH,
       "[Download] Zip entries not unpacked: pack.zip", "Refused (unsafe name or link): ../up.txt"},
      {"entry refused, Japanese", "/pack.zip", DOWNLOAD_UNPACK_ZIP, MESSAGE_LANGUAGE_JAPANESE,
       "[ダウンロード] ZIPファイルに展開できなかった項目があります: pack.zip",
       "安全でない名前かリンクのため展開しなかった項目: ../up.txt"},
  };
  const int32_t language = gMessageLanguage;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gMessageLanguage = c.language;
    ASSERT_TRUE(Start(server_.Url(c.path), "Taken/", c.resultMode));
    RunToEnd();
    EXPECT_EQ(DownloadStatus(), -1);
    const std::vector<ReportedError> reports = TakeRecordedErrors();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, c.message);
    EXPECT_EQ(reports[0].location, c.location);
  }
  gMessageLanguage = language;
}

// The code of the last response (system value 51) turns -1 only when a
// request is about to be sent: a download refused before keeps the last one,
// also one whose address is too long to split into host and path.
TEST_F(Download, TheResponseCodeIsClearedOnlyWhenARequestIsSent) {
  // Every temporary name of "blocked.bin" is taken by a folder.
  fs::create_directories(root_ / "blocked.bin_tmp");
  for (int n = 1; n < 100; ++n) fs::create_directories(root_ / ("blocked.bin_tmp" + std::to_string(n)));
  // Paths of 4,096 and 4,097 characters, the first the longest that splits.
  const std::string longestPath = "/" + std::string(4086, 'p') + "/data.bin";
  const std::string tooLongPath = "/p" + longestPath;
  struct Case {
    const char* name;
    std::string url;
    int32_t code;
  } cases[] = {
      {"no temporary file", server_.Url("/blocked.bin"), 200},
      {"not http", "ftp://127.0.0.1:1/data.bin", 200},
      {"host too long to split", "http://" + std::string(5000, 'h') + ":1/data.bin", 200},
      {"path too long to split", "http://127.0.0.1:1" + tooLongPath, 200},
      {"longest path, no connection", "http://127.0.0.1:1" + longestPath, -1},
      {"no connection", "http://127.0.0.1:1/data.bin", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gSceneState.downloadValue = 200;
    ASSERT_TRUE(Start(c.url, ""));
    RunToEnd();
    EXPECT_EQ(DownloadStatus(), -1);
    EXPECT_EQ(gSceneState.downloadValue, c.code);
  }
  EXPECT_EQ(server_.RequestCount(), 0);
}

TEST_F(Download, TextGoesIntoAStringVariableInUtf8OrTheDataCodePage) {
  server_.SetRoute("/utf8.txt", Body("日本語のテキスト"));
  server_.SetRoute("/sjis.txt", Body("\x93\xfa\x96\x7b\x8c\xea"));  // "日本語" in code page 932
  ASSERT_TRUE(Start(server_.Url("/utf8.txt"), "", STRING_VARIABLE_1, true, nullptr, false, {}, false));
  RunToEnd();
  EXPECT_EQ(gVariables.stringVariables[1], "日本語のテキスト");
  EXPECT_FALSE(fs::exists(root_ / "utf8.txt"));
  // Stored as a file too, unless no file is asked for.
  ASSERT_TRUE(Start(server_.Url("/sjis.txt"), "", STRING_VARIABLE_5, false, nullptr, false, {}, true));
  RunToEnd();
  EXPECT_EQ(gVariables.stringVariables[5], "日本語");
  EXPECT_EQ(ReadFile(root_ / "sjis.txt"), "\x93\xfa\x96\x7b\x8c\xea");
}

TEST_F(Download, APostSendsItsBodyAsAForm) {
  server_.SetRoute("/form.php", Body("accepted"));
  ASSERT_TRUE(Start(server_.Url("/form.php"), "", STRING_VARIABLE_1, true, nullptr, true, "name=%E5%8B%87&score=10"));
  RunToEnd();
  const http_test::Request request = server_.LastRequest();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.body, "name=%E5%8B%87&score=10");
  EXPECT_NE(request.headers.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
  EXPECT_NE(request.headers.find("User-Agent: KIVO RPG EDITOR"), std::string::npos);
  EXPECT_EQ(gVariables.stringVariables[1], "accepted");
}

TEST_F(Download, AStatusOtherThan200FailsWithItsStatusAndStoresNothing) {
  int32_t wait = 0;
  ASSERT_TRUE(Start(server_.Url("/missing.bin"), "", 0, false, &wait));
  RunToEnd();
  EXPECT_EQ(wait, 0);
  EXPECT_EQ(DownloadStatus(), -1);
  EXPECT_EQ(gSceneState.downloadValue, 404);
  EXPECT_FALSE(fs::exists(root_ / "missing.bin"));
  EXPECT_EQ(TemporaryFiles(), 0);
}

TEST_F(Download, AnUnannouncedSizeShowsAsUnknownWithNoRemainingTime) {
  Route route = Body(std::string(10'000, 'u'));
  route.announceLength = false;
  server_.SetRoute("/stream.bin", route);
  ASSERT_TRUE(Start(server_.Url("/stream.bin"), ""));
  RunToEnd();
  EXPECT_EQ(fs::file_size(root_ / "stream.bin"), 10'000u);
  EXPECT_EQ(DownloadTotalBytes(), -1);
  EXPECT_EQ(DownloadRemainingSeconds(), 0);
}

TEST_F(Download, AnAbortMidTransferEndsTheWorkerAndRemovesTheTemporaryFile) {
  Route route;
  route.generatedBytes = 10'000'000;
  route.stallAfter = 300'000;
  server_.SetRoute("/slow.bin", route);
  int32_t wait = 0;
  ASSERT_TRUE(Start(server_.Url("/slow.bin"), "Slow/", 0, false, &wait));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (DownloadBytesReceived() < 300'000 && std::chrono::steady_clock::now() < deadline) {
    downloader_.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(DownloadBytesReceived(), 300'000);
  EXPECT_EQ(DownloadTotalBytes(), 10'000'000);
  EXPECT_EQ(DownloadStatus(), 0);
  EXPECT_EQ(TemporaryFiles(), 1);

  // A second download while this one runs is refused and changes nothing.
  int32_t otherWait = 0;
  EXPECT_FALSE(Start(server_.Url("/other.bin"), "", 0, false, &otherWait));
  EXPECT_EQ(otherWait, 0);
  EXPECT_EQ(wait, 1);

  downloader_.Abort();
  EXPECT_FALSE(downloader_.IsBusy());
  EXPECT_EQ(wait, 0);
  EXPECT_EQ(DownloadStatus(), -1);
  EXPECT_EQ(TemporaryFiles(), 0);
  EXPECT_FALSE(fs::exists(root_ / "Slow" / "slow.bin"));
  EXPECT_TRUE(TakeRecordedErrors().empty());
}

TEST_F(Download, AZipResultIsUnpackedAndAPageThatIsNoArchiveFails) {
  const fs::path archive = root_ / "made.zip";
  ASSERT_TRUE(zip_test::WriteZip(archive.string(), {{"Pic/a.txt", "from the archive"}, {"../up.txt", "x"}}));
  server_.SetRoute("/pack.zip", Body(ReadFile(archive)));
  server_.SetRoute("/page.zip", Body("<html>sorry</html>"));
  fs::remove(archive);
  ASSERT_TRUE(Start(server_.Url("/pack.zip"), "Unpacked/", DOWNLOAD_UNPACK_ZIP));
  RunToEnd();
  EXPECT_EQ(ReadFile(root_ / "Unpacked" / "Pic" / "a.txt"), "from the archive");
  EXPECT_FALSE(fs::exists(root_ / "up.txt"));
  // The refused entry is reported and the download counts as failed.
  EXPECT_EQ(DownloadStatus(), -1);
  std::vector<ReportedError> reports = TakeRecordedErrors();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].location.find("../up.txt"), std::string::npos);

  ASSERT_TRUE(Start(server_.Url("/page.zip"), "Unpacked/", DOWNLOAD_UNPACK_ZIP));
  RunToEnd();
  EXPECT_EQ(DownloadStatus(), -1);
  EXPECT_EQ(TakeRecordedErrors().size(), 1u);
  EXPECT_EQ(TemporaryFiles(), 0);
}

TEST_F(Download, AnAddressWithoutAFileNameIsReportedOnceWithoutItsCredentials) {
  int32_t wait = 0;
  EXPECT_TRUE(Start("http://player:secret@127.0.0.1:1/folder/..", "", 0, false, &wait));
  EXPECT_EQ(wait, 0);
  EXPECT_FALSE(downloader_.IsBusy());
  const std::vector<ReportedError> reports = TakeRecordedErrors();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].location, "URL : http://127.0.0.1:1/folder/..");
  // Only http and https are spoken.
  EXPECT_TRUE(Start("ftp://127.0.0.1:1/file.bin", ""));
  RunToEnd();
  EXPECT_EQ(DownloadStatus(), -1);
  EXPECT_EQ(server_.RequestCount(), 0);
}

TEST_F(Download, AnInterpreterThatGoesAwayLeavesNoWaitBehind) {
  Route route;
  route.generatedBytes = 1'000'000;
  route.stallAfter = 1000;
  server_.SetRoute("/held.bin", route);
  // Interpreters know the one downloader of the program.
  auto interpreter = std::make_unique<Game_Interpreter>();
  ASSERT_TRUE(gDownloader.Start({.url = server_.Url("/held.bin"), .waitFlag = &interpreter->waitDownload}));
  EXPECT_EQ(interpreter->waitDownload, 1);
  interpreter.reset();  // the downloader must not write into it afterwards
  gDownloader.Abort();
  EXPECT_FALSE(gDownloader.IsBusy());
}

// HTTPS against openssl's own test server with a certificate made here: it
// signs itself, so it is refused until the test names it as the one to trust.
class SecureDownload : public Download {
 protected:
  void SetUp() override {
    Download::SetUp();
    if (std::system("openssl version >/dev/null 2>&1") != 0) GTEST_SKIP() << "openssl is not installed";
    const std::string make = "cd '" + root_.string() +
                             "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 "
                             "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    fs::create_directories(root_ / "www");
    std::ofstream(root_ / "www" / "secure.txt") << "over tls";
    port_ = FreePort();
    server_pid_ = fork();
    if (server_pid_ == 0) {
      if (chdir((root_ / "www").c_str()) != 0) _exit(1);
      const std::string accept = "127.0.0.1:" + std::to_string(port_);
      const std::string cert = (root_ / "cert.pem").string();
      const std::string key = (root_ / "key.pem").string();
      execlp("openssl", "openssl", "s_server", "-accept", accept.c_str(), "-cert", cert.c_str(), "-key", key.c_str(),
             "-WWW", "-quiet", static_cast<char*>(nullptr));
      _exit(1);
    }
    ASSERT_GT(server_pid_, 0);
    ASSERT_TRUE(WaitForPort());
  }
  void TearDown() override {
    if (server_pid_ > 0) {
      kill(server_pid_, SIGTERM);
      waitpid(server_pid_, nullptr, 0);
    }
    Download::TearDown();
  }

  static int FreePort() {
    http_test::Server probe;
    if (!probe.Start()) return 0;
    const int port = probe.Port();
    probe.Stop();
    return port;
  }
  bool WaitForPort() const {
    for (int i = 0; i < 500; ++i) {
      const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<uint16_t>(port_));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      const bool up = connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      close(socket);
      if (up) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  std::string SecureUrl() const { return "https://127.0.0.1:" + std::to_string(port_) + "/secure.txt"; }

  int port_ = 0;
  pid_t server_pid_ = -1;
};

TEST_F(SecureDownload, ASelfSignedCertificateIsRefusedAndATrustedOneAccepted) {
  ASSERT_TRUE(Start(SecureUrl(), "Refused/"));
  RunToEnd();
  EXPECT_EQ(DownloadStatus(), -1);
  EXPECT_EQ(gSceneState.downloadValue, -1);  // no response was taken
  EXPECT_FALSE(fs::exists(root_ / "Refused" / "secure.txt"));

  PlatformTestSettings settings;
  settings.caFilePath = (root_ / "cert.pem").string();
  PlatformSetTestSettings(settings);
  ASSERT_TRUE(Start(SecureUrl(), "Trusted/"));
  RunToEnd();
  EXPECT_EQ(DownloadStatus(), 1);
  EXPECT_EQ(ReadFile(root_ / "Trusted" / "secure.txt"), "over tls");
}

}  // namespace
