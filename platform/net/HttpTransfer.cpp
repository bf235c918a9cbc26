// HTTP and HTTPS on libcurl's easy interface. The library's defaults verify
// the peer's certificate and host name; nothing here turns that off.
#include <string>

#include "platform/PlatformHttp.h"
#include "platform/net/HttpLibrary.h"

namespace {

constexpr long HTTP_CONNECT_TIMEOUT_S = 60;
constexpr long HTTP_LOW_SPEED_BYTES = 1;    // a transfer slower than this ...
constexpr long HTTP_LOW_SPEED_TIME_S = 60;  // ... for this long is given up
constexpr long HTTP_MAX_REDIRECTS = 10;
constexpr const char* HTTP_PROTOCOLS = "http,https";

// State the write and progress callbacks share through their data pointers; it lives on
// PlatformHttpTransfer's stack while curl_easy_perform runs. responseTold keeps OnResponse to a
// single call, and receiverStopped tells a stop the receiver asked for apart from a failure of the
// transfer itself.
struct Transfer {
  const HttpLibrary* http = nullptr;
  CURL* curl = nullptr;
  PlatformHttpReceiver* receiver = nullptr;
  bool responseTold = false;
  bool receiverStopped = false;
};

// The response is told once, before its first byte (or at the end for an
// empty body): by then redirects are over and the status is the final one.
bool TellResponse(Transfer& transfer) {
  if (transfer.responseTold) return true;
  transfer.responseTold = true;
  long status = 0;
  transfer.http->curl_easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &status);
  curl_off_t length = -1;
  transfer.http->curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  // A false from OnResponse stops the transfer; the flag lets PlatformHttpTransfer report Stopped
  // rather than a failure.
  if (transfer.receiver->OnResponse(static_cast<int32_t>(status), length)) return true;
  transfer.receiverStopped = true;
  return false;
}

// libcurl's write callback. Returning fewer bytes than it was given, 0 here, makes
// curl_easy_perform end with a write error, which is how either receiver call stops the transfer.
size_t ReceiveBody(char* bytes, size_t size, size_t count, void* context) {
  Transfer& transfer = *static_cast<Transfer*>(context);
  const size_t length = size * count;
  if (!TellResponse(transfer)) return 0;
  if (!transfer.receiver->OnBody(bytes, length)) {
    transfer.receiverStopped = true;
    return 0;
  }
  return length;
}

// Called often while CURLOPT_NOPROGRESS is 0, even when no bytes arrive, so KeepGoing can cancel a
// stalled transfer; a nonzero return aborts it. The four byte counts are unused.
int CheckProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  Transfer& transfer = *static_cast<Transfer*>(context);
  if (transfer.receiver->KeepGoing()) return 0;
  transfer.receiverStopped = true;
  return 1;
}

// Removes every occurrence of the address's "user:password@" from text.
std::string WithoutCredentialsOf(const std::string& url, std::string text) {
  const std::string stripped = PlatformHttpAddressWithoutCredentials(url);
  if (stripped == url) return text;
  const size_t scheme = url.find("://");
  const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  const std::string credentials = url.substr(start, url.size() - stripped.size());
  for (size_t at = text.find(credentials); !credentials.empty() && at != std::string::npos;
       at = text.find(credentials, at)) {
    text.erase(at, credentials.size());
  }
  return text;
}

void ApplyProxy(const HttpLibrary& http, CURL* curl, const PlatformHttpRequest& request) {
  switch (request.proxyMode) {
    case PlatformHttpProxy::System: break;  // libcurl reads the environment's proxies itself
    case PlatformHttpProxy::None:
      // An empty proxy together with a no-proxy list of "*" keeps libcurl from using any proxy,
      // including one named in the environment.
      http.curl_easy_setopt(curl, CURLOPT_PROXY, "");
      http.curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
      break;
    case PlatformHttpProxy::Given: http.curl_easy_setopt(curl, CURLOPT_PROXY, request.proxy.c_str()); break;
  }
}

}  // namespace

// Opens the library ahead of the first download; the result is dropped, as each transfer asks for
// it again.
void PlatformHttpInit() { OpenHttpLibrary(); }

std::string PlatformHttpAddressWithoutCredentials(const std::string& url) {
  const size_t scheme = url.find("://");
  const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  const size_t authorityEnd = url.find_first_of("/?#", start);
  const size_t at = url.rfind('@', authorityEnd == std::string::npos ? std::string::npos : authorityEnd);
  if (at == std::string::npos || at < start) return url;
  return url.substr(0, start) + url.substr(at + 1);
}

// Runs one request to its end on the calling thread; every path after the handle is made reaches
// the cleanup at the bottom.
PlatformHttpResult PlatformHttpTransfer(const PlatformHttpRequest& request, PlatformHttpReceiver& receiver,
                                        std::string* errorText) {
  const HttpLibrary* http = OpenHttpLibrary();
  CURL* curl = http != nullptr ? http->curl_easy_init() : nullptr;
  if (curl == nullptr) {
    // Unavailable covers both a library that could not be opened and an easy handle that could not
    // be made.
    if (errorText != nullptr) *errorText = "the HTTP library could not start";
    return PlatformHttpResult::Unavailable;
  }
  Transfer transfer;
  transfer.http = http;
  transfer.curl = curl;
  transfer.receiver = &receiver;
  // libcurl writes its detailed message here during the transfer, so the buffer must stay alive
  // until curl_easy_perform returns.
  char libraryError[CURL_ERROR_SIZE] = {};
  curl_slist* headers = nullptr;
  if (request.post) {
    // libcurl does not copy CURLOPT_POSTFIELDS, so request.postBody must stay unchanged until the
    // transfer ends.
    headers = http->curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    http->curl_easy_setopt(curl, CURLOPT_POST, 1L);
    http->curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.postBody.data());
    http->curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.postBody.size()));
  }
  // A fresh answer every time, as the transfer never reads a cache.
  headers = http->curl_slist_append(headers, "Accept: */*");
  headers = http->curl_slist_append(headers, "Cache-Control: no-cache");
  // The header list must outlive curl_easy_perform; it is freed only after the transfer.
  http->curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  http->curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  // The same list for the first request and for redirects, so a redirect cannot move to any other
  // scheme.
  http->curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, HTTP_PROTOCOLS);
  http->curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, HTTP_PROTOCOLS);
  http->curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  http->curl_easy_setopt(curl, CURLOPT_MAXREDIRS, HTTP_MAX_REDIRECTS);
  http->curl_easy_setopt(curl, CURLOPT_USERAGENT, request.userAgent.c_str());
  // Keeps libcurl from using signals for its timeouts.
  http->curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  http->curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, HTTP_CONNECT_TIMEOUT_S);
  http->curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, HTTP_LOW_SPEED_BYTES);
  http->curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, HTTP_LOW_SPEED_TIME_S);
  http->curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
  http->curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, libraryError);
  http->curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, ReceiveBody);
  http->curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  http->curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  http->curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckProgress);
  http->curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  // An empty caFile leaves libcurl's own certificate bundle in use.
  if (!request.caFile.empty()) http->curl_easy_setopt(curl, CURLOPT_CAINFO, request.caFile.c_str());
  ApplyProxy(*http, curl, request);

  // Blocks until the body is in, the receiver stops it, or one of the limits above ends it.
  const CURLcode code = http->curl_easy_perform(curl);
  PlatformHttpResult result = PlatformHttpResult::Done;
  if (code == CURLE_OK) {
    // An empty body never reaches ReceiveBody, so the response is told here.
    if (!TellResponse(transfer)) result = PlatformHttpResult::Stopped;
  } else if (transfer.receiverStopped) {
    result = PlatformHttpResult::Stopped;
  } else {
    // Broken when the response had already been told, so the body was cut short; Failed when no
    // response reached the receiver.
    result = transfer.responseTold ? PlatformHttpResult::Broken : PlatformHttpResult::Failed;
  }
  if (result != PlatformHttpResult::Done && errorText != nullptr) {
    *errorText =
        WithoutCredentialsOf(request.url, libraryError[0] != '\0' ? libraryError : http->curl_easy_strerror(code));
  }
  http->curl_slist_free_all(headers);
  http->curl_easy_cleanup(curl);
  return result;
}
