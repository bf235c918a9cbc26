// A position an event stores into a character reads back the same after a
// save and a load, however far off the map the event put it.
#include "SaveTestSupport.h"
#include "data/VariableIds.h"
#include "map/MapCharacterInfo.h"

namespace save_test {
namespace {

TEST_F(SaveTest, APositionAnEventStoresReadsTheSameAfterASaveAndALoad) {
  InstallMapCharacterInfo();
  constexpr int32_t HERO_CELL_X = VAR_ID_PARTY_INFO_BASE + 2;
  constexpr int32_t HERO_CELL_Y = VAR_ID_PARTY_INFO_BASE + 3;
  constexpr int32_t FOLLOWER_TILE_X = VAR_ID_PARTY_INFO_BASE + 10;
  constexpr int32_t FOLLOWER_CELL_X = VAR_ID_PARTY_INFO_BASE + 12;
  const struct {
    const char* name;
    int32_t id;
    int32_t value;
    int32_t readId;
  } cases[] = {
      {"hero_x_far_off_the_map", HERO_CELL_X, 1000000000, HERO_CELL_X},
      {"hero_x_largest", HERO_CELL_X, INT32_MAX, HERO_CELL_X},
      {"hero_x_smallest", HERO_CELL_X, INT32_MIN, HERO_CELL_X},
      {"hero_y_far_off_the_map", HERO_CELL_Y, 1000000000, HERO_CELL_Y},
      {"hero_y_largest", HERO_CELL_Y, INT32_MAX, HERO_CELL_Y},
      {"hero_y_smallest", HERO_CELL_Y, INT32_MIN, HERO_CELL_Y},
      {"follower_tile_x_smallest", FOLLOWER_TILE_X, INT32_MIN, FOLLOWER_CELL_X},
      {"hero_x_on_the_map", HERO_CELL_X, 13, HERO_CELL_X},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FillLiveGame(1);
    gVariables.SetNumber(c.id, c.value);
    const int32_t stored = gVariables.GetNumber(c.readId);
    ASSERT_TRUE(gSaveManager.WriteSaveFile(1, true, SAVE_DEFAULT_BASE_NAME));
    FillLiveGame(2);
    ASSERT_TRUE(LoadSlot(1));
    EXPECT_EQ(gVariables.GetNumber(c.readId), stored);
  }
  // A position on the map is stored as it is.
  EXPECT_EQ(gVariables.GetNumber(HERO_CELL_X), 13);
}

}  // namespace
}  // namespace save_test
