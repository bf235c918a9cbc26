// The compact command record: its texts, route and prepared data live out of
// line, and a copy owns copies of them, as interpreters that run a copied list
// rely on.
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/Game_EventCommand.h"

TEST(EventCommand, ACopyOwnsItsTextsRouteAndPreparedData) {
  Game_EventCommand original = fixture::MakeCommand(201, {-2, 0, 7, 8, 9, 10, 11}, {"", "x"}, 1);
  original.moveRoute = HeapBox<Game_MoveRoute>(SampleRoute());
  original.prepared.Fill().jumpTargets = {1, 5, 9};
  Game_EventCommand copy = original;
  EXPECT_EQ(copy, original);

  copy.strings.push_back("y");
  copy.moveRoute->commands.clear();
  copy.prepared->jumpTargets[1] = 6;
  copy.ints[7] = 12;
  EXPECT_NE(copy, original);
  EXPECT_EQ(original.strings.size(), 2u);
  EXPECT_EQ(original.String(1), "x");
  EXPECT_EQ(original.moveRoute->commands, SampleRoute().commands);
  EXPECT_EQ(original.JumpTargets()[1], 5);
  EXPECT_EQ(original.ints[7], 11);

  // A moved-from command keeps nothing; an unprepared one has no targets.
  Game_EventCommand moved = std::move(copy);
  EXPECT_EQ(moved.String(2), "y");
  EXPECT_TRUE(Game_EventCommand().JumpTargets().empty());
  EXPECT_EQ(Game_EventCommand().String(0), "");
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
