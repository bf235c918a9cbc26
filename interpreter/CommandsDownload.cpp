// The download command: a transfer through the one downloader, or a web
// address handed to the desktop's browser.
#include <string>

#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "core/FilesAndPaths.h"
#include "core/GameFolderPaths.h"
#include "core/text/CharsetTable.h"
#include "core/text/StringUtilities.h"
#include "core/text/TextConvert.h"
#include "data/Game_BasicData.h"
#include "data/VariableIds.h"
#include "download/Downloader.h"
#include "interpreter/CommandSupport.h"
#include "interpreter/Game_Interpreter.h"
#include "platform/PlatformSystem.h"
#include "presentation/CompiledText.h"

namespace {

// Bits of the command's second int: NO_FILE becomes the request's noFile, and WAIT hands the
// downloader a pointer to waitDownload.
constexpr int32_t DOWNLOAD_FLAG_NO_FILE = 1;
constexpr int32_t DOWNLOAD_FLAG_WAIT = 2;
// Values of the third int that send the address to the browser instead of the downloader; any
// other value is passed on as the request's resultMode.
constexpr int32_t DOWNLOAD_OPEN_IN_BROWSER = -1;
constexpr int32_t DOWNLOAD_OPEN_IN_BROWSER_TOO = -4;
// Bits of the optional fourth int; a line with fewer than four ints counts as having all of them
// clear.
constexpr int32_t DOWNLOAD_OPTION_UTF8_ADDRESS = 1 << 1;
constexpr int32_t DOWNLOAD_OPTION_ENCODE_QUERY = 1 << 2;
constexpr int32_t DOWNLOAD_OPTION_POST = 1 << 4;
constexpr int32_t DOWNLOAD_OPTION_UTF8_BODY = 1 << 5;
constexpr int32_t DOWNLOAD_OPTION_ENCODE_BODY = 1 << 6;
constexpr int32_t DOWNLOAD_OPTION_UTF8_TEXT = 1 << 8;

std::string Translate(const char16_t* key) { return MessageCatalogue::Translate(key); }

std::string ToDataCodePage(const std::string& text) { return Utf8ToCodePage(gLocaleNames[gDataCharset], text.c_str()); }

// Everything after the first "?" percent-encoded.
std::string EncodeQuery(const std::string& address) {
  // Only the first "?" splits: for "a?b?c" the prefix "a?" stays and "b?c" is encoded whole, while
  // an address without "?" comes back unchanged.
  const size_t question = address.find('?');
  if (question == std::string::npos) return address;
  return address.substr(0, question + 1) + UrlEncode(address.substr(question + 1));
}

}  // namespace

bool Game_Interpreter::ExecuteDownload() {
  const Game_EventCommand& line = *currentCommand;
  const std::string address = CompileEventText(*this, line.String(0));
  const std::string destination = RestoreEscapeText(CompileEventText(*this, line.String(1)));
  const int32_t flags = line.ints.Get(1);
  const int32_t storedMode = line.ints.Get(2);
  int32_t resultMode = storedMode;
  // A mode inside the common-self range is rebased onto the running common event: its remainder
  // modulo COMMON_SELF_SLOT_COUNT picks the slot that CommonSelfId resolves.
  if (resultMode >= VAR_ID_THIS_COMMON_SELF_BASE && resultMode <= VAR_ID_THIS_COMMON_SELF_END) {
    resultMode = CommonSelfId(commonEventId, resultMode % COMMON_SELF_SLOT_COUNT);
  }
  int32_t* waitFlag = (flags & DOWNLOAD_FLAG_WAIT) != 0 ? &waitDownload : nullptr;
  const int32_t options = line.ints.size() >= 4 ? line.ints.Get(3) : 0;
  const bool dataIsUtf8 = gBasicData.IsUtf8() != 0;

  // The browser test uses the stored mode, before rebasing; this path skips the destination check
  // and the code-page options.
  if (storedMode == DOWNLOAD_OPEN_IN_BROWSER || storedMode == DOWNLOAD_OPEN_IN_BROWSER_TOO) {
    if (!address.starts_with("http://") && !address.starts_with("https://")) {
      ReportErrorAt(
          Translate(u"【ダウンロード】「http://」または「https://」から始まるURL以外を開くことはできません。"), address,
          ErrorLocation());
      return true;
    }
    // The desktop takes UTF-8 addresses; the program is started without a shell.
    PlatformOpenWithDesktop((options & DOWNLOAD_OPTION_ENCODE_QUERY) != 0 ? EncodeQuery(address) : address);
    return true;
  }

  std::string url = address;
  // The address keeps UTF-8 only when both the option and the data are UTF-8; conversion comes
  // before query encoding so the percent escapes cover the converted bytes.
  if ((options & DOWNLOAD_OPTION_UTF8_ADDRESS) == 0 || !dataIsUtf8) url = ToDataCodePage(url);
  // Received text is converted unless the UTF-8 text option is set and the data is UTF-8.
  const bool convertText = !((options & DOWNLOAD_OPTION_UTF8_TEXT) != 0 && dataIsUtf8);
  if ((options & DOWNLOAD_OPTION_ENCODE_QUERY) != 0) url = EncodeQuery(url);
  DownloadRequest request{.url = url,
                          .destination = destination,
                          .noFile = (flags & DOWNLOAD_FLAG_NO_FILE) != 0,
                          .resultMode = resultMode,
                          .waitFlag = waitFlag,
                          .convertText = convertText};
  // A POST also needs a third string on the line; without one, none of the POST settings here are
  // made.
  if ((options & DOWNLOAD_OPTION_POST) != 0 && line.strings.size() >= 3) {
    request.post = true;
    std::string& body = request.postBody;
    body = RestoreEscapeText(CompileEventText(*this, line.String(2)));
    if ((options & DOWNLOAD_OPTION_UTF8_BODY) == 0 || !dataIsUtf8) body = ToDataCodePage(body);
    if ((options & DOWNLOAD_OPTION_ENCODE_BODY) != 0) body = UrlEncode(body);
  }
  // Checked only after the request is built; a destination outside the game folder reports an
  // error and starts nothing.
  if (!StaysInGameFolder(destination)) {
    ReportErrorAt(Translate(u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)"),
                  destination, ErrorLocation());
    return true;
  }
  // A refused start reports the raw, uncompiled address with an empty location; like every other
  // path, the command then returns true.
  if (!gDownloader.Start(request)) {
    ReportErrorAt(Translate(u"前のインターネット接続が未終了です、以下のURLに接続できませんでした"), line.String(0),
                  "");
  }
  return true;
}
