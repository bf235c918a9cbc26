#pragma once
// The test interface: environment variables read once, at the first use, that
// let tests drive frames, time and screenshots. None changes what a game does
// when it is unset.
//
//   GAME_TEST_FRAMES=N            close request after N flipped frames
//   GAME_TEST_CLOCK=virtual       time advances only by what waits wait; waits return at once
//   GAME_TEST_SCREENSHOT=N:FILE[,N:FILE...]   back buffer as PNG at the flip of frame N
//   GAME_TEST_DEBUG_TEXT=FILE     where shutdown writes the debug text
//   GAME_TEST_DEBUG_TEXT_BYTES=N  the debug text holds at most N bytes, in place of its own bound
//   GAME_TEST_DISMISS_ERRORS=1    error boxes are answered at once
//   GAME_TEST_INPUT=FILE          scripted input: keys, pad, typed text, mouse (read by the input layer)
//   GAME_TEST_AUDIO=FILE          no audio device: each flipped frame mixes 1/60 s, written as a WAV at the end
//   GAME_TEST_SOUNDFONT=PATH      the SoundFont MIDI uses instead of searching ("none": none)
//   GAME_TEST_CA_FILE=PATH        downloads trust the certificates of this PEM file in place of the system's
//   GAME_TEST_TITLE_LOG=FILE      every window title set is appended to FILE as a line
//   GAME_TEST_DESKTOP_LOG=FILE    every file or address handed to the desktop is appended to FILE
//                                 as a line, and no program is started for it
//   GAME_TEST_FLUSH_LOG=FILE      every flush to the disk of a replacing write is appended to FILE as a
//                                 line: "file NAME" for the new file, "folder NAME" for its folder
//                                 after the rename (NAME: the file's name in its folder)
//   GAME_TEST_CLOSE_AT_ONCE=1     a close request ends a frame's event work at its next look, as
//                                 in a frame that has run long
#include <cstdint>
#include <string>
#include <vector>

struct PlatformTestScreenshot {
  int32_t frame = 0;
  std::string path;
};

struct PlatformTestSettings {
  int32_t frameLimit = 0;  // 0: no limit
  bool virtualClock = false;
  std::vector<PlatformTestScreenshot> screenshots;
  std::string debugTextPath;  // empty: none
  int32_t debugTextBytes = 0;  // 0: the debug text's own bound
  bool dismissErrors = false;
  std::string inputScriptPath;  // empty: none
  std::string audioPath;        // empty: the audio device plays
  std::string soundFontPath;    // empty: searched
  std::string caFilePath;       // empty: the system's certificate store
  std::string titleLogPath;     // empty: none
  std::string desktopLogPath;   // empty: the desktop's program opens them
  std::string flushLogPath;     // empty: none
  bool closeAtOnce = false;
};

// Value of the virtual clock when it starts, in microseconds.
inline constexpr int64_t PLATFORM_VIRTUAL_CLOCK_START_US = 10'000'000;

using PlatformEnvironmentLookup = const char* (*)(const char* name);
// Parses the variables through lookup (getenv in the program). Malformed
// values are reported on standard error and ignored.
PlatformTestSettings PlatformReadTestSettings(PlatformEnvironmentLookup lookup);
// The settings in force: read from the environment at the first call.
const PlatformTestSettings& PlatformGetTestSettings();
// Replaces the settings in force (unit tests); restarts the virtual clock and
// the flip count.
void PlatformSetTestSettings(const PlatformTestSettings& settings);
// Appends line and a line feed to the test log file at path (the title and
// desktop logs); false when it cannot be written.
bool PlatformAppendTestLogLine(const std::string& path, const std::string& line);

// Frames flipped so far; the first flip makes it 1.
int32_t PlatformGetFlipCount();
// One poll of a modal wait (the error box) counts as a frame for the test
// interface, as a flip does, without presenting anything new.
void PlatformCountModalFrame();
// Calls the procedure given to PlatformRegisterGraphicsRestore, if any.
void PlatformFireGraphicsRestore();

// Called with the path just before each plain read opens it (null: none), so
// that a test can change the folder between a caller's check and the open.
using PlatformReadOpenHook = void (*)(const std::string& path);
void PlatformSetReadOpenHook(PlatformReadOpenHook hook);
