#include "core/GameSettings.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "catalogue/MessageCatalogue.h"
#include "core/Globals.h"
#include "core/text/LeadingDecimal.h"
#include "core/text/TextConvert.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFileBelow.h"
#include "platform/PlatformSystem.h"

namespace {

constexpr const char* SETTINGS_FILE_NAME = "Game.ini";
constexpr const char* SETTINGS_TEMPORARY_SUFFIX = ".new";
constexpr size_t SETTINGS_READ_LIMIT = 5000;

// The written file, one line per key; the catalogue gives its comment in the
// message language. "%d" and "%s" take the values in order.
constexpr std::u16string_view SETTINGS_FORMAT =
    u"Start=%d\n"
    u"SoftModeFlag=%d\n"
    u"WindowModeFlag=%d\n"
    u"SEandBGM=%d  # 0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり\n"
    u"FrameSkip=%d\n"
    u"Proxy=%s\n"
    u"ProxyPort=%s\n"
    u"ScreenShotFlag=%d\n"
    u"F12_Reset=%d\n"
    u"Display_Number=%d\n"
    u"Old_DirectX_Use=%d\n"
    u"ClipBoard_Use=%d\n"
    u"MainText_to_ClipBoard=%d\n";

std::string SettingsPath() { return gGameFolder + SETTINGS_FILE_NAME; }

// Up to the first 5,000 bytes of the file, ending at its first zero byte.
std::string ReadSettingsText() {
  std::string text;
  const std::string path = SettingsPath();
  const uint32_t file = PlatformOpenFile(path, 0, static_cast<int64_t>(SETTINGS_READ_LIMIT));
  if (file == 0) return text;
  const int64_t size = PlatformGetOpenFileSize(file);
  text.resize(static_cast<size_t>(std::clamp<int64_t>(size, 0, SETTINGS_READ_LIMIT)));
  const int64_t read = PlatformReadFile(text.data(), static_cast<int64_t>(text.size()), file);
  text.resize(static_cast<size_t>(std::max<int64_t>(read, 0)));
  PlatformCloseFile(file);
  const size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return text;
}

// What follows the first occurrence of key anywhere in the text, or nothing.
bool FindValue(std::string_view text, std::string_view key, std::string_view& value) {
  const size_t found = text.find(key);
  if (found == std::string_view::npos) return false;
  value = text.substr(found + key.size());
  return true;
}

// A number read from at most `width` characters after the key (all when 0).
void ReadNumberKey(std::string_view text, std::string_view key, size_t width, int32_t& out, int32_t fallback) {
  std::string_view value;
  if (!FindValue(text, key, value)) {
    out = fallback;
    return;
  }
  out = ReadLeadingDecimal(SkipLeadingBlanks(width == 0 ? value : value.substr(0, width), TEXT_WHITE_SPACE));
}

// The rest of the line less its last character (the CR of CR LF); at the end
// of the text, the rest less its last character.
void ReadTextKey(std::string_view text, std::string_view key, std::string& out) {
  std::string_view value;
  if (!FindValue(text, key, value)) {
    out.clear();
    return;
  }
  const size_t lineFeed = value.find('\n');
  const size_t length = lineFeed == std::string_view::npos ? value.size() : lineFeed;
  out.assign(value.substr(0, length == 0 ? 0 : length - 1));
}

// Fills "%d" and "%s" in order with the given texts; "%%" is a percent sign.
std::string FillPlaceholders(std::string_view format, const std::vector<std::string>& values) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      const char kind = format[i + 1];
      if (kind == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (kind == 'd' || kind == 's') {
        if (next < values.size()) out += values[next++];
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

// The catalogue's text of the file, or the key's own when the catalogue has
// none (a message language it does not know): the player's settings are
// never replaced by an error text.
std::string SettingsFormat() {
  const std::string_view translated = MessageCatalogue::Translate(SETTINGS_FORMAT);
  if (translated.starts_with("Start=%d")) return std::string(translated);
  return WideToUtf8(std::u16string(SETTINGS_FORMAT).c_str());
}

std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

bool gSettingsRead = false;

// The text after its first line, "Start=N": the player's settings.
std::string_view SettingsAfterStart(std::string_view text) {
  const size_t lineEnd = text.find('\n');
  return lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);
}

}  // namespace

bool ReadGameIni(int32_t& start, int32_t& softModeFlag, int32_t& windowModeFlag, int32_t& seAndBgm,
                 int32_t& frameSkip) {
  std::string text = ReadSettingsText();
  std::erase(text, ' ');
  const GameSettings defaults;
  GameSettings& s = gGameSettings;
  ReadNumberKey(text, "Start=", 0, start, 0);
  ReadNumberKey(text, "SoftModeFlag=", 1, softModeFlag, defaults.SoftModeFlag);
  ReadNumberKey(text, "WindowModeFlag=", 2, windowModeFlag, defaults.WindowModeFlag);
  ReadNumberKey(text, "SEandBGM=", 1, seAndBgm, defaults.SEandBGM);
  ReadNumberKey(text, "FrameSkip=", 1, frameSkip, defaults.FrameSkip);
  ReadTextKey(text, "Proxy=", s.Proxy);
  ReadTextKey(text, "ProxyPort=", s.ProxyPort);
  ReadNumberKey(text, "ScreenShotFlag=", 1, s.ScreenShotFlag, defaults.ScreenShotFlag);
  ReadNumberKey(text, "F12_Reset=", 1, s.F12_Reset, defaults.F12_Reset);
  ReadNumberKey(text, "Display_Number=", 1, s.Display_Number, defaults.Display_Number);
  ReadNumberKey(text, "Old_DirectX_Use=", 1, s.Old_DirectX_Use, defaults.Old_DirectX_Use);
  ReadNumberKey(text, "ClipBoard_Use=", 1, s.ClipBoard_Use, defaults.ClipBoard_Use);
  ReadNumberKey(text, "MainText_to_ClipBoard=", 1, s.MainText_to_ClipBoard, defaults.MainText_to_ClipBoard);
  gSettingsRead = true;
  return true;
}

bool HasReadGameIni() { return gSettingsRead; }

std::string CleanProxyText(std::string text) {
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n' || c == '\0' || c == '='; });
  return text;
}

bool WriteGameIni(int32_t startValue, int32_t frameSkipValue) {
  const GameSettings& s = gGameSettings;
  const std::string text = WithCrLf(FillPlaceholders(
      SettingsFormat(),
      {std::to_string(startValue), std::to_string(s.SoftModeFlag), std::to_string(s.WindowModeFlag),
       std::to_string(s.SEandBGM), std::to_string(frameSkipValue), CleanProxyText(s.Proxy), CleanProxyText(s.ProxyPort),
       std::to_string(s.ScreenShotFlag), std::to_string(s.F12_Reset), std::to_string(s.Display_Number),
       std::to_string(s.Old_DirectX_Use), std::to_string(s.ClipBoard_Use), std::to_string(s.MainText_to_ClipBoard)}));

  // Written beside the file and moved over it, so that a run that dies
  // mid-write never leaves the player's settings half written.
  const std::string path = PlatformResolvePath(SettingsPath());
  std::string held;
  const bool read = PlatformReadWholeFile(path, held, static_cast<int64_t>(text.size()) + 1);
  // Settings the file holds as they stand are not written again: the end of
  // a run that changed none renames nothing.
  if (read && held == text && !PlatformFileExists(path + SETTINGS_TEMPORARY_SUFFIX)) return true;
  // A change of the player's settings is flushed to the disk, as they are
  // the player's own and rarely written; the start marker alone, written
  // twice at every start, is not, so an unchanged start waits on no flush.
  const bool markerOnly = read && held.starts_with("Start=") && SettingsAfterStart(held) == SettingsAfterStart(text);
  const bool written = PlatformWriteFileReplacing(
      path, [&text](std::FILE* file) { return std::fwrite(text.data(), 1, text.size(), file) == text.size(); },
      markerOnly ? PLATFORM_REPLACE_UNFLUSHED : PLATFORM_REPLACE_FLUSHED, SETTINGS_TEMPORARY_SUFFIX);
  if (!written) {
    PlatformMessageBox(
        MessageCatalogue::Translate(u"書き込みエラー"),
        MessageCatalogue::Translate(u"Game.iniに書き込めませんでした。\r\nアクセス権限などをご確認下さい。"),
        PLATFORM_MESSAGE_BOX_OK);
  }
  return written;
}
