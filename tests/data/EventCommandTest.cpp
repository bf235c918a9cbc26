// The compact command record: its texts and route live out of line, its
// prepared data inside or out of line, and a copy owns copies of them, as
// interpreters that run a copied list rely on.
#include <gtest/gtest.h>

#include <vector>

#include "DataTestSupport.h"
#include "data/Game_EventCommand.h"

TEST(EventCommand, ACopyOwnsItsTextsRouteAndPreparedData) {
  // Prepared data kept inside the command, and in a block of its own.
  const std::vector<int32_t> targetLists[] = {{1, 5, 9}, {1, 5, 9, 0, 0, 0, 4, 0, 0, 0, 8, 2}};
  for (const std::vector<int32_t>& targets : targetLists) {
    Game_EventCommand original = fixture::MakeCommand(201, {-2, 0, 7, 8, 9, 10, 11}, {"", "x"}, 1);
    original.moveRoute = HeapBox<Game_MoveRoute>(SampleRoute());
    const Game_PreparedOperand operands[] = {3, 4};
    original.prepared.Set(targets, operands);
    Game_EventCommand copy = original;
    EXPECT_EQ(copy, original);

    copy.strings.push_back("y");
    copy.moveRoute->commands.clear();
    copy.prepared.SetJumpTarget(1, 6);
    copy.ints[7] = 12;
    EXPECT_NE(copy, original);
    EXPECT_EQ(original.strings.size(), 2u);
    EXPECT_EQ(original.String(1), "x");
    EXPECT_EQ(original.moveRoute->commands, SampleRoute().commands);
    EXPECT_EQ(original.JumpTargets()[1], 5);
    EXPECT_EQ(original.JumpTargets().size(), targets.size());
    EXPECT_EQ(
        std::vector<Game_PreparedOperand>(original.prepared.Operands().begin(), original.prepared.Operands().end()),
        (std::vector<Game_PreparedOperand>{3, 4}));
    EXPECT_EQ(original.ints[7], 11);

    // A moved-from command keeps nothing; an unprepared one has no targets.
    Game_EventCommand moved = std::move(copy);
    EXPECT_EQ(moved.String(2), "y");
    EXPECT_EQ(moved.JumpTargets()[1], 6);
    EXPECT_FALSE(copy.prepared);
    EXPECT_TRUE(Game_EventCommand().JumpTargets().empty());
    EXPECT_EQ(Game_EventCommand().String(0), "");
  }
}

TEST(EventCommand, IntegersBeyondTheInlineOnesAndTheLargestCount) {
  std::vector<int32_t> arguments(126);
  for (size_t i = 0; i < arguments.size(); ++i) arguments[i] = static_cast<int32_t>(i) * 3;
  const Game_EventCommand command = fixture::MakeCommand(111, arguments);
  ASSERT_EQ(command.ints.size(), 127u);
  for (uint32_t i = 1; i < command.ints.size(); ++i) EXPECT_EQ(command.ints[i], static_cast<int32_t>(i - 1) * 3);
  Game_CommandInts grown;
  for (int32_t i = 0; i < 200; ++i) grown.push_back(i);
  EXPECT_EQ(grown.size(), 200u);
  EXPECT_EQ(grown[199], 199);
}
