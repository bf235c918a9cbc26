#pragma once
// One HTTP or HTTPS request on the calling thread, its body handed over in
// pieces as it arrives. Certificates and host names are always verified,
// only http and https are spoken (redirects included), and nothing of the
// body is kept here. Safe to run on a worker thread while the main thread
// goes on; PlatformHttpInit must have run once on the main thread first.
#include <cstddef>
#include <cstdint>
#include <string>

enum class PlatformHttpProxy : int32_t {
  System,  // the environment's proxy settings (http_proxy, https_proxy, no_proxy)
  None,    // a direct connection
  Given,   // the proxy named by PlatformHttpRequest::proxy ("host:port")
};

struct PlatformHttpRequest {
  std::string url;
  bool post = false;
  std::string postBody;  // sent as application/x-www-form-urlencoded
  std::string userAgent;
  PlatformHttpProxy proxyMode = PlatformHttpProxy::System;
  std::string proxy;
  std::string caFile;  // a PEM file trusted in place of the system's store; empty: the system's
};

// What the request tells its caller while it runs. Each call returning false
// ends the transfer (PlatformHttpResult::Stopped).
class PlatformHttpReceiver {
 public:
  virtual ~PlatformHttpReceiver() = default;
  // The final response's status code and announced length (-1 when none),
  // once, before its first body piece.
  virtual bool OnResponse(int32_t status, int64_t contentLength) = 0;
  virtual bool OnBody(const char* bytes, size_t length) = 0;
  // Asked often while the transfer runs, also while it waits for the peer.
  virtual bool KeepGoing() = 0;
};

enum class PlatformHttpResult : int32_t {
  Unavailable,  // the HTTP library cannot be opened or started: nothing was sent
  Done,         // the whole response arrived
  Failed,       // no response: bad address or scheme, connection, TLS or proxy failure
  Broken,       // the response began but did not arrive whole
  Stopped,      // the receiver ended it
};

void PlatformHttpInit();
// Runs the request. errorText receives the library's reason for a failure,
// with any user name and password of the address left out.
PlatformHttpResult PlatformHttpTransfer(const PlatformHttpRequest& request, PlatformHttpReceiver& receiver,
                                        std::string* errorText);
// The address with a "user:password@" part removed, for texts shown or logged.
std::string PlatformHttpAddressWithoutCredentials(const std::string& url);
