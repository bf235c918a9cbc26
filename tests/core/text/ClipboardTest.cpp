#include "core/text/Clipboard.h"
#include "platform/PlatformWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Clipboard, HarmlessWithoutVideoThenRoundTripsWithIt) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  EXPECT_FALSE(SetClipboardText("before start"));
  EXPECT_EQ(GetClipboardText(), u"");

  ASSERT_EQ(PlatformInit(), 0);
  EXPECT_TRUE(SetClipboardText("テキスト and text"));
  EXPECT_EQ(GetClipboardText(), u"テキスト and text");

  // the empty text is refused and the old content stays
  EXPECT_FALSE(SetClipboardText(""));
  EXPECT_EQ(GetClipboardText(), u"テキスト and text");

  // broken UTF-8 reaches the clipboard as replacement characters
  EXPECT_TRUE(
      SetClipboardText("a\xC3"
                       "b"));
  EXPECT_EQ(GetClipboardText(), u"a\uFFFDb");
  PlatformEnd();
}

}  // namespace
