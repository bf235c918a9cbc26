// The platform's HTTP request: addresses lose their user name and password
// in every text made of them, and a failed connection says why.
#include <gtest/gtest.h>

#include <string>

#include "platform/PlatformHttp.h"
#include "tests/support/HttpTestServer.h"

namespace {

class NoBody : public PlatformHttpReceiver {
 public:
  bool OnResponse(int32_t, int64_t) override { return true; }
  bool OnBody(const char*, size_t) override { return true; }
  bool KeepGoing() override { return true; }
};

TEST(HttpTransfer, CredentialsAreLeftOutOfAddressesAndReasons) {
  const struct {
    const char* url;
    const char* shown;
  } cases[] = {
      {"http://player:secret@example.org/a/b.zip", "http://example.org/a/b.zip"},
      {"https://player@example.org:8443/x?q=a@b", "https://example.org:8443/x?q=a@b"},
      {"http://example.org/path@x/file", "http://example.org/path@x/file"},
      {"http://example.org", "http://example.org"},
  };
  for (const auto& c : cases) EXPECT_EQ(PlatformHttpAddressWithoutCredentials(c.url), c.shown) << c.url;

  // A port nobody listens on: the connection fails with a reason.
  http_test::Server probe;
  ASSERT_TRUE(probe.Start());
  const int port = probe.Port();
  probe.Stop();
  PlatformHttpInit();
  PlatformHttpRequest request;
  request.url = "http://player:secret@127.0.0.1:" + std::to_string(port) + "/file.bin";
  NoBody receiver;
  std::string reason;
  EXPECT_EQ(PlatformHttpTransfer(request, receiver, &reason), PlatformHttpResult::Failed);
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(reason.find("secret"), std::string::npos) << reason;
}

}  // namespace
