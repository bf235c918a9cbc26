/*
 * Reads the GAME_TEST_* environment variables once, at first use, into a process-wide settings
 * copy that PlatformGetTestSettings hands out. PlatformReadTestSettings takes the lookup as a
 * function, so any source can be parsed. PlatformSetTestSettings replaces the copy and resets the
 * window layer's virtual clock and flip count. A malformed value is reported on standard error and
 * ignored.
 */
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/PlatformFile.h"
#include "platform/PlatformTest.h"
#include "platform/PlatformWindow.h"
#include "platform/window/WindowState.h"

namespace {

// Accepts only a whole decimal number with nothing after it, at least 1 and within int32_t: "12"
// gives 12; "12x", "0", "-3" and "" give none.
std::optional<int32_t> ParsePositive(std::string_view text) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

// A setting that takes a positive number: 0 when unset, and when malformed
// (reported).
int32_t PositiveSetting(const char* name, std::string_view text) {
  if (text.empty()) return 0;
  if (const std::optional<int32_t> number = ParsePositive(text)) return *number;
  std::fprintf(stderr, "%s: ignoring \"%.*s\" (want a positive number)\n", name, static_cast<int>(text.size()),
               text.data());
  return 0;
}

// Each comma-separated entry must be FRAME:FILE with a positive frame: "30:a.png,bad,60:b.png"
// yields two shots and reports "bad"; an empty entry, as in "a,,b", is reported too.
void ParseScreenshots(std::string_view text, std::vector<PlatformTestScreenshot>* shots) {
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view entry = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    const size_t colon = entry.find(':');
    const std::optional<int32_t> frame =
        colon == std::string_view::npos ? std::nullopt : ParsePositive(entry.substr(0, colon));
    // The second test catches an empty file name, as in "30:".
    if (!frame || colon + 1 >= entry.size()) {
      std::fprintf(stderr, "GAME_TEST_SCREENSHOT: ignoring \"%.*s\" (want FRAME:FILE)\n",
                   static_cast<int>(entry.size()), entry.data());
      continue;
    }
    shots->push_back(PlatformTestScreenshot{*frame, std::string(entry.substr(colon + 1))});
  }
}

const char* LookUpEnvironment(const char* name) { return std::getenv(name); }

PlatformTestSettings& Settings() {
  // A function-local static, so the environment is read only at the first call, and later changes
  // to it are not seen.
  static PlatformTestSettings settings = PlatformReadTestSettings(LookUpEnvironment);
  return settings;
}

}  // namespace

PlatformTestSettings PlatformReadTestSettings(PlatformEnvironmentLookup lookup) {
  PlatformTestSettings settings;
  auto value = [lookup](const char* name) {
    const char* text = lookup(name);
    return std::string_view(text != nullptr ? text : "");
  };
  settings.frameLimit = PositiveSetting("GAME_TEST_FRAMES", value("GAME_TEST_FRAMES"));
  // Only "virtual" turns the virtual clock on; "real" or unset leaves it off silently, and
  // anything else is reported.
  if (const std::string_view clock = value("GAME_TEST_CLOCK"); clock == "virtual") {
    settings.virtualClock = true;
  } else if (!clock.empty() && clock != "real") {
    std::fprintf(stderr, "GAME_TEST_CLOCK: ignoring \"%.*s\" (want virtual)\n", static_cast<int>(clock.size()),
                 clock.data());
  }
  ParseScreenshots(value("GAME_TEST_SCREENSHOT"), &settings.screenshots);
  settings.debugTextPath = value("GAME_TEST_DEBUG_TEXT");
  settings.debugTextBytes = PositiveSetting("GAME_TEST_DEBUG_TEXT_BYTES", value("GAME_TEST_DEBUG_TEXT_BYTES"));
  // These flags are on only for exactly "1"; "true" or "yes" leaves them off.
  settings.dismissErrors = value("GAME_TEST_DISMISS_ERRORS") == "1";
  settings.inputScriptPath = value("GAME_TEST_INPUT");
  settings.audioPath = value("GAME_TEST_AUDIO");
  settings.soundFontPath = value("GAME_TEST_SOUNDFONT");
  settings.caFilePath = value("GAME_TEST_CA_FILE");
  settings.titleLogPath = value("GAME_TEST_TITLE_LOG");
  settings.desktopLogPath = value("GAME_TEST_DESKTOP_LOG");
  settings.flushLogPath = value("GAME_TEST_FLUSH_LOG");
  settings.closeAtOnce = value("GAME_TEST_CLOSE_AT_ONCE") == "1";
  return settings;
}

const PlatformTestSettings& PlatformGetTestSettings() { return Settings(); }

void PlatformSetTestSettings(const PlatformTestSettings& settings) {
  Settings() = settings;
  platform_window::ResetVirtualClock();
  platform_window::ResetFlipCount();
}

bool PlatformAppendTestLogLine(const std::string& path, const std::string& line) {
  std::FILE* file = PlatformOpenFileForWriting(path, "ab");
  if (file == nullptr) return false;
  const bool written = std::fprintf(file, "%s\n", line.c_str()) >= 0;
  // The file is closed even after a failed write; success needs both the write and the close.
  return std::fclose(file) == 0 && written;
}

void PlatformFireGraphicsRestore() {
  if (platform_window::gWindow.graphicsRestore != nullptr) platform_window::gWindow.graphicsRestore();
}
