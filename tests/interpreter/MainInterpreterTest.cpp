// The main interpreter lives above the records: the fresh game-system record
// of a reset point leaves it where it is, with its state.
#include <gtest/gtest.h>

#include "core/Game_System.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/InterpreterFrame.h"

namespace {

TEST(MainInterpreter, OutlivesAReplacedSystemRecord) {
  Game_Interpreter& main = GetMainInterpreter();
  EXPECT_EQ(FindMainInterpreter(), &main);
  main.Setup(true);
  gSystem = Game_System();
  EXPECT_EQ(FindMainInterpreter(), &main);
  EXPECT_EQ(&GetMainInterpreter(), &main);
  EXPECT_TRUE(main.autoStart);
  main.Setup(false);
}

}  // namespace
