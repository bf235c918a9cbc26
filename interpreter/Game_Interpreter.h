#pragma once
// The event interpreter: runs one command list (a map event's page, a common
// event, or a called page or common event) a frame at a time, with its waits,
// branch and loop state and its called events as child interpreters.
//
// The interpreter that runs now is gSceneState.waiters.runningInterpreter (read back
// through RunningInterpreter()), the reserved common event
// gSceneState.reservedCommonEvent and the running location gRunningMapEventId,
// gRunningCommonEventId and gRunningLine.
//
// Vocabulary: a pass is one turn of Update's loop (wait tests, then a run of
// commands); a step is one unit of the per-frame budget gCommandStepCount,
// spent by every pass and every command; a line is an index into the list.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/Game_SceneState.h"
#include "data/CommandListEdits.h"
#include "data/Game_EventCommand.h"
#include "interpreter/EventCommandCodes.h"

class Game_Character;

// Indent levels a line can carry (its indent is a byte).
inline constexpr int32_t INTERPRETER_INDENT_LEVELS = 256;

class Game_Interpreter final : public SceneInterpreter {
 public:
  Game_Interpreter();
  // Forgets every pointer held to it (the running interpreter, the message
  // and choice waiters, the downloader's wait flag), so none is left dangling.
  ~Game_Interpreter();
  // Children and waiters point at interpreters: they never move or copy.
  Game_Interpreter(const Game_Interpreter&) = delete;
  Game_Interpreter& operator=(const Game_Interpreter&) = delete;

  // Depth 0, the given auto-start; with auto-start the auto-run common
  // events are collected in list order. Then Clear.
  void Setup(bool autoStartOn);
  // Idle, with no event, no waits, no children, empty branch and loop state.
  void Clear();
  // Runs the lines of list from the first, as map event runEventId's page
  // runPage (-1: lines of no page) or as common event runCommonEventId. The
  // lines must stay where they are while they run: a common event's list may
  // move as a whole when the list of common events grows, but its lines do
  // not.
  void Start(const Game_CommandList& list, int32_t runEventId, int32_t runCommonEventId, int32_t runPage = -1);
  // Runs a copy of list as it is now. A copy of the same list that this
  // interpreter or one of its callers holds serves again while the list
  // still reads the same: a page that calls itself 500 levels deep holds
  // its lines once. The list is read only when some list was edited since
  // the copy was last found to be its own (see data/CommandListEdits.h).
  void StartCopy(const Game_CommandList& list, int32_t runEventId, int32_t runCommonEventId, int32_t runPage = -1);
  bool IsRunning() const { return commands.data() != nullptr; }

  // The message or choice window it waits on closed: the wait ends; a
  // choice's answer goes into the branch slot first (a slot outside the
  // indent levels takes none).
  void EndMessageWait() override { waitMessage = false; }
  void TakeChoiceAnswer(int32_t slot, int32_t value) override;

  // One frame of this interpreter and its children.
  void Update();
  // The idle main interpreter's choice of the next event to run.
  void StartNextEvent();
  // Ends the running list.
  void EndEvent();
  // Runs lines until one decides that the frame's run stops; false: the same
  // line runs again next frame.
  bool ExecuteCommands();

  // Value access: operands below 1000000 are literals; the relative forms of
  // this event and this common event become absolute IDs.
  // The character a reference names (read as a value): -1 this event, -2 the
  // player, -3 to -7 the followers, else a map event; null when none.
  Game_Character* GetCharacter(int32_t reference);
  // A copy of route whose arguments hold the values they name now, read as
  // the character that will run it.
  Game_MoveRoute ResolveMoveRouteValues(const Game_MoveRoute& route);

  int32_t GetNumber(int32_t id);
  std::string GetString(int32_t id);
  // True when the value was stored (as Game_Variables::SetNumber).
  bool SetNumber(int32_t id, int32_t value);
  void SetString(int32_t id, const std::string& text);

  // The innermost running call, this one when it has none.
  Game_Interpreter* Innermost();
  Game_Interpreter* RunningChild() const { return children.empty() ? nullptr : children.back().get(); }

  bool autoStart = false;
  int32_t depth = 0;
  int32_t programCounter = 0;
  bool waitMessage = false;
  bool waitMoves = false;
  bool waitKey = false;
  int32_t mapId = 0;
  int32_t eventId = -1;
  int32_t commonEventId = -1;
  // The page of map event eventId whose lines run; -1 for a common event's
  // lines and for lines of no page.
  int32_t eventPage = -1;
  int32_t waitFrames = 0;
  // At most one pending call: the caller does nothing else until it ends.
  std::vector<std::unique_ptr<Game_Interpreter>> children;
  Game_Interpreter* parent = nullptr;
  int32_t branchStates[INTERPRETER_INDENT_LEVELS] = {};
  // The lines being run; empty (no data) while idle.
  std::span<const Game_EventCommand> commands;
  // The copy the lines run from when they need one, the list it was made
  // from, and that list as seen when the copy was last found to be its own.
  std::shared_ptr<const Game_CommandList> ownCommands;
  const Game_CommandList* ownCommandsSource = nullptr;
  CommandListSighting ownCommandsSeen;
  // Indexes of the auto-run common events (indexes stay valid when the list grows).
  std::vector<int32_t> autoRunCommonEvents;
  int32_t lastCalledCommonEvent = 0;
  std::vector<int32_t> loopIndents;
  std::vector<int32_t> loopCounters;
  bool advance = true;
  int32_t keyMemo = 0;
  int32_t padMemo = 0;
  int32_t keyMask = 0;
  int32_t waitDownload = 0;
  int32_t moveWaitTarget = MOVE_WAIT_NONE;
  const Game_EventCommand* currentCommand = nullptr;
  int32_t returnDestination = 0;
  int32_t returnSource = 0;
  bool waitScroll = false;
  // The open text-input box of the string operation (0: none), the variable
  // that receives its text, the text written back on a cancel, and whether
  // the box may not be cancelled.
  int32_t textInputHandle = 0;
  int32_t textInputVariable = 0;
  std::string textInputRestoreText;
  int32_t textInputNoCancel = 0;

  // Hands a compiled text to the message window and waits until it closes.
  void ShowMessage(const std::string& text);
  // Sets up the choice of a choice line; false when every choice text
  // compiled empty: the choice has then answered itself with its cancel value.
  bool SetupChoice(const Game_EventCommand& choice);

  // Shared steps of the flow commands.
  void SkipBranch();
  void ContinueLoop();
  void BreakLoop();

  // Handlers. Continuing ones return true; their result is not used.
  bool ExecuteMessage();
  bool ExecuteChoice();
  bool ExecuteForceCloseChoice();
  bool ExecuteForceCloseMessage();
  bool ExecuteDebugText();
  bool ExecuteDebugTextClear();
  bool ExecuteBranchNumber();
  bool ExecuteBranchString();
  bool ExecuteSetVariable();
  bool ExecuteSetString();
  bool ExecuteKeyInput();
  bool ExecuteSetVariableEx();
  bool ExecuteSimulateKey();
  bool ExecuteEnableKeys();
  bool ExecuteMovePlace();
  bool ExecuteSound();
  bool ExecuteSynthVoice();
  bool ExecutePicture();
  bool ExecuteScreenColor();
  bool ExecuteSetTransition();
  bool ExecuteTransitionPrepare();
  bool ExecuteTransitionExecute();
  bool ExecuteLoop();
  bool ExecuteBreakLoop();
  bool ExecuteStopEvent();
  bool ExecuteEraseEvent();
  bool ExecuteReturnToTitle();
  bool ExecuteQuitGame();
  bool ExecuteContinueLoop();
  bool ExecuteFreezeMapView();
  bool ExecuteUnfreezeMapView();
  bool ExecuteLoopCount();
  bool ExecuteWait();
  bool ExecuteMoveRoute();
  bool ExecuteWaitForMoves();
  bool ExecuteCallEvent();
  bool ExecuteReserveEvent();
  bool ExecuteJumpToLabel();
  bool ExecuteSaveLoad();
  bool ExecuteReadSaveData();
  bool ExecuteWriteSaveData();
  bool ExecuteMoveDuringEventsOn();
  bool ExecuteMoveDuringEventsOff();
  bool ExecuteSetChipSetting();
  bool ExecuteChangeTileset();
  bool ExecuteSetMapChip();
  bool ExecuteDbOperation();
  bool ExecuteDbCsv();
  bool ExecuteDbInsertRemove();
  bool ExecuteDownload();
  bool ExecutePartyGraphic();
  bool ExecuteShakeScreen();
  bool ExecuteScrollScreen();
  bool ExecuteEffect();
  bool ExecuteInsertCommonFile();
  bool ExecuteChoiceCase();
  bool ExecuteFileOperation();
  bool ExecuteRestartProgram();
  bool ExecuteSystemExtension();
  // The key wait of a key-input command, once a frame while waitKey is set.
  void UpdateKeyInput();
  // Opens the string operation's text-input box for destination; false while
  // another box is open (the line runs again next frame).
  bool OpenTextInput(int32_t destination, const std::string& restoreText);
  // Draws the text-input box of the innermost call, if it has one open.
  void DrawInputBox();
  // Ends an open box as cancelled: the restore text goes back to its variable.
  void CancelTextInput();

 private:
  // The three running-location globals from this interpreter.
  void PublishLocation() const;
  void ReportStepLimit();
  // Once a frame while a box is open: false while it is still being edited.
  bool PollTextInput();
  // Deletes a text input box this interpreter left open.
  void CloseTextInputLeftOpen();
  // The nearest copy of list held by this interpreter or its callers, when
  // it still reads as list does; null otherwise.
  std::shared_ptr<const Game_CommandList> FindCopyOf(const Game_CommandList& list) const;
  // Collects a finished child's return value and removes the child.
  void FinishChild();
  // A child for a new call, reusing the last one removed; its caller starts it.
  Game_Interpreter& AddChild();
  void RemoveChildren();

  // What a handler's line does to the dispatcher's run: the next line runs,
  // or the frame's run stops with the line done, or to run it again.
  enum class LineOutcome : uint8_t { NEXT_LINE, STOP_DONE, STOP_AGAIN };
  LineOutcome RunHandlerLine(int32_t code);
  // The prepared forms the dispatcher does not run inline: a branch on a
  // database cell and the forms that write database cells.
  void RunFastFormOutOfLine(const Game_EventCommand& line);
  void RunFastIf(const Game_EventCommand& line, int32_t comparison);
  void RunFastCalcIntoDatabase(const Game_EventCommand& line);
  void RunFastDbCell(const Game_EventCommand& line);
  int32_t ReadPrepared(Game_PreparedOperand operand);

  // Unprepared label search and variable-operation paths.
  void JumpToLabelBySearch(const std::string& name);
  int32_t DirectDestination(const Game_EventCommand& line, int32_t index);
  // What one destination of a variable operation came to: a value stored,
  // nothing stored (the ID names no place for it, or the assignment stores
  // nothing), or the command stops at a reported operand or destination.
  enum class DestinationOutcome : uint8_t { STORED, NOTHING_STORED, STOP };
  DestinationOutcome SetVariableNumber(int32_t direct, int32_t destination);
  void SetVariableString(int32_t destination);
  void RunPreparedSetVariable(const Game_EventCommand& line);
  int32_t ReadOperand(int32_t operand, bool literal);
  void CallCommonEvent(int32_t commonEvent);
  // The report of a call refused past CALL_DEPTH_LIMIT, naming the callee.
  void ReportCallTooDeep(const std::string& callee);
  // Loads a ".common" file once; its first common event, or -1.
  int32_t InsertCommonFile(const std::string& name);
  void StoreArguments(int32_t commonEvent);
  void ArrangeReturnValue(int32_t commonEvent);

  // The effect command's targets: pictures, one character, the map view
  // with the screen filters, the screen mask.
  void ApplyPictureEffect(int32_t kind);
  void ApplyCharacterEffect(int32_t kind);
  void ApplyScreenEffect(int32_t kind);
  void ApplyMaskEffect(int32_t kind);
  void SetCharactersUseMask(uint8_t use);
  // strings[0] of the running line compiled for this event.
  std::string CompiledFirstString(bool substitutionsOnly);

  // Kept after a call ended, for the next call.
  std::unique_ptr<Game_Interpreter> spareChild_;
};

// The interpreter whose commands run now, null when none does. Every scene
// interpreter is a Game_Interpreter, so the scene state's pointer reads back
// as one.
const Game_Interpreter* RunningInterpreter();
