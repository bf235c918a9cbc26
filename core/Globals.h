#pragma once
// The runtime core's long-lived globals. They are defined together in
// Globals.cpp, in the order in which they must be constructed, so that they are
// destroyed in the reverse order when the process ends through exit.
//
// Vocabulary: the game folder is the folder the game runs from ("/" separators,
// ending in "/"); the data folder name is the data folder below it ("Data/"
// unless "-f" names another); the data path is the two joined, or the data
// folder name alone when "-f" named an absolute folder. A tick is 1/60 s;
// a game frame lasts gFrameTicks ticks.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/DebugText.h"
#include "platform/PlatformWindow.h"

// Paths and command line.
extern std::string gGameFolder;
extern std::string gDataPath;
extern std::vector<std::u16string> gPrivateFonts;  // font files added at start-up, relative to the game folder
extern std::string gCommandLine;                   // the command-line words joined by spaces, kept for a restart
extern std::string gClipboardAtStart;              // UTF-8 clipboard text at start-up
extern std::vector<std::string> gPreloadedArchives;
extern std::map<std::string, int32_t> gCommonEventNameIndex;  // common-event name -> index
extern std::map<std::string, int32_t> gInsertedCommonFiles;   // inserted common-event file -> its first slot
extern Game_DebugText gDebugText;                             // in the data's code page, held to its bound
extern std::string gDataFolderName;                           // "Data/" until the command line names another
extern std::string gLastErrorText;                            // message, location and detail of the last shown report

// Flags and numbers set by start-up and the reset point.
extern int32_t gTestPlay;                 // 1 in test play ("Test_Of_Main")
extern int32_t gSuppressPositionWarning;  // test play with "Game_PosErrorStop.txt" beside the program
extern int32_t gDataFromArchive;          // 1 when the game's data is read from archive files
extern int32_t gScreenScale;              // drawing factor: 1, or 2 for 320 x 240 games
extern int32_t gChipSize;                 // map chip size in pixels: 16, 32, 40 or 48
extern int32_t gScreenWidth;              // drawing size in pixels (game size times gScreenScale)
extern int32_t gScreenHeight;
extern int32_t gFrameTicks;        // ticks per game frame: 60 / frame rate, 1 to 60
extern int32_t gMidiAvailable;     // 0 when the MIDI player could not be loaded
extern int32_t gDrawMode;          // texture sampling of map and picture drawing
extern int32_t gRunInBackground;   // the game keeps running while its window is inactive
extern bool gLoadedThisFrame;      // a save was loaded in this frame: the frame ends after the interpreters
extern bool gReloadInProgress;     // the reload path updates the map once
extern int64_t gFrameStartUs;      // microsecond time at which the current frame began
extern int32_t gDebugTextChanged;  // gDebugText changed since the debug window last showed it
extern int32_t gDebugWindowOpen;   // 1 while the test-play debug window is open: debug texts collect
extern int32_t gRestartKind;       // how the game last restarted: a RESTART_KIND_ value
extern int32_t gWindowMaximized;   // 1 after the window was maximised, 0 after it was restored

constexpr int32_t RESTART_KIND_NONE = 0;
constexpr int32_t RESTART_KIND_RESET_KEY = 1;  // the test-play reset key
constexpr int32_t RESTART_KIND_RETURN_TO_TITLE = 2;

// The running event, as the interpreters keep it; the error report and the
// debug-text traces name it. -1 when no map event or common event runs.
extern int32_t gRunningMapEventId;
extern int32_t gRunningCommonEventId;
extern int32_t gRunningLine;

// Commands executed in the current frame by all interpreters together;
// interpretation stops for the frame once it reaches INTERPRETER_STEP_LIMIT.
constexpr int32_t INTERPRETER_STEP_LIMIT = 5000000;
extern int32_t gCommandStepCount;
extern int32_t gTextInputOpen;  // 1 while an event's text-input box is open (at most one is)
extern int32_t gProgramEnding;  // 1 once shutdown ends the process: objects destroyed now touch no other global

// The monitor the game window opens on when no display is chosen.
struct MonitorRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};
extern MonitorRect gMonitorRect;

// The data version of the game's basic data, read through the source that the
// data layer installs when it is linked in; 0 without one.
using DataVersionSource = int32_t (*)();
void SetDataVersionSource(DataVersionSource source);
int32_t GameDataVersion();

// The game window, once the platform runs.
extern PlatformWindowHandle gMainWindow;
