#pragma once
// The runner of one parallel common event: it owns an interpreter while the
// common event's start rule allows it and starts the common event again in
// the frame after it ended.
#include <cstdint>
#include <memory>
#include <vector>

#include "data/Game_EventCommand.h"
#include "interpreter/Game_Interpreter.h"

class Game_ParallelCommonEvent {
 public:
  explicit Game_ParallelCommonEvent(int32_t commonEventIndex);

  int32_t GetStartKind() const;
  const Game_CommandList& GetCommands() const;
  // The start condition, with this common event's relative self variables.
  bool IsConditionMet() const;
  // Creates the interpreter when the start rule allows it, else destroys it.
  void Refresh();
  // One frame: (re)starts the common event when idle, then runs it.
  void Update();

  int32_t index;
  std::unique_ptr<Game_Interpreter> interpreter;
};

// The runners of the game's parallel common events, in common-event order.
// Runners are held by pointer: interpreters never move.
class Game_ParallelCommonEvents {
 public:
  // One runner for every common event whose start kind is 2 or 3, when the
  // list is empty; a filled list stays as it is.
  void FillIfEmpty();
  void Clear() { runners_.clear(); }
  void RefreshAll();
  void UpdateAll();
  const std::vector<std::unique_ptr<Game_ParallelCommonEvent>>& Runners() const { return runners_; }

 private:
  std::vector<std::unique_ptr<Game_ParallelCommonEvent>> runners_;
};
