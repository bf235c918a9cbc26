// Start-up in its fixed order: several steps read what an earlier one made
// (the basic data before the screen mode, the settings before the platform,
// the platform before fonts and images), and the failed-start detection
// depends on when "Start=" is written.
#include "app/StartUp.h"

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Game_Scene.h"
#include "app/LoadingScreen.h"
#include "app/LoadingSteps.h"
#include "app/ResetPoint.h"
#include "app/RuntimeHooks.h"
#include "app/ScreenSetUp.h"
#include "app/SystemValueHooks.h"
#include "app/WindowCaption.h"
#include "app/testplay/GraphicsReload.h"
#include "app/testplay/TestPlayKeys.h"
#include "catalogue/MessageCatalogue.h"
#include "core/ArchivePreload.h"
#include "core/DataLocation.h"
#include "core/DataVersions.h"
#include "core/DebugWindow.h"
#include "core/ErrorReport.h"
#include "core/GameSettings.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/PrivateFonts.h"
#include "core/archive/ArchiveLayer.h"
#include "core/input/InputState.h"
#include "core/text/Clipboard.h"
#include "core/text/TextConvert.h"
#include "data/Game_BasicData.h"
#include "data/Game_Database.h"
#include "download/Downloader.h"
#include "interpreter/InterpreterFrame.h"
#include "interpreter/ProcessingLocation.h"
#include "map/MapCharacterInfo.h"
#include "map/MapPictureLink.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformSound.h"
#include "platform/PlatformSystem.h"
#include "platform/PlatformTest.h"
#include "platform/PlatformWindow.h"
#include "presentation/CompiledText.h"
#include "presentation/MidiPlayer.h"

namespace {

constexpr int32_t WINDOW_ICON_ID = 100;
constexpr int32_t UTF8_CODE_PAGE = 65001;
constexpr int32_t LOWEST_OPTION_15_16 = 4;
constexpr int32_t MIDI_DEVICE_DEFAULT = -1;
constexpr int32_t MIDI_DEVICE_SECOND = -1100;
// The platform's three graphics switches, whose meanings are its own: start-up
// turns each off at its step.
constexpr int32_t GRAPHICS_SWITCH_AFTER_BASIC_DATA = 0;
constexpr int32_t GRAPHICS_SWITCH_SAFE_START = 1;
constexpr int32_t GRAPHICS_SWITCH_AFTER_WINDOW = 2;
constexpr int32_t GRAPHICS_SWITCH_OFF = 0;

bool gDebugWindowAsked = false;  // "Use_Debug_Window" on the command line

void WriteTestPlayLog(std::u16string_view key) {
  if (gTestPlay) PlatformWriteLog(MessageCatalogue::Translate(key));
}

PlatformMessageBoxAnswer ShowStartUpMessage(std::u16string_view caption, std::u16string_view text,
                                            PlatformMessageBoxButtons buttons = PLATFORM_MESSAGE_BOX_OK) {
  // Two lookups before either result is used: the ring holds both.
  const char* captionText = MessageCatalogue::Translate(caption);
  const char* bodyText = MessageCatalogue::Translate(text);
  return PlatformMessageBox(captionText, bodyText, buttons);
}

void ReadCommandLineWords(int argc, const char* const* argv) {
  const std::vector<std::string> words = CommandLineWords(argc, argv);
  gCommandLine = JoinCommandLine(words);
  const CommandLineOptions options = ReadCommandLine(words);
  gTestPlay = options.testPlay ? 1 : 0;
  gDebugWindowAsked = options.useDebugWindow;
  gDataFolderName = options.dataFolderName;
}

void ChooseMessageLanguageFromSystem() {
  gMessageLanguage = MESSAGE_LANGUAGE_ENGLISH;
  if (std::string_view(PlatformGetSystemLanguage()) == "Japanese") gMessageLanguage = MESSAGE_LANGUAGE_JAPANESE;
}

void FixGameFolders(const char* programPath) {
  gGameFolder = PlatformGetGameFolder(programPath, gDataFolderName);
  // "-f" with an absolute folder names it as it stands.
  gDataPath = gDataFolderName.starts_with('/') ? gDataFolderName : gGameFolder + gDataFolderName;
  // Paths of the game are relative to its folder, as when Windows starts a
  // program in its own folder.
  PlatformSetCurrentDirectory(gGameFolder);
  if (gTestPlay && PlatformFileExists(gGameFolder + "Game_PosErrorStop.txt")) gSuppressPositionWarning = 1;
}

void ApplyBasicDataPreferences() {
  PlatformSetGraphicsOption(GRAPHICS_SWITCH_AFTER_BASIC_DATA, GRAPHICS_SWITCH_OFF);
  PlatformSetVolumeCurveCompat(gBasicData.DataVersion() <= DATA_VERSION_2_10 ? 1 : 0);
  PlatformSetRunInBackground(1);
  gMidiAvailable = 1;
  for (const int option : {15, 16}) {
    if (gBasicData.OptionSigned(option) < LOWEST_OPTION_15_16) {
      gBasicData.options[static_cast<size_t>(option)] = LOWEST_OPTION_15_16;
    }
  }
}

void SetUpScreen(int32_t desktopDepth) {
  ApplyScreenGeometry(ComputeBasicDataScreenGeometry());
  PlatformSetScreenMode(gScreenWidth, gScreenHeight, desktopDepth == 16 ? 16 : 32, 60);
  PlatformSetWindowResizable(1, 1);
  PlatformSetScreenScalingFilter(gBasicData.SmoothScaling() == 1 ? 0 : 1, 0);
}

void ChooseDisplay() {
  PlatformGetDisplayCount();
  if (gGameSettings.Display_Number > 0) {
    PlatformSetUseDisplay(gGameSettings.Display_Number - 1);
    return;
  }
  PlatformSetUseDisplay(-1);
  const PlatformRect cursorMonitor = PlatformGetCursorMonitorRect();
  for (const PlatformRect& monitor : PlatformListMonitors()) {
    if (monitor.x == cursorMonitor.x && monitor.y == cursorMonitor.y && monitor.width == cursorMonitor.width &&
        monitor.height == cursorMonitor.height) {
      gMonitorRect = {monitor.x, monitor.y, monitor.x + monitor.width, monitor.y + monitor.height};
      return;
    }
  }
}

// "Start=" holds 1 from just before the platform starts until the start is
// complete, so a start that dies in between is detected by the next one,
// which then starts in window mode with software rendering.
void WriteStartMarkerAndChooseRendering(int32_t previousStart) {
  bool safeStart = gGameSettings.SoftModeFlag == 1;
  if (previousStart == 1) {
    gGameSettings.WindowModeFlag = 1;
    ChangeWindowMode(1);
    ShowStartUpMessage(
        u"起動中です、初期化処理を行っています",
        u"前回の起動失敗を検知しました。\r\nこのあと起動に失敗した場合は、【ゲームを閉じた後】、以下のどちらかをお試しください。\r\n\r\n-「Config」を起動し「グラフィック表示モード」を「ソフトウェアモード」にする。\r\n\r\n- または「Game.ini」を開き「SoftModeFlag」の行を「SoftModeFlag=1」に書き替える。");
    safeStart = true;
  }
  // The start marker carries the drawing rate as the file holds it, so that
  // a start changes nothing of the player's settings.
  WriteGameIni(1, gGameSettings.FrameSkip);
  if (!safeStart) return;
  gGameSettings.SoftModeFlag = 1;
  PlatformUseHardwareRendering(0);
  PlatformUseDirect3D11(0);
  PlatformSetGraphicsOption(GRAPHICS_SWITCH_SAFE_START, GRAPHICS_SWITCH_OFF);
}

// Without a MIDI player the game runs on with silent MIDI music.
void LoadMidiPlayer() {
  if (gBasicData.UseMidi() != 1) return;
  MidiPlayer& player = GetMidiPlayer();
  if (player.Load() != 0) {
    ShowStartUpMessage(
        u"初期化失敗",
        u"実行ファイルの場所に「 GuruGuruSMF4.dll 」が見つかりませんでした。\r\nMIDI再生なしで起動します。",
        PLATFORM_MESSAGE_BOX_OK_CANCEL);
    gMidiAvailable = 0;
    return;
  }
  player.OpenDevice(gBasicData.MidiDevice() == 0 ? MIDI_DEVICE_DEFAULT : MIDI_DEVICE_SECOND);
}

// The loading screen's images, then its fade-in from black.
void FadeInLoadingScreen() {
  DrawLoadingScreen(LOADING_SCREEN_LOAD);
  ShowLoadingFade(LOADING_FADE_IN_AT_START);
}

}  // namespace

int32_t RunMain(int argc, const char* const* argv) {
  PlatformKeepFreedMemoryForReuse();
  InstallRuntimeHooks();
  // The error report learns where events run and how the player answers it.
  InstallProcessingLocation();
  InstallErrorBoxInput();
  SetErrorBoxKeyHandler(HandleTestPlayKeysAtErrorBox);
  InstallDownloadAbort();
  SetDebugTextDecoder(DecodeBackslashCodes);
  // A test may hold the debug text to fewer bytes, to fill it with little text.
  if (const int32_t bytes = PlatformGetTestSettings().debugTextBytes; bytes > 0) {
    gDebugText = Game_DebugText(static_cast<size_t>(bytes));
  }
  gTestPlay = 0;
  ReadCommandLineWords(argc, argv);
  PlatformSetCharCodeFormat(UTF8_CODE_PAGE);
  ChooseMessageLanguageFromSystem();
  const int32_t desktopDepth = PlatformGetDesktopDepth();
  PlatformUseDirectInputMouse(1);
  PlatformSetWindowIcon(WINDOW_ICON_ID);
  PlatformUseHardwareRendering(1);
  FixGameFolders(argc > 0 ? argv[0] : "");
  // The log is the game folder's file, so it starts once that folder is the
  // current one, not in whatever folder the program was started from.
  PlatformSetLogOutput(gTestPlay);
  WriteTestPlayLog(u"Main 初期化開始\n");
  SetUseArchives(1);
  ApplyDownloadedData();
  if (!CheckDataSource()) return -1;

  LoadBasicData(gDataPath + "BasicData/Game.dat", true);
  ApplyBasicDataPreferences();
  WriteTestPlayLog(u"ゲーム基本情報ファイル読み込み完了\n");
  SetUpScreen(desktopDepth);
  gSystem.ResetScreenDefaults();

  int32_t previousStart = 0;
  GameSettings& settings = gGameSettings;
  ReadGameIni(previousStart, settings.SoftModeFlag, settings.WindowModeFlag, settings.SEandBGM, settings.FrameSkip);
  ChooseDisplay();
  ChangeWindowMode(settings.WindowModeFlag == 1 ? 1 : 0);
  if (settings.Old_DirectX_Use == 1) PlatformSetGraphicsDevice(1);
  WriteStartMarkerAndChooseRendering(previousStart);

  PlatformSetWindowStyle(PLATFORM_WINDOW_STYLE_NORMAL);
  SetWindowCaption(CAPTION_PHASE_BEFORE_INIT);
  PlatformSetWindowScale(1.0, -1.0);
  if (PlatformInit() == -1) {
    ShowStartUpMessage(
        u"エラー",
        u"起動に失敗しました。\r\nすでにGame.exeが実行されている可能性があります。\r\n\r\n※タスクバー上にもGameを確認できない場合は、\r\n　Ctrl+Alt+Delの「タスクマネージャ」からGameプロセスを切ってください。");
    WriteGameIni(0, gGameSettings.FrameSkip);
    return -1;
  }

  SetWindowCaption(CAPTION_PHASE_PLATFORM_STARTED);
  FadeInLoadingScreen();
  AddPrivateFonts();
  PreloadArchives();
  DrawLoadingScreen(LOADING_PROGRESS_ARCHIVES_READY);
  gMainWindow = PlatformGetMainWindow();
  PlatformSetWindowMessageHook(WindowMessageHook);
  PlatformSetGraphicsOption(GRAPHICS_SWITCH_AFTER_WINDOW, GRAPHICS_SWITCH_OFF);
  DeleteErrorLog();
  SetWindowCaption(CAPTION_PHASE_WINDOW_READY);
  // In test play or not, but only in a window.
  if (gDebugWindowAsked && settings.WindowModeFlag != 0) OpenDebugWindow();
  LoadMidiPlayer();
  WriteGameIni(0, gGameSettings.FrameSkip);
  // The snapshot is readable by events; a player who turned clipboard use off
  // keeps the clipboard to themselves.
  if (settings.ClipBoard_Use >= 1) gClipboardAtStart = WideToUtf8(GetClipboardText().c_str());

  DrawLoadingScreen(LOADING_PROGRESS_WINDOW_READY);
  LoadDatabases(false);
  LinkDatabases();
  InstallInterpreterMapLinks();
  InstallMapCharacterInfo();
  InstallMapPictureLink();
  InstallSystemValueHooks();
  Game_Scene scene;
  SetGraphicsReloadScene(&scene);
  PlatformRegisterGraphicsRestore(RestoreGraphics);
  DrawLoadingScreen(LOADING_PROGRESS_DATABASES_READ);
  WriteTestPlayLog(u"タイトル処理開始\n");
  RunResetPointAndStateLoop(scene);
  SetGraphicsReloadScene(nullptr);
  return 0;
}

int32_t ExitStatusOf(int32_t runMainResult) { return runMainResult < 0 ? 1 : 0; }
