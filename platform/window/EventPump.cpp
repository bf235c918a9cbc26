// The message loop: SDL events, the sticky close request and the signals that
// ask the program to end.
#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/PlatformDebugWindow.h"
#include "platform/PlatformSound.h"
#include "platform/PlatformTest.h"
#include "platform/PlatformWindow.h"
#include "platform/input/ScriptedInput.h"
#include "platform/window/PlatformHooks.h"
#include "platform/window/WindowState.h"

namespace platform_window {
namespace {

constexpr int INACTIVE_WAIT_SLICE_MS = 100;
// A close looked for within a frame: the clock is read at every eighth look,
// the window's events taken in at most this often.
constexpr uint32_t CLOSE_LOOK_CLOCK_EVERY = 8;
constexpr Uint64 CLOSE_LOOK_PERIOD_MS = 100;
constexpr int CLOSE_LOOK_EVENTS = 64;

volatile std::sig_atomic_t gCloseSignal = 0;
bool gCloseRequested = false;
// The machine's milliseconds (SDL ticks, whatever the test clock) at which
// the close request was first seen.
Uint64 gCloseSeenMs = 0;
std::vector<PlatformEventObserver> gObservers;

void OnCloseSignal(int) { gCloseSignal = 1; }

void MarkCloseRequested() {
  if (!gCloseRequested) gCloseSeenMs = SDL_GetTicks64();
  gCloseRequested = true;
}

// Whether SDL_VIDEODRIVER names driver (it may hold a comma-separated list).
bool IsDriverNamed(std::string_view driver) {
  const char* named = std::getenv("SDL_VIDEODRIVER");
  if (named == nullptr) return false;
  std::string_view list(named);
  while (!list.empty()) {
    const size_t comma = list.find(',');
    if (list.substr(0, comma) == driver) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

void InstallCloseSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = OnCloseSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  // A hang-up (the terminal closed) would otherwise end the program at once,
  // in the middle of a save.
  sigaction(SIGHUP, &action, nullptr);
}

bool IsMainWindowEvent(const SDL_Event& event) {
  return gWindow.window != nullptr && event.window.windowID == SDL_GetWindowID(gWindow.window);
}

void HandleWindowEvent(const SDL_Event& event) {
  if (!IsMainWindowEvent(event)) return;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE: MarkCloseRequested(); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: gWindow.active = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: gWindow.active = false; break;
    case SDL_WINDOWEVENT_MAXIMIZED: CallMessageHook(PLATFORM_SC_MAXIMIZE); break;
    case SDL_WINDOWEVENT_RESTORED: CallMessageHook(PLATFORM_SC_RESTORE); break;
    default: break;
  }
}

bool IsClosing() {
  if (gCloseSignal != 0) MarkCloseRequested();
  return gCloseRequested;
}

// Whether the queue holds a quit or a close of the main window, after taking
// in what the system has; nothing is taken off the queue.
bool IsCloseQueued() {
  SDL_PumpEvents();
  SDL_Event events[CLOSE_LOOK_EVENTS];
  if (SDL_PeepEvents(events, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) return true;
  const int count = SDL_PeepEvents(events, CLOSE_LOOK_EVENTS, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  for (int i = 0; i < count; ++i) {
    if (events[i].window.event == SDL_WINDOWEVENT_CLOSE && IsMainWindowEvent(events[i])) return true;
  }
  return false;
}

// While inactive and not allowed to run in the background the game stands
// still. Never under the test clock.
void WaitWhileInactive() {
  if (gWindow.window == nullptr || PlatformGetTestSettings().virtualClock) return;
  if (gWindow.active || gWindow.runInBackground) return;
  // The sound stands still with the game.
  PlatformPauseAudio(true);
  SDL_Event event;
  while (!gWindow.active && !gWindow.runInBackground && !IsClosing()) {
    if (SDL_WaitEventTimeout(&event, INACTIVE_WAIT_SLICE_MS) != 0) HandleEvent(event);
  }
  PlatformPauseAudio(false);
}

}  // namespace

void HandleEvent(const SDL_Event& event) {
  for (PlatformEventObserver observer : gObservers) observer(event);
  if (event.type == SDL_QUIT) {
    MarkCloseRequested();
  } else if (event.type == SDL_WINDOWEVENT) {
    HandleWindowEvent(event);
  }
}

void ClearCloseRequest() {
  gCloseRequested = false;
  gCloseSignal = 0;
}

}  // namespace platform_window

bool PlatformEnsureVideo() {
  platform_window::InstallCloseSignals();
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  static bool refusedUnseenDriver = false;
  if (refusedUnseenDriver) return false;
  platform_window::InstallLargeBlockAllocator();
  // The platform turns SIGTERM, SIGINT and SIGHUP into its own close request.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "Platform: no video: %s\n", SDL_GetError());
    return false;
  }
  // SDL falls back to a driver that shows nothing when no display is
  // reachable: a game running unseen would read as a working start.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver != nullptr ? driver : "";
  if ((name == "offscreen" || name == "dummy") && !platform_window::IsDriverNamed(name)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    refusedUnseenDriver = true;
    std::fprintf(stderr, "Platform: no video: no display reachable (set SDL_VIDEODRIVER=dummy to run without one)\n");
    return false;
  }
  return true;
}

void PlatformAddEventObserver(PlatformEventObserver observer) { platform_window::gObservers.push_back(observer); }

void PlatformRemoveEventObserver(PlatformEventObserver observer) {
  auto& observers = platform_window::gObservers;
  observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
}

int32_t PlatformProcessMessages() {
  if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) platform_window::HandleEvent(event);
    if (TakeScriptedDebugSave()) PlatformPressDebugWindowSave();
    platform_window::RunDebugWindowActions();
    platform_window::WaitWhileInactive();
  }
  return platform_window::IsClosing() ? -1 : 0;
}

bool PlatformIsCloseRequested() { return platform_window::IsClosing(); }

bool PlatformLookForCloseRequest() {
  using namespace platform_window;
  if (IsClosing()) return true;
  static uint32_t looks = 0;
  static Uint64 lastTakenInMs = 0;
  if (++looks % CLOSE_LOOK_CLOCK_EVERY != 0 || SDL_WasInit(SDL_INIT_EVENTS) == 0) return false;
  const Uint64 now = SDL_GetTicks64();
  if (now - lastTakenInMs < CLOSE_LOOK_PERIOD_MS) return false;
  lastTakenInMs = now;
  if (IsCloseQueued()) MarkCloseRequested();
  return gCloseRequested;
}

int64_t PlatformGetCloseRequestAgeMs() {
  using namespace platform_window;
  if (!IsClosing()) return -1;
  return static_cast<int64_t>(SDL_GetTicks64() - gCloseSeenMs);
}

void PlatformRequestClose() { platform_window::MarkCloseRequested(); }
