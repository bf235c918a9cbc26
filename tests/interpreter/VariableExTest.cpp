// The variable operation+: character, map-position, game and picture queries
// read from the live map, party, sound and input, stored with each assignment.
#include "interpreter/InterpreterTestSupport.h"

#include "core/input/InputState.h"
#include "data/Game_BasicData.h"
#include "interpreter/AutoTileChips.h"
#include "map/Game_Event.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "platform/PlatformSound.h"
#include "presentation/Game_Pictures.h"
#include "presentation/SoundManager.h"
#include "support/RuntimeReset.h"
#include "tools/fixture/SoundWriter.h"

namespace {

constexpr int32_t KIND_CHARACTER = 1;
constexpr int32_t KIND_POSITION = 2;
constexpr int32_t KIND_OTHER = 3;
constexpr int32_t KIND_PICTURE = 4;
constexpr int32_t PLAYER = -2;
constexpr int32_t EVENT_ID = 5;

Game_EventCommand Query(int32_t dest, int32_t kind, int32_t a3, int32_t a4, int32_t field = 0, int32_t assign = 0,
                        int32_t extraFlags = 0) {
  return Line(124, {dest, extraFlags | (assign << 8) | (kind << 12) | (field << 16), a3, a4});
}

// A 10 x 8 map at 32-pixel chips with one event and a party of hero alone.
class VariableExWorld {
  const RestoreRuntimeState restore_;

 public:
  VariableExWorld() {
    ResetRuntimeState();
    gBasicData.settings[BASIC_SETTING_DATA_VERSION] = 310;
    gBasicData.textIsUtf8 = 1;
    gMap.mapId = 3;
    gMap.mapData.header.width = 10;
    gMap.mapData.header.height = 8;
    gMap.mapData.header.tileSetNumber = 4;
    gMap.mapData.RebuildLayers();
    gMap.tileFlags.assign(200, 0);
    gMap.tileTags.assign(200, 0);
    Game_Event event;
    event.id = EVENT_ID;
    event.x = 6;
    event.y = 4;
    event.drawX = 6 * 2 * 32;  // standing on its cell: quarter pixels
    event.drawY = 4 * 2 * 32;
    event.through = 0;
    event.graphicName = "e.png";
    event.activePage = 1;
    event.trigger = 3;
    event.pageCopy.options = {0, 7, 9};
    event.extraBytes = {4};
    gMap.events.push_back(event);
  }

  // The first System DB numbers of the sounds played by file name.
  int32_t fileSoundFirstSlot[2] = {};

  // Runs lines as common event 0 and reads normal variables 0 to count - 1.
  std::vector<int32_t> Run(const Commands& lines, int32_t count) {
    InterpreterWorld world({lines});
    for (int32_t kind = 0; kind < 2; ++kind) gSceneState.fileSounds.firstSlot[kind] = fileSoundFirstSlot[kind];
    world.Run(0);
    std::vector<int32_t> values;
    for (int32_t i = 0; i < count; ++i) values.push_back(world.Number(VARIABLE + i));
    return values;
  }
};

}  // namespace

TEST(VariableEx, CharacterFieldsReadThePartyAndMapEvents) {
  VariableExWorld world;
  gPlayer.x = -2;
  gPlayer.y = 5;
  gPlayer.direction = 4;
  gPlayer.heightOffset = 3;
  struct Case {
    int32_t reference, field, expected;
  };
  const Case cases[] = {
      {PLAYER, 0, 9},   // cell -2: tile -1 wraps to W - 1
      {PLAYER, 1, 2},   // cell 5: tile 2
      {PLAYER, 2, 18},  // (2W + x) mod 2W
      {PLAYER, 3, 5},
      {PLAYER, 4, 3},
      {PLAYER, 5, 4},
      {PLAYER, 10, CHARACTER_ID_PLAYER},
      {PLAYER, 12, 0},  // the party has no page
      {PLAYER, 13, 0},
      {PLAYER, 14, 0},
      {PLAYER, 23, 0},  // past the fields
      {EVENT_ID, 0, 3},
      {EVENT_ID, 1, 2},
      {EVENT_ID, 8, 4},  // shadow byte
      {EVENT_ID, 10, EVENT_ID},
      {EVENT_ID, 12, 2},  // active page 1
      {EVENT_ID, 13, 3},  // its trigger
      {EVENT_ID, 14, 7},  // touch ranges from the page's bytes
      {EVENT_ID, 15, 9},
      {EVENT_ID, 17, 0},  // standing still
      {EVENT_ID, 21, 0},  // no sprite yet
      {99, 0, -1},        // no such event
  };
  Commands lines;
  for (size_t i = 0; i < std::size(cases); ++i) {
    lines.push_back(Query(VARIABLE + static_cast<int32_t>(i), KIND_CHARACTER, cases[i].reference, cases[i].field));
  }
  gPlayer.x = -2;
  const std::vector<int32_t> values = world.Run(lines, static_cast<int32_t>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(values[i], cases[i].expected) << "reference " << cases[i].reference << " field " << cases[i].field;
  }
  // An event away from its cell is moving.
  gMap.events[0].drawX += 8;
  EXPECT_EQ(world.Run({Query(VARIABLE, KIND_CHARACTER, EVENT_ID, 17)}, 1)[0], 1);
  // Cell -1 is tile 0: the half is cut toward zero.
  gPlayer.x = -1;
  EXPECT_EQ(world.Run({Query(VARIABLE, KIND_CHARACTER, PLAYER, 0)}, 1)[0], 0);
  // A page-less event reads page 0, and trigger -1 from data version 230 on.
  gMap.events[0].activePage = -1;
  EXPECT_EQ(world.Run({Query(VARIABLE, KIND_CHARACTER, EVENT_ID, 12), Query(VARIABLE + 1, KIND_CHARACTER, EVENT_ID, 13),
                       Query(VARIABLE + 2, KIND_CHARACTER, EVENT_ID, 14)},
                      3),
            (std::vector<int32_t>{0, -1, 0}));
}

TEST(VariableEx, PositionFieldsReadTilesEventsAndFlags) {
  VariableExWorld world;
  gMap.mapData.SetTile(0, 2, 1, 8);                   // ordinary chip 8: flag index 40
  gMap.mapData.SetTile(1, 2, 1, 3 * MAP_TILE_EMPTY);  // auto-tile 2
  gMap.tileFlags[40] = 0x40 | 0x100 | 0x10;           // bush, row priority, above characters
  gMap.tileTags[40] = 6;
  gMap.tileTags[2] = 0;
  struct Case {
    int32_t x, y, field, cells, expected;
  };
  const Case cases[] = {
      {2, 1, 5, 0, 40},  // layer 0 chip
      {2, 1, 6, 0, 2},   // layer 1: auto-tile 2
      {2, 1, 7, 0, 0},   // layer 2 empty
      {2, 1, 4, 0, 2},   // topmost non-empty
      {2, 1, 8, 0, 6},   // tag of layer 0
      {2, 1, 17, 0, 0x8 | 0x2 | 0x1},
      {2, 1, 19, 0, 0},
      {3, 2, 1, 0, EVENT_ID},  // the event stands on cell (6, 4)
      {6, 4, 1, 1, EVENT_ID},
      {7, 4, 1, 1, -1},
      {3, 2, 3, 0, 1},  // blocked by the event
      {0, 0, 3, 0, 0},
      {2, 1, 11, 0, -1},  // auto-tile details need the tile renderer
      {2, 1, 20, 0, 0},   // past the fields
  };
  Commands lines;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    lines.push_back(Query(VARIABLE + static_cast<int32_t>(i), KIND_POSITION, c.x, c.y, c.field, 0, c.cells ? 0x20 : 0));
  }
  const std::vector<int32_t> values = world.Run(lines, static_cast<int32_t>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(values[i], cases[i].expected) << "(" << cases[i].x << ", " << cases[i].y << ") field " << cases[i].field;
  }
}

TEST(VariableEx, OlderDataShiftsChipNumbers) {
  VariableExWorld world;
  gBasicData.settings[BASIC_SETTING_DATA_VERSION] = 229;
  EXPECT_EQ(ShiftAutoTileChip(40, -1), 24);
  EXPECT_EQ(ShiftAutoTileChip(20, -1), -1);
  EXPECT_EQ(ShiftAutoTileChip(15, -1), 15);
  EXPECT_EQ(ShiftAutoTileChip(24, 1), 40);
  gBasicData.settings[BASIC_SETTING_DATA_VERSION] = 230;
  EXPECT_EQ(ShiftAutoTileChip(40, -1), 40);
}

TEST(VariableEx, OtherFieldsReadTheGameSoundAndInput) {
  VariableExWorld world;
  gSystem.currentBgmNumber = 3;
  gSystem.currentBgsNumber = 12;
  world.fileSoundFirstSlot[0] = 10;
  world.fileSoundFirstSlot[1] = 10;
  gBasicData.options[BASIC_OPTION_CHARSET] = 2;
  const std::pair<int32_t, int32_t> cases[] = {
      {0, 3},                                   // the map
      {1, 3},                                   // music by number
      {2, -1},                                  // background sound played by file name
      {3, 0},                                   // nothing plays: positions and lengths 0
      {4, 0},   {5, 0},    {6, 0},   {7, 2},    // left button went down
      {8, 1},                                   // right button held
      {9, 0},   {10, -1},                       // wheel
      {11, 4},  {12, -3},  {14, -1},            // a common event runs the line
      {15, 10}, {16, 8},   {17, 0},  {18, -1},  // the main interpreter is idle
      {19, -1}, {20, 100}, {21, 60}, {24, 6},  {25, 4}, {26, 1}, {27, 0},
  };
  gInputState.mouseLeftPressed = 1;
  gInputState.mouseRightHeld = 1;
  gInputState.mouseWheel = -1;
  gInputState.mouseMoveX = 4;
  gInputState.mouseMoveY = -3;
  gInputState.mouseX = 100;
  gInputState.mouseY = 60;
  Commands lines;
  for (size_t i = 0; i < std::size(cases); ++i) {
    lines.push_back(Query(VARIABLE + static_cast<int32_t>(i), KIND_OTHER, cases[i].first, 0));
  }
  const std::vector<int32_t> values = world.Run(lines, static_cast<int32_t>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(values[i], cases[i].second) << "field " << cases[i].first;
}

TEST(VariableEx, SoundLengthsAndPositionsOfTheCurrentMusic) {
  VariableExWorld world;
  // 1.5 s of music and 0.25 s of background sound, neither playing yet.
  const std::vector<uint8_t> music = fixture::MakeWav(fixture::SineSignal(440, 1.5, 0.2));
  const std::vector<uint8_t> rain = fixture::MakeWav(fixture::SineSignal(220, 0.25, 0.2));
  const int32_t musicHandle = PlatformLoadSound(music.data(), music.size());
  const int32_t rainHandle = PlatformLoadSound(rain.data(), rain.size());
  ASSERT_GT(musicHandle, 0);
  ASSERT_GT(rainHandle, 0);
  gSoundManager.SetHandleOfNumber(SOUND_KIND_BGM, 2, musicHandle);
  gSoundManager.SetHandleOfNumber(SOUND_KIND_BGS, 4, rainHandle);
  gSystem.currentBgmNumber = 2;
  gSystem.currentBgsNumber = 4;
  world.fileSoundFirstSlot[0] = world.fileSoundFirstSlot[1] = 10;
  const Commands lines{Query(VARIABLE, KIND_OTHER, 5, 0), Query(VARIABLE + 1, KIND_OTHER, 6, 0),
                       Query(VARIABLE + 2, KIND_OTHER, 3, 0), Query(VARIABLE + 3, KIND_OTHER, 4, 0)};
  EXPECT_EQ(world.Run(lines, 4), (std::vector<int32_t>{1500, 250, 0, 0}));
  gSoundManager.SetHandleOfNumber(SOUND_KIND_BGM, 2, 0);
  gSoundManager.SetHandleOfNumber(SOUND_KIND_BGS, 4, 0);
  PlatformDeleteSound(musicHandle);
  PlatformDeleteSound(rainHandle);
}

TEST(VariableEx, PictureFieldsReadTheShownPicture) {
  VariableExWorld world;
  Game_Picture picture;
  picture.saved.number = 7;
  picture.saved.x.target = picture.saved.x.start = 120;
  picture.saved.y.target = picture.saved.y.start = 45;
  picture.saved.opacity.target = picture.saved.opacity.start = 200;
  gPictures.pictures.push_back(picture);
  gPictures.RebuildIndex();
  // The picture number is read as a value: a variable may hold it.
  const Commands lines{SetLiteral(VARIABLE + 9, 7), Query(VARIABLE, KIND_PICTURE, VARIABLE + 9, 0),
                       Query(VARIABLE + 1, KIND_PICTURE, 7, 1), Query(VARIABLE + 2, KIND_PICTURE, 7, 5),
                       Query(VARIABLE + 3, KIND_PICTURE, 8, 0)};
  EXPECT_EQ(world.Run(lines, 4), (std::vector<int32_t>{120, 45, 200, -1}));
}

TEST(VariableEx, MouseFindsTheEventOnTheLowerHalfOfItsTile) {
  VariableExWorld world;
  Game_Event& event = gMap.events[0];
  event.drawX = 4 * 64;
  event.drawY = 4 * 96;
  gInputState.mouseX = 70;
  gInputState.mouseY = 96 + 10;  // upper half of the 32-pixel tile
  EXPECT_EQ(world.Run({Query(VARIABLE, KIND_OTHER, 13, 0)}, 1)[0], -1);
  gInputState.mouseY = 96 + 16;  // lower half
  EXPECT_EQ(world.Run({Query(VARIABLE, KIND_OTHER, 13, 0)}, 1)[0], EVENT_ID);
  gInputState.mouseX = 64 + 32;  // the next column
  EXPECT_EQ(world.Run({Query(VARIABLE, KIND_OTHER, 13, 0)}, 1)[0], -1);
  gInputState.mouseX = 70;
  event.tallCollision = 1;
  gInputState.mouseY = 96 + 2;
  EXPECT_EQ(world.Run({Query(VARIABLE, KIND_OTHER, 13, 0)}, 1)[0], EVENT_ID);
}

TEST(VariableEx, AssignmentsLimitsAndIndirectDestinations) {
  VariableExWorld world;
  // Field 15 reads the map width, 10.
  const Commands lines{
      SetLiteral(VARIABLE, 7),
      Query(VARIABLE, KIND_OTHER, 15, 0, 0, 1),  // 7 + 10
      SetLiteral(VARIABLE + 1, 25),
      Query(VARIABLE + 1, KIND_OTHER, 27, 0, 0, 4),  // ÷ 0 divides by 1
      SetLiteral(VARIABLE + 2, 25),
      Query(VARIABLE + 2, KIND_OTHER, 15, 0, 0, 5),  // 25 mod 10
      SetLiteral(VARIABLE + 3, 3),
      Query(VARIABLE + 3, KIND_OTHER, 15, 0, 0, 6),  // max
      SetLiteral(VARIABLE + 4, 3),
      Query(VARIABLE + 4, KIND_OTHER, 15, 0, 0, 7),  // min
      SetLiteral(VARIABLE + 5, 2000000000),
      Query(VARIABLE + 5, KIND_OTHER, 15, 0, 0, 3),  // limited
      SetLiteral(VARIABLE + 6, 2000000000),
      Query(VARIABLE + 6, KIND_OTHER, 15, 0, 0, 3, 0x1),
      Query(VARIABLE + 7, KIND_CHARACTER, 99, 0, 0, 8),  // |-1|
      SetLiteral(VARIABLE + 8, 5),
      Query(VARIABLE + 8, KIND_OTHER, 15, 0, 0, 9),  // stores nothing
      SetLiteral(VARIABLE + 9, 10),
      Query(VARIABLE + 9, KIND_OTHER, 15, 0, 0, 1, 0x10),  // into normal variable 10
      SetLiteral(VARIABLE + 11, 5),
      Query(VARIABLE + 11, 7, 0, 0),  // no such kind
  };
  EXPECT_EQ(world.Run(lines, 12), (std::vector<int32_t>{17, 25, 5, 10, 3, 2000000000, 999999, 1, 5, 10, 10, 5}));
}

TEST(VariableEx, PositionOutsideTheMapIsReportedOnceInTestPlay) {
  VariableExWorld world;
  const Commands lines{Query(VARIABLE, KIND_POSITION, 12, 0, 1), Query(VARIABLE + 1, KIND_POSITION, -1, 3, 1),
                       Query(VARIABLE + 2, KIND_POSITION, 1, 1, 1)};
  InterpreterWorld run({lines});
  gTestPlay = 1;
  run.Run(0);
  const std::vector<ReportedError> reports = TakeRecordedErrors();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].detail.find("12"), std::string::npos);
  EXPECT_EQ(run.Number(VARIABLE), -1);  // the query still answers
}

TEST(VariableEx, APositionQueryInHalfCellsOnAHugeMapAnswers) {
  // A width no map file gives any more, set by hand: the half-cell limit the
  // outside check compares with is held at the int32 range's end.
  VariableExWorld world;
  gMap.mapData.header.width = 1 << 30;
  gMap.mapData.header.height = 0;
  const int32_t inHalfCells = 0x20;
  EXPECT_EQ(world.Run({Query(VARIABLE, KIND_POSITION, 5, -1, 1, 0, inHalfCells)}, 1), std::vector<int32_t>{-1});
}
