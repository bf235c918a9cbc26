#pragma once
// The player's settings, kept in "Game.ini" in the game folder. Each field is
// named after its key; the file is read once at start-up and written whole at
// fixed moments (start-up, shutdown, restart).
#include <cstdint>
#include <string>

struct GameSettings {
  int32_t SoftModeFlag = 0;    // 1: software rendering
  int32_t WindowModeFlag = 1;  // 1: window mode, anything else full screen
  int32_t SEandBGM = 3;        // 0 no sound, 1 effects only, 2 music only, 3 both
  int32_t FrameSkip = 0;       // drawing-rate level 0..2
  std::string Proxy;           // empty: the system's proxy; "NO": direct; else the proxy host
  std::string ProxyPort;
  int32_t ScreenShotFlag = 1;
  int32_t F12_Reset = 1;
  int32_t Display_Number = 0;  // 1..9: display number - 1; 0 or less: the default display
  int32_t Old_DirectX_Use = 0;
  int32_t ClipBoard_Use = 1;
  int32_t MainText_to_ClipBoard = 0;
};

extern GameSettings gGameSettings;

// Reads "Game.ini" of the game folder. The value of "Start=" (1: the previous
// start never completed) and of the four keys start-up acts on go to the given
// places; the other keys go straight into gGameSettings. A missing or empty file
// gives every key its default. Always true.
bool ReadGameIni(int32_t& start, int32_t& softModeFlag, int32_t& windowModeFlag, int32_t& seAndBgm, int32_t& frameSkip);

// True once ReadGameIni has run in this process.
bool HasReadGameIni();

// Writes the whole "Game.ini" from gGameSettings, with the given values under
// "Start=" and "FrameSkip=". Shows a message box and returns false when the file
// cannot be written.
bool WriteGameIni(int32_t startValue, int32_t frameSkipValue);

// Removes from a proxy text what would let it add or override a key of
// "Game.ini": CR, LF and NUL end its line, and since keys are found anywhere in
// the file, a "Key=" inside it would win over the key's own line; no host or
// port holds "=". Every writer of Proxy and ProxyPort passes through it.
std::string CleanProxyText(std::string text);
