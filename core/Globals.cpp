// Every global of the runtime core, in the order of construction the program
// relies on (destruction runs in reverse when the process ends through exit).
#include "core/Globals.h"

#include "core/GameSettings.h"
#include "core/Game_SceneState.h"
#include "core/GraphicCache.h"

std::string gGameFolder;
std::string gDataPath;
std::vector<std::u16string> gPrivateFonts;
std::string gCommandLine;
std::string gClipboardAtStart;
GameSettings gGameSettings;
std::vector<std::string> gPreloadedArchives;
std::map<std::string, int32_t> gCommonEventNameIndex;
std::map<std::string, int32_t> gInsertedCommonFiles;
Game_DebugText gDebugText;
std::string gDataFolderName = "Data/";

namespace GraphicCache {
// These are parallel containers: indexByName gives the position of a name's entry in handleLists,
// divisionsAcross and divisionsDown. All four must therefore grow and clear together.
std::vector<std::vector<int32_t>> handleLists;
std::map<std::string, int32_t> indexByName;
std::vector<int32_t> divisionsAcross;
std::vector<int32_t> divisionsDown;
}  // namespace GraphicCache

// It is defined after the graphic cache containers, so it is destroyed before them at exit.
Game_SceneState gSceneState;
std::string gLastErrorText;

int32_t gTestPlay = 0;
int32_t gSuppressPositionWarning = 0;
int32_t gDataFromArchive = 0;
// These use constant initialisers, so they hold their values before any dynamic initialisation
// runs, until start-up sets the real ones.
int32_t gScreenScale = 1;
int32_t gChipSize = 32;
int32_t gScreenWidth = 640;
int32_t gScreenHeight = 480;
// One tick per frame means 60 game frames a second.
int32_t gFrameTicks = 1;
int32_t gMidiAvailable = 1;
int32_t gDrawMode = 0;
int32_t gRunInBackground = 1;
bool gLoadedThisFrame = false;
bool gReloadInProgress = false;
int64_t gFrameStartUs = 0;
int32_t gDebugTextChanged = 0;
int32_t gDebugWindowOpen = 0;
int32_t gRestartKind = RESTART_KIND_NONE;
int32_t gWindowMaximized = 0;
int32_t gRunningMapEventId = -1;
int32_t gRunningCommonEventId = -1;
int32_t gRunningLine = 0;
int32_t gCommandStepCount = 0;
int32_t gTextInputOpen = 0;
int32_t gProgramEnding = 0;
MonitorRect gMonitorRect;
PlatformWindowHandle gMainWindow = nullptr;

namespace {
// It stays null until the data layer installs a source, and only the two functions below reach it.
DataVersionSource gDataVersionSource = nullptr;
}  // namespace

void SetDataVersionSource(DataVersionSource source) { gDataVersionSource = source; }

int32_t GameDataVersion() { return gDataVersionSource != nullptr ? gDataVersionSource() : 0; }
