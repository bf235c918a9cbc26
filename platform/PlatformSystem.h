#pragma once
// Services of the operating system: message boxes, language, displays,
// memory and disk, the desktop, the program's own folder and the log file.
// Texts are UTF-8.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PlatformWindow.h"

// ---- Message boxes -----------------------------------------------------------

enum PlatformMessageBoxButtons : int32_t {
  PLATFORM_MESSAGE_BOX_OK = 0,
  PLATFORM_MESSAGE_BOX_OK_CANCEL = 1,
  PLATFORM_MESSAGE_BOX_YES_NO = 4,
};
// Answers, numbered as the Windows dialog answers.
enum PlatformMessageBoxAnswer : int32_t {
  PLATFORM_ANSWER_OK = 1,
  PLATFORM_ANSWER_CANCEL = 2,
  PLATFORM_ANSWER_YES = 6,
  PLATFORM_ANSWER_NO = 7,
};
// Shows a modal box and returns the answer. The first button is the default.
// Without a display (SDL_VIDEODRIVER dummy or offscreen, or none available)
// it writes "MessageBox: <caption>\n<text>\n" to standard error and returns
// unattendedAnswer, or the default answer when that is 0 (a question that asks
// for consent passes its refusal). ownedByMainWindow puts the box over the
// game window.
PlatformMessageBoxAnswer PlatformMessageBox(std::string_view caption, std::string_view text,
                                            PlatformMessageBoxButtons buttons, bool ownedByMainWindow = false,
                                            int32_t unattendedAnswer = 0);

// ---- Language ----------------------------------------------------------------

// The English name of the system language as far as the runtime tells them
// apart: "Japanese" when the locale (first non-empty of LC_ALL, LC_MESSAGES,
// LANG) begins with "ja", else "English".
const char* PlatformGetSystemLanguage();
// The Windows "ANSI" code page of the locale: ja 932, ko 949, zh_TW/zh_HK 950,
// other zh 936, else 1252.
int32_t PlatformAnsiCodePage();

// ---- Displays ----------------------------------------------------------------

// 16 for a 16-bit desktop, else 32.
int32_t PlatformGetDesktopDepth();
// Size of the primary display.
PlatformRect PlatformGetPrimaryScreenSize();
// The client area a maximised window gets on the primary display.
PlatformRect PlatformGetFullScreenClientSize();
// Bounds of every display, in desktop coordinates.
std::vector<PlatformRect> PlatformListMonitors();
// Bounds of the display under (or nearest to) the mouse cursor.
PlatformRect PlatformGetCursorMonitorRect();

// ---- Memory and disk -----------------------------------------------------------

// Available physical memory in bytes (0 when unknown).
uint64_t PlatformAvailablePhysicalMemory();
// Free bytes for this user on the file system of path; -1 on failure.
int64_t PlatformDiskFreeBytes(const std::string& path);
// Resident memory of this process in bytes (0 when unknown).
uint64_t PlatformWorkingSetBytes();
// Keeps the heap's freed blocks up to a few screen images for reuse, so a
// load or a scene change that frees and remakes them does not return the
// pages to the system and fault them in again. Called once at start.
void PlatformKeepFreedMemoryForReuse();

// ---- Desktop and the program itself -------------------------------------------

// Opens an http:// or https:// address, or an existing file, with the
// desktop's default program (xdg-open). 0 started, -1 refused or failed.
int32_t PlatformOpenWithDesktop(const std::string& pathOrUrl);
// Replaces the process by a fresh start of this program with its original
// arguments. Returns -1 only when that fails.
int32_t PlatformRestartSelf();
// The game folder, absolute, with "/" separators and ending in "/": the folder
// of programPath (argv[0] made absolute, symbolic links kept) when it holds the
// data folder or the archive named after it ("Data/" -> "Data.kivo"), else the
// current folder (always so for an absolute data folder). Also keeps the absolute program path for PlatformRestartSelf.
std::string PlatformGetGameFolder(std::string_view programPath, std::string_view dataFolderName);
// The running program's file, absolute and with links resolved; "" when the
// system does not tell.
std::string PlatformGetExecutablePath();

// ---- Log -----------------------------------------------------------------------

// Turns the platform log "Log.txt" on (1) or off (0). The file is made in the
// current folder at the first write after turning it on.
void PlatformSetLogOutput(int32_t on);
// Appends text (UTF-8) to the log; nothing when the log is off.
void PlatformWriteLog(std::string_view utf8Text);
