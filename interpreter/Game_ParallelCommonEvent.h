#pragma once
// The runner of one parallel common event: it owns an interpreter while the
// common event's start rule allows it and starts the common event again in
// the frame after it ended. The map keeps the runners in its list.
#include <cstdint>
#include <memory>

#include "data/Game_EventCommand.h"
#include "interpreter/Game_Interpreter.h"
#include "map/MapEventLinks.h"

class Game_ParallelCommonEvent : public MapCommonEventRunner {
 public:
  explicit Game_ParallelCommonEvent(int32_t commonEventIndex);

  int32_t CommonEventIndex() const override { return index; }
  int32_t GetStartKind() const;
  const Game_CommandList& GetCommands() const;
  // The start condition, with this common event's relative self variables.
  bool IsConditionMet() const;
  // Creates the interpreter when the start rule allows it, else destroys it.
  void Refresh() override;
  void Update() override;
  void DrawInputBox() override;

  int32_t index;
  std::unique_ptr<Game_Interpreter> interpreter;
};
