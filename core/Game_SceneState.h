#pragma once
// Scene-wide state shared by every subsystem: the run state, the hand-over
// between the interpreters and the message and choice windows, transitions
// (started and drawn by presentation/ScreenTransition.h), the player-transfer
// request, rebuild flags and frame timing. One instance,
// gSceneState, replaced by a fresh default copy at every reset point.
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
  // The live state as the program starts, built before the basic data exists:
  // the older text layout is not decided yet. The reset point replaces it
  // before any game runs.
  struct StartTag {};
  explicit Game_SceneState(StartTag);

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
  std::string messageText;             // message state
  std::string transitionImageName;
  std::string choiceText;
  int32_t messageWaitKind = -1;      // message state
  int32_t choiceCount = 0;           // message state
  int32_t choiceCancelIndex = 0;     // message state
  int32_t choiceOptions = 0;         // message state
  int32_t choiceWaitSlot = -1;       // message state
  int32_t reservedCommonEvent = -1;  // message state
  bool windowShowing = false;        // message state
  bool transferPending = false;
  bool transitionActive = false;
  int32_t transferMapId = 0;
  int32_t transferX = 0;  // half tiles
  int32_t transferY = 0;  // half tiles
  int32_t transferDirection = 0;
  SceneInterpreter* messageWaiter = nullptr;  // message state
  SceneInterpreter* choiceWaiter = nullptr;   // message state
  bool choiceWithMessage = false;
  bool choiceClosedWithMessage = false;
  bool screenFrozen = false;
  bool transitionWaits = false;
  bool transitionFadeOnly = true;
  int32_t transitionTimer = 20;
  int32_t transitionFrames = 20;
  int32_t transitionImage = 0;
  int32_t captureImage = -1;
  bool captureRequested = false;
  bool reloadPending = false;
  int32_t frozenImage = -1;
  int32_t messageShown = 0;
  bool messageFullyTyped = false;
  bool messageForceClose = false;  // message state
  int32_t titleMode = 0;
  int32_t choiceCursor = -1;      // message state
  bool choiceForceClose = false;  // message state
  bool tileGraphicsChanged = false;
  int64_t updateTimeUs[SCENE_UPDATE_TIME_COUNT] = {};
  int64_t drawTimeUs = 0;
  int32_t osPlatformId = 2;  // the NT family: the older text-size tweaks never apply
  std::string lastMessageText;
  bool spriteGraphicsChanged = false;
  std::string choiceTexts[SCENE_CHOICE_TEXT_COUNT];
  int32_t textInputActive = 0;
  bool midiPaused = false;
  int32_t dateMode = 0;   // message state
  int32_t dateValue = 0;  // message state
  int32_t fileSoundFirstSlot[3] = {};
  int32_t fileSoundCount[3] = {};
  bool distantViewChanged = false;
  bool fogChanged = false;
  int32_t bgmVolumePercent = 0;  // message state
  int32_t bgsVolumePercent = 0;  // message state
  int32_t currentMidiNumber = 0;
  int32_t oldTextLayout = 0;  // message state
  int32_t fileSoundVolume = 0;
  int32_t cursorLockOn = 1;
  int32_t cursorLockEnabled = 0;
  // The HTTP status of the last response; -1 until one arrives.
  SharedInt32 downloadValue = -1;
  bool reloadLayersOnReload = false;
  bool autoTileCacheInvalid = true;
  SceneInterpreter* runningInterpreter = nullptr;
  const TileChipSource* activeTileRenderer = nullptr;
  int32_t pendingDelayMs = 0;
  int32_t rowDrawState[SCENE_ROW_DRAW_STATE_COUNT] = {};  // message state
  int32_t secondStartMs = 0;
  int32_t transitionRunFadeOnly = -1;
  int32_t transitionRunImage = -1;
  int32_t transitionRemaining = -1;
  int32_t transitionTotal = -1;
  int32_t clearScreenOnReload = 0;

 private:
  void ResetMessageFields();
};

extern Game_SceneState gSceneState;
