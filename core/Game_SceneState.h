#pragma once
// Scene-wide state shared by every subsystem: the run state, the message and
// choice windows' state, and in sub-records the requests to the application
// shell (player transfer, reload, rebuild flags), the transition (started
// and drawn by presentation/ScreenTransition.h), the mouse clip, the
// interpreters waiting on the windows, frame timing and the file-sound
// slots. One instance, gSceneState, replaced by a fresh default copy at every
// reset point.
//
// Transition counters count ticks (1/60 s); one frame advances them by
// gFrameTicks. Image fields hold platform image handles; -1 (or 0 for the
// prepared transition image) means none.
#include <atomic>
#include <cstdint>
#include <string>

constexpr int32_t RUN_STATE_RUNNING = 1;
constexpr int32_t RUN_STATE_RESET = 0;
constexpr int32_t RUN_STATE_QUIT = -1;

constexpr int32_t SCENE_CHOICE_TEXT_COUNT = 10;
constexpr int32_t SCENE_ROW_DRAW_STATE_COUNT = 6;
constexpr int32_t SCENE_UPDATE_TIME_COUNT = 5;
constexpr int32_t SCENE_NOT_COMPUTED = -99999;

// An int32 that the download worker writes while the main thread reads it.
// Copies take the value, so the scene state stays copyable.
class SharedInt32 {
 public:
  SharedInt32(int32_t value = 0) : value_(value) {}
  SharedInt32(const SharedInt32& other) : value_(other.Load()) {}
  SharedInt32& operator=(const SharedInt32& other) {
    Store(other.Load());
    return *this;
  }
  SharedInt32& operator=(int32_t value) {
    Store(value);
    return *this;
  }
  operator int32_t() const { return Load(); }
  int32_t Load() const { return value_.load(std::memory_order_relaxed); }
  void Store(int32_t value) { value_.store(value, std::memory_order_relaxed); }

 private:
  std::atomic<int32_t> value_;
};

// What the scene state knows of an event interpreter: the windows end the
// message wait of the one that waits on them, or write a choice's answer into
// its branch slot and end the wait; the running one is only pointed at. The
// interpreter layer implements it (and reads the running one back as its own
// type), so the scene state stays below that layer.
class SceneInterpreter {
 public:
  virtual void EndMessageWait() = 0;
  virtual void TakeChoiceAnswer(int32_t slot, int32_t value) = 0;

 protected:
  ~SceneInterpreter() = default;
};

// What the tile queries of the events ask the tile renderer that drew last:
// the answer of kind for the chip value at half-tile cell (x, y) of layer.
// The map's renderer implements it.
class TileChipSource {
 public:
  virtual int32_t GetTileChipInfo(int32_t kind, int32_t value, int32_t x, int32_t y, int32_t layer,
                                  int32_t quarterMode) const = 0;

 protected:
  ~TileChipSource() = default;
};

class Game_SceneState {
 public:
  Game_SceneState();

  // Fields marked "message state" below take their start values again.
  void ResetMessageState();

  // The message hand-over: kind 1 while an interpreter waits for the message
  // window, -1 (with null) when none does.
  void SetMessageWaiter(int32_t kind, SceneInterpreter* interpreter);
  // The choice hand-over: the branch slot (the choice command's indent) that
  // receives the answer, -1 (with null) when none waits.
  void SetChoiceWaiter(int32_t slot, SceneInterpreter* interpreter);
  // The message window closed: an interpreter waiting on it (kind 1) goes on.
  void ReleaseMessageWaiter();
  // The choice's answer goes into the waiting interpreter's branch slot and
  // its wait ends. Nothing happens when no interpreter waits.
  void DeliverChoice(int32_t value);
  // An interpreter that is about to be destroyed is forgotten, so that no
  // window or location text reaches it afterwards.
  void ForgetInterpreter(const SceneInterpreter* interpreter);

  // A setting other than -1 switches the cursor lock (clamped to 0..1); then the
  // mouse is confined to the drawing while the game is in window mode and both
  // the lock and the game's permission are on, and freed otherwise.
  void UpdateMouseClip(int32_t setting);

  // Once per frame: the transition timers, then the cursor confinement.
  void UpdateFrame();

  int32_t runState = RUN_STATE_RESET;  // must stay the first field

  // What the layers ask of the application shell for the coming frames: the
  // player's transfer, the reload after a load, the window title's mode, and
  // the drawing records to build again.
  struct ShellRequests {
    bool transferPending = false;
    int32_t transferMapId = 0;
    int32_t transferX = 0;  // half tiles
    int32_t transferY = 0;  // half tiles
    int32_t transferDirection = 0;
    bool reloadPending = false;
    int32_t clearScreenOnReload = 0;
    bool reloadLayersOnReload = false;
    int32_t titleMode = 0;
    bool tileGraphicsChanged = false;
    bool spriteGraphicsChanged = false;
    bool distantViewChanged = false;
    bool fogChanged = false;
    bool autoTileCacheInvalid = true;

    // The transfer target: tile (tileX, tileY) of map mapId, counted in half
    // tiles; a tile whose double passes 32 bits is held at the int32 range's
    // end.
    void SetTransferTargetInTiles(int32_t mapId, int32_t tileX, int32_t tileY);
  };
  ShellRequests requests;

  // The transition set up, prepared and running, and the frozen still
  // (presentation/ScreenTransition.h). Its counts are no counted change: the
  // drawn count (remaining) is taken one step ahead of the timer, and the
  // opacity drawn over them always runs from 255 to 0.
  struct Transition {
    std::string imageName;
    bool active = false;
    bool screenFrozen = false;
    bool waits = false;
    bool fadeOnly = true;
    int32_t timer = 20;
    int32_t frames = 20;
    int32_t image = 0;
    int32_t captureImage = -1;
    bool captureRequested = false;
    int32_t frozenImage = -1;
    int32_t runFadeOnly = -1;
    int32_t runImage = -1;
    int32_t remaining = -1;
    int32_t total = -1;
  };
  Transition transition;

  // The cursor confinement (UpdateMouseClip): the lock and the game's
  // permission for it.
  struct MouseClip {
    int32_t lockOn = 1;
    int32_t lockEnabled = 0;
  };
  MouseClip mouseClip;

  // The interpreters the windows hand their results to, and the one running.
  struct Waiters {
    int32_t messageWaitKind = -1;               // message state
    SceneInterpreter* messageWaiter = nullptr;  // message state
    int32_t choiceWaitSlot = -1;                // message state
    SceneInterpreter* choiceWaiter = nullptr;   // message state
    SceneInterpreter* runningInterpreter = nullptr;
  };
  Waiters waiters;

  // Frame timing: the last updates' and the last draw's lengths, the game's
  // extra delay for the next frame, and when the current second began.
  struct Timings {
    int64_t updateTimeUs[SCENE_UPDATE_TIME_COUNT] = {};
    int64_t drawTimeUs = 0;
    int32_t pendingDelayMs = 0;
    int32_t secondStartMs = 0;
  };
  Timings timings;

  // Per sound kind (BGM, BGS, SE) the System DB data that sounds played by
  // file name take, and the volume of the last one.
  struct FileSoundSlots {
    int32_t firstSlot[3] = {};
    int32_t count[3] = {};
    int32_t volume = 0;
  };
  FileSoundSlots fileSounds;

  std::string messageText;  // message state
  std::string choiceText;
  int32_t choiceCount = 0;           // message state
  int32_t choiceCancelIndex = 0;     // message state
  int32_t choiceOptions = 0;         // message state
  int32_t reservedCommonEvent = -1;  // message state
  bool windowShowing = false;        // message state
  bool choiceWithMessage = false;
  bool choiceClosedWithMessage = false;
  int32_t messageShown = 0;
  bool messageFullyTyped = false;
  bool messageForceClose = false;  // message state
  int32_t choiceCursor = -1;       // message state
  bool choiceForceClose = false;   // message state
  int32_t osPlatformId = 2;        // the NT family: the older text-size tweaks never apply
  std::string lastMessageText;
  std::string choiceTexts[SCENE_CHOICE_TEXT_COUNT];
  bool midiPaused = false;
  int32_t dateMode = 0;   // message state
  int32_t dateValue = 0;  // message state
  // The playing music's and background sound's own volume percent (its
  // entry's, 0 read as 100, or the last one set); the master percents of
  // gSystem scale it.
  int32_t bgmDatabaseVolume = 0;  // message state
  int32_t bgsDatabaseVolume = 0;  // message state
  // The HTTP status of the last response; -1 until one arrives.
  SharedInt32 downloadValue = -1;
  const TileChipSource* activeTileRenderer = nullptr;
  int32_t rowDrawState[SCENE_ROW_DRAW_STATE_COUNT] = {};  // message state
};

extern Game_SceneState gSceneState;
