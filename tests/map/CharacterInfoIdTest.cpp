// Event and party information IDs of the variable store read the live
// characters of the map and the party.
#include "map/MapTestSupport.h"

#include "data/VariableIds.h"

namespace {

using map_test::MapTest;

// Tests that the variable store's event and party information IDs read and write the live fields
// of map characters. Each event has a block of ten IDs at the event base plus ten per event ID.
// The party block gives the hero the first ten and each follower the next ten. Reads return the
// values the characters hold now, and writes change those characters.
class CharacterInfoIds : public MapTest {};

// One read check; the name labels a failed expectation.
struct InfoCase {
  const char* name;
  int32_t id;
  int32_t expected;
};

TEST_F(CharacterInfoIds, ReadTheLiveFieldsOfEventsAndPartyMembers) {
  Game_Event& event = AddEvent(3, 7, 10);
  event.heightOffset = 5;
  event.extraBytes = {9, 0, 0};
  event.direction = DIR_LEFT;
  event.pixelOffsetX = 6;
  event.pixelOffsetY = 2;
  Place(gPlayer, 4, 12);
  gPlayer.direction = DIR_UP;
  gPlayer.followers[0].x = 2;
  gPlayer.followers[0].y = 13;
  gPlayer.followers[4].direction = DIR_RIGHT;
  // Event 3's block starts thirty IDs past the event base.
  const int32_t eventBase = VAR_ID_EVENT_INFO_BASE + 3 * 10;
  const int32_t partyBase = VAR_ID_PARTY_INFO_BASE;
  // Tile fields are cells halved: cell 7 reads as tile 3 and follower cell y 13 as tile 6. An
  // absent event (ID 4) reads 0, and a seventh party member past the followers reads -1.
  const InfoCase cases[] = {
      {"event_tile_x", eventBase + 0, 3},
      {"event_tile_y", eventBase + 1, 5},
      {"event_cell_x", eventBase + 2, 7},
      {"event_cell_y", eventBase + 3, 10},
      {"event_height", eventBase + 4, 5},
      {"event_shadow", eventBase + 5, 9},
      {"event_direction", eventBase + 6, 4},
      {"event_pixel_x", eventBase + 7, 6},
      {"event_pixel_y", eventBase + 8, 2},
      {"event_graphic_as_number", eventBase + 9, 0},
      {"missing_event", VAR_ID_EVENT_INFO_BASE + 40 + 2, 0},
      {"hero_cell_x", partyBase + 2, 4},
      {"hero_cell_y", partyBase + 3, 12},
      {"hero_direction", partyBase + 6, 8},
      {"first_follower_x", partyBase + 10 + 2, 2},
      {"first_follower_tile_y", partyBase + 10 + 1, 6},
      {"fifth_follower_direction", partyBase + 50 + 6, 6},
      {"beyond_the_followers", partyBase + 60 + 2, -1},
  };
  for (const InfoCase& c : cases) EXPECT_EQ(gVariables.GetNumber(c.id), c.expected) << c.name;

  // The graphic field also reads as a string, giving the name set here.
  event.SetGraphic("CharaChip/b.png");
  EXPECT_EQ(gVariables.GetString(eventBase + 9), "CharaChip/b.png");
  // Writes reach the characters.
  gVariables.SetNumber(eventBase + 0, 2);
  // Writing tile 2 puts the event on cell 4, twice the tile.
  EXPECT_EQ(event.x, 4);
  gPlayer.followers[0].eightDirectionSheet = 0;
  // With the eight-direction sheet off, written direction 3 lands as DIR_DOWN.
  gVariables.SetNumber(partyBase + 10 + 6, 3);
  EXPECT_EQ(gPlayer.followers[0].direction, DIR_DOWN);
}

// Whatever an event stores, a position stays within the cells a save keeps
// (2^24 either way), so that it reads back the same after a load; a
// position within them is stored as it is.
TEST_F(CharacterInfoIds, StoredPositionsAreHeldToTheCellsASaveKeeps) {
  // Bound on a stored cell in either direction.
  constexpr int32_t HELD = 1 << 24;
  AddEvent(3, 7, 10);
  const int32_t eventBase = VAR_ID_EVENT_INFO_BASE + 3 * 10;
  const int32_t heroBase = VAR_ID_PARTY_INFO_BASE;
  const int32_t followerBase = VAR_ID_PARTY_INFO_BASE + 10;
  const struct {
    const char* name;
    int32_t id;
    int32_t value;
    int32_t cellId;  // the cell field the value lands in
    int32_t cell;
  } cases[] = {
      {"event_cell_x_far_off_the_map", eventBase + 2, 1000000000, eventBase + 2, HELD},
      {"event_cell_y_smallest", eventBase + 3, INT32_MIN, eventBase + 3, -HELD},
      {"event_tile_x_largest", eventBase + 0, INT32_MAX, eventBase + 2, HELD},
      {"event_tile_x_smallest", eventBase + 0, INT32_MIN, eventBase + 2, -HELD},
      {"event_tile_y_one_past_the_cells", eventBase + 1, HELD / 2 + 1, eventBase + 3, HELD},
      {"hero_tile_x_at_the_last_cell", heroBase + 0, -HELD / 2, heroBase + 2, -HELD},
      {"hero_cell_y_at_the_last_cell", heroBase + 3, HELD, heroBase + 3, HELD},
      {"follower_cell_x_largest", followerBase + 2, INT32_MAX, followerBase + 2, HELD},
      {"follower_cell_y_on_the_map", followerBase + 3, 12, followerBase + 3, 12},
  };
  // A tile write lands doubled in the cell field and is then held: tile HELD / 2 + 1 gives cell
  // HELD + 2, held to HELD.
  for (const auto& c : cases) {
    gVariables.SetNumber(c.id, c.value);
    EXPECT_EQ(gVariables.GetNumber(c.cellId), c.cell) << c.name;
  }
}

}  // namespace
