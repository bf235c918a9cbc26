// The game-system record: defaults that follow the screen and its save
// section (documented size, offsets, byte-exact round trip, older versions,
// damage).
#include <algorithm>
#include <bit>
#include <cstring>

#include "core/GameSettings.h"
#include "data/Game_BasicData.h"
#include "data/Game_SystemSave.h"
#include "data/SaveStream.h"
#include "data/databases/DatabaseTestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The int16 counterpart of Int32At from the support header, used here for the two-byte count at
// offset 80.
int16_t Int16At(const Bytes& bytes, size_t offset) {
  int16_t value = 0;
  std::memcpy(&value, bytes.data() + offset, 2);
  return value;
}

// The record's save section: measured first, then written.
Bytes SaveSystemSection(const Game_System& system) {
  // SaveSection from the support header cannot be used because it calls record.SaveState, while
  // this record is saved by the free function SaveSystemState. The two passes are the same.
  SaveStream stream;
  stream.StartMeasuring();
  SaveSystemState(system, stream);
  stream.StartWriting(stream.Position());
  SaveSystemState(system, stream);
  EXPECT_FALSE(stream.HasOverrun());
  return stream.TakeBuffer();
}

class GameSystem : public DatabaseTest {
 protected:
  // Reads through the member stream_, so a test can check Position, End and HasOverrun after the
  // load. Versions 96 and 99 select the older layouts.
  bool Load(Game_System& system, const Bytes& bytes, int16_t version = SAVE_FORMAT_VERSION) {
    stream_.StartReading(bytes, 0, version);
    return LoadSystemState(system, stream_);
  }

  SaveStream stream_;
};

// 1280 at scale 2 gives the same sizes as 640 at scale 1, and 1278 at scale 2 the same as 639 at
// scale 1. So the threshold at 640 applies to the width divided by the scale.
TEST_F(GameSystem, ScreenDefaultsFollowTheLogicalWidth) {
  const struct {
    int32_t width, scale;
    int32_t fontSize, rubySize;
  } cases[] = {{639, 1, 12, 5}, {640, 1, 22, 10}, {800, 1, 28, 10}, {1280, 2, 22, 10}, {1278, 2, 12, 5}};
  for (const auto& c : cases) {
    gScreenWidth = c.width;
    gScreenScale = c.scale;
    const Game_System system;
    EXPECT_EQ(system.defaultFontSize, c.fontSize) << c.width << "/" << c.scale;
    EXPECT_EQ(system.rubyFontSize, c.rubySize) << c.width << "/" << c.scale;
  }
}

// With a 16-pixel chip, fractional cursor positions are truncated (68.8 to 68, 75.2 to 75). Data
// version 230 gives choice spacings of 7 while 229 gives -999, and a FrameSkip setting of 9 still
// yields level 2.
TEST_F(GameSystem, DefaultsFromChipSizeSettingsAndDataVersion) {
  gChipSize = 16;
  gScreenScale = 2;
  gGameSettings.FrameSkip = 2;
  gBasicData.settings[BASIC_SETTING_DATA_VERSION] = 230;
  const Game_System system;
  EXPECT_EQ(system.messageCursorX, 160);
  EXPECT_EQ(system.messageCursorY, 68);  // 4.3 x 16 = 68.8
  EXPECT_EQ(system.textInputX, 75);      // 4.7 x 16 = 75.2
  EXPECT_EQ(system.textInputY, 200);
  EXPECT_EQ(system.frameSkipLevel, 2);
  EXPECT_EQ(system.GetFrameFactor(), 0.25f);
  EXPECT_EQ(system.choiceSpacingA, 7);
  EXPECT_EQ(system.choiceSpacingB, 7);
  EXPECT_EQ(system.followerShadowNumbers, std::vector<int32_t>(5, -1));
  EXPECT_EQ(system.fontFaceNames, std::vector<std::string>(5));
  EXPECT_EQ(system.keyConfig.keyboardCodes[0], 144);
  EXPECT_EQ(system.keyConfig.padMasks[2], 64);

  gGameSettings.FrameSkip = 9;
  gBasicData.settings[BASIC_SETTING_DATA_VERSION] = 229;
  const Game_System older;
  EXPECT_EQ(older.choiceSpacingA, -999);
  EXPECT_EQ(older.frameSkipLevel, 2);
}

// A record whose saved fields all differ from their defaults.
Game_System ChangedRecord() {
  // set32 hands out 1000, 1001 and so on in list order, so every listed field holds a distinct
  // value. If any two fields swapped places in the section, they would load differently.
  Game_System system;
  int32_t next = 1000;
  auto set32 = [&next](std::initializer_list<int32_t*> fields) {
    for (int32_t* field : fields) *field = next++;
  };
  system.reservedByte1 = 7;
  system.reservedByte2 = 8;
  set32({&system.playTimeSeconds,
         &system.reservedInt,
         &system.messageAtLineNumber,
         &system.messageWindowX,
         &system.messageWindowY,
         &system.choiceWindowX,
         &system.choiceWindowY,
         &system.choiceDecideSe,
         &system.choiceCursorSe,
         &system.choiceCancelSe,
         &system.nextChoiceCursor,
         &system.defaultFontSize,
         &system.distantViewNumber,
         &system.distantViewScrollX,
         &system.distantViewScrollY,
         &system.fogNumber,
         &system.fogScrollX,
         &system.fogScrollY,
         &system.fogBlendMode,
         &system.fogOpacity,
         &system.keyRepeatDelay,
         &system.keyRepeatInterval,
         &system.messageTextSpeed,
         &system.stringPictureTextSpeed,
         &system.messageTextFlag,
         &system.scrollLocked,
         &system.textShadowOffset,
         &system.windowMouseControl,
         &system.transitionNumber,
         &system.transitionFrames,
         &system.choiceCursorBlend,
         &system.distantViewParallax,
         &system.fogParallax,
         &system.confirmRepeatInKeyWait,
         &system.cancelRepeatInKeyWait,
         &system.frameCounter,
         &system.bgmVolumePercent,
         &system.bgsVolumePercent,
         &system.seVolumePercent,
         &system.bgmVolume,
         &system.bgmTempo,
         &system.bgmLoopValue,
         &system.bgsVolume,
         &system.bgsTempo,
         &system.bgsLoopValue,
         &system.characterDrawValue,
         &system.textInputFontKind,
         &system.routeOverlap,
         &system.rubyFontSize,
         &system.bigChipMode,
         &system.pictureDrawModeDefault,
         &system.fontThickness,
         &system.mapFloatDrawing,
         &system.noTileLayersInSave,
         &system.diagonalPercentX,
         &system.diagonalPercentY,
         &system.cameraOffsetX,
         &system.cameraOffsetY,
         &system.extendedView,
         &system.filtersActive,
         &system.filter1.mode,
         &system.filter2.mode,
         &system.blur1.target[0],
         &system.blur1.start[0],
         &system.filter1.left,
         &system.filter1.total,
         &system.blur1.left,
         &system.blur1.total,
         &system.blur2.target[0],
         &system.blur2.start[0],
         &system.filter2.left,
         &system.filter2.total,
         &system.blur2.left,
         &system.blur2.total,
         &system.mapUsesMask,
         &system.choiceSpacingA,
         &system.choiceSpacingB});
  // Within the limits a load holds them to.
  system.choiceCursorBlend = 2;
  // Without these resets, the modes set32 gave (above 1000) would load as 1, and the byte-exact
  // round trip would fail.
  system.filter1.mode = 1;
  system.filter2.mode = 0;
  for (int32_t* values : {system.filter1.target.data(), system.filter1.start.data(), system.filter2.target.data(),
                          system.filter2.start.data()}) {
    for (int i = 0; i < 3; ++i) values[i] = next++;
  }
  system.currentBgmNumber = 2;
  system.currentBgsNumber = 3;
  for (int16_t* tone :
       {system.toneCurrent.data(), system.tone.target.data(), system.tone.start.data(), system.flashColor}) {
    // Tones and the flash colour are int16, so they take negated counter values, which stay
    // distinct from each other.
    for (int i = 0; i < 3; ++i) tone[i] = static_cast<int16_t>(-(next++));
  }
  system.tone.left = 11;
  system.tone.total = 12;
  system.flashCounter = 13;
  system.flashTotal = 14;
  system.moveDuringEvents = 1;
  system.playerShadowNumber = 300;
  system.messageCursorX = 21;
  system.messageCursorY = 22;
  system.textInputX = 23;
  system.textInputY = 24;
  // Both options are flipped from the fresh record's 1 and 0, which FreshRecordSection reads at
  // bytes 161 and 182.
  system.choiceWindowOption = 0;
  system.transitionOption = 1;
  // Six graphics, including a UTF-8 name and an empty one, and five follower shadows that include
  // 255 and negative values.
  system.savedPartyGraphics = {"Hero.png", "勇者.png", "", "a", "b", "c"};
  system.followerShadowNumbers = {1, -1, -2, 255, 4};
  // Keyboard codes 101 to 103 and pad masks 128, 256 and 512; SectionOrderOfKeysAndTexts looks for
  // them interleaved by slot.
  system.keyConfig = {{101, 102, 103}, {128, 256, 512}};
  system.followerSpacing = 5;
  // Holds a compiled sequence, 0x01 then 0x03, which must survive the round trip unchanged.
  system.messagePrefixText =
      "pre\x01\x03"
      "x";
  system.messageSuffixText = "suf";
  system.bgmFileName = "BGM/theme.ogg";
  system.bgsFileName = "BGS/rain.ogg";
  system.systemTextA = "a.png\n1\n2\n3";
  system.systemTextB = "b.png";
  system.reservedTextC = "C";
  system.reservedTextD = "D";
  system.reservedTextE = "E";
  system.mouseCursorShown = 0;
  system.followersFollow = 0;
  system.padHatGivesDirections = 0;
  system.padStickGivesDirections = 0;
  system.messageLanguage = 0;
  system.systemTextLong = "Caption";
  // Six face names against the fresh record's five, so the round trip shows that the saved count
  // is the one used.
  system.fontFaceNames = {"MS Gothic", "", "x", "y", "z", "sixth"};
  return system;
}

// The parts add up to 542 bytes. An empty text16 takes 3 bytes (its 2-byte length and a
// terminator) and an empty text32 takes 5. Offset 183 is where the variable-length part starts.
TEST_F(GameSystem, FreshRecordSection) {
  const Game_System fresh;
  const Bytes bytes = SaveSystemSection(fresh);
  // 183 fixed bytes; party graphics 4; follower shadows 4 + 5 x 4; 5 x 4;
  // key configuration 24; spacing 2; two empty text16 6; 16; bgm text 3 + 12;
  // bgs text 3 + 12; two texts 6; 2; three texts 9; 13 x 4; 2; 16; 48; 48; 16;
  // the caption text32 5; five face names 4 + 5 x 5.
  EXPECT_EQ(bytes.size(),
            183u + 4 + 24 + 20 + 24 + 2 + 6 + 16 + 15 + 15 + 6 + 2 + 9 + 52 + 2 + 16 + 48 + 48 + 16 + 5 + 29);
  // Offset 10 holds the BGM number, -1 when no music is playing, and offset 18 holds the frame
  // factor's float bits.
  EXPECT_EQ(Int32At(bytes, 10), -1);
  EXPECT_EQ(Int32At(bytes, 18), std::bit_cast<int32_t>(fresh.frameFactor));
  EXPECT_EQ(Int32At(bytes, 30), -1);        // messageWindowX
  EXPECT_EQ(Int16At(bytes, 80), -1);        // the tone's count
  EXPECT_EQ(Int32At(bytes, 126), 255);      // fogOpacity
  EXPECT_EQ(Int32At(bytes, 133), 16);       // keyRepeatDelay
  EXPECT_EQ(Int32At(bytes, 153), 1000000);  // stringPictureTextSpeed
  EXPECT_EQ(bytes[161], 1);                 // choiceWindowOption
  EXPECT_EQ(Int32At(bytes, 178), 20);       // transitionFrames
  EXPECT_EQ(bytes[182], 0);                 // transitionOption
  EXPECT_EQ(Int32At(bytes, 183), 0);        // no party graphics
  EXPECT_EQ(Int32At(bytes, 187), 5);        // five follower shadows
}

TEST_F(GameSystem, RoundTripIsByteExact) {
  Game_System written = ChangedRecord();
  written.systemTextLong = std::string(70000, 'L');  // beyond a 16-bit length
  const Bytes saved = SaveSystemSection(written);
  Game_System loaded;
  // The loaded record starts with a frame factor and level unlike the written ones, and the load
  // leaves them as they are. They are copied over afterwards only so the re-save can be compared
  // byte for byte.
  loaded.SetFrameFactor(0.5f);
  loaded.frameSkipLevel = 1;
  ASSERT_TRUE(Load(loaded, saved));
  EXPECT_EQ(stream_.Position(), stream_.End());
  // The running game keeps its own frame factor and level.
  EXPECT_EQ(loaded.GetFrameFactor(), 0.5f);
  EXPECT_EQ(loaded.frameSkipLevel, 1);
  loaded.SetFrameFactor(written.frameFactor);
  loaded.frameSkipLevel = written.frameSkipLevel;
  EXPECT_EQ(SaveSystemSection(loaded), saved);
  EXPECT_EQ(loaded.savedPartyGraphics[1], "勇者.png");
  EXPECT_EQ(loaded.keyConfig.padMasks[1], 256);
  EXPECT_EQ(loaded.systemTextLong.size(), 70000u);
  EXPECT_EQ(loaded.fontFaceNames.size(), 6u);
}

// The places where the save order differs from the declaration order.
TEST_F(GameSystem, SectionOrderOfKeysAndTexts) {
  // In the key run, 256 and 512 appear little-endian as 0,1,0,0 and 0,2,0,0. Each spare text is a
  // length of 2, covering one letter and its terminator.
  const Bytes bytes = SaveSystemSection(ChangedRecord());
  const auto contains = [&bytes](const Bytes& run) {
    return std::search(bytes.begin(), bytes.end(), run.begin(), run.end()) != bytes.end();
  };
  // Key configuration by slot: keyboard 0, pad 0, keyboard 1, pad 1, ...
  EXPECT_TRUE(contains({101, 0, 0, 0, 128, 0, 0, 0, 102, 0, 0, 0, 0, 1, 0, 0, 103, 0, 0, 0, 0, 2, 0, 0}));
  // The three spare texts as C, E, D.
  EXPECT_TRUE(contains({2, 0, 'C', 0, 2, 0, 'E', 0, 2, 0, 'D', 0}));
  // Filter values: targets, blur target and counters of both stages, then the starts and totals.
  Game_System system;
  system.filter1.target[0] = 0x11;
  system.blur1.target[0] = 0x12;
  system.filter1.left = 0x13;
  system.blur1.left = 0x14;
  system.filter2.target[2] = 0x15;
  system.filter1.start[0] = 0x21;
  system.blur2.total = 0x22;
  const Bytes filters = SaveSystemSection(system);
  // Counting back from the end past the five face names (29), the caption (5), a 16-byte block and
  // two 48-byte blocks reaches the first filter value. Each stage's 48 bytes hold three filter
  // values, the blur value, then the filter's and the blur's counters. So filter2.target[2] lands
  // at 24 + 8 = 32, and blur2.total at 48 + 44 = 92.
  const size_t first = filters.size() - 29 - 5 - 16 - 96;
  EXPECT_EQ(Int32At(filters, first), 0x11);
  EXPECT_EQ(Int32At(filters, first + 12), 0x12);
  EXPECT_EQ(Int32At(filters, first + 16), 0x13);
  EXPECT_EQ(Int32At(filters, first + 20), 0x14);
  EXPECT_EQ(Int32At(filters, first + 32), 0x15);
  EXPECT_EQ(Int32At(filters, first + 48), 0x21);
  EXPECT_EQ(Int32At(filters, first + 92), 0x22);
}

TEST_F(GameSystem, MusicPlayedByFileNameIsSavedAsMinusThree) {
  // BGM type with 4 data of its own and the 10 file slots: data 4 and up.
  AddType(gSystemDatabase, "Maps", {2000}, 1);
  AddType(gSystemDatabase, "BGM", {2000}, 14);
  AddType(gSystemDatabase, "BGS", {2000}, 10);
  // BGM 3 is saved as it is, while 4 and 13, the first and last file slots, become -3, and -1
  // stays -1. BGS 0 is also saved as -3.
  const struct {
    int32_t bgm, bgs;
    int32_t savedBgm, savedBgs;
  } cases[] = {{3, 0, 3, -3}, {4, -1, -3, -1}, {13, -1, -3, -1}, {-1, -1, -1, -1}};
  for (const auto& c : cases) {
    Game_System system;
    system.currentBgmNumber = c.bgm;
    system.currentBgsNumber = c.bgs;
    const Bytes bytes = SaveSystemSection(system);
    EXPECT_EQ(Int32At(bytes, 10), c.savedBgm) << c.bgm;
    EXPECT_EQ(Int32At(bytes, 14), c.savedBgs) << c.bgs;
  }
}

TEST_F(GameSystem, OlderVersionsHoldFewerFields) {
  // Version 99: no transition fields, lists or key configuration; version 96
  // and older carry four bytes before scrollLocked.
  const Bytes saved = SaveSystemSection(ChangedRecord());
  for (const int16_t version : {96, 99}) {
    SCOPED_TRACE(version);
    // The older section is the first 162 bytes of the current one, up to choiceWindowOption,
    // followed by the fields the older version kept. Its end must be exactly where the loader
    // stops.
    Bytes old(saved.begin(), saved.begin() + 162);
    // Four bytes of 9 that only a version 96 load expects and skips, so scrollLocked still reads
    // 0x55.
    if (version <= 96) old.insert(old.end(), {9, 9, 9, 9});
    const Bytes scroll = {0x55, 0, 0, 0};
    old.insert(old.end(), scroll.begin(), scroll.end());
    // Versions 98 and up add two int32 values. The first, 1, becomes textShadowOffset, so version
    // 96 leaves that field at 0.
    if (version >= 98) old.insert(old.end(), {1, 0, 0, 0, 2, 0, 0, 0});
    Game_System loaded;
    ASSERT_TRUE(Load(loaded, old, version));
    EXPECT_EQ(stream_.Position(), stream_.End());
    EXPECT_EQ(loaded.scrollLocked, 0x55);
    // choiceWindowOption comes from byte 161, copied from ChangedRecord's 0. The fields after it
    // keep their defaults, such as transitionFrames 20 and keyboard code 144.
    EXPECT_EQ(loaded.choiceWindowOption, 0);
    EXPECT_EQ(loaded.transitionFrames, 20);
    EXPECT_EQ(loaded.followerShadowNumbers, std::vector<int32_t>(5, -1));
    EXPECT_EQ(loaded.keyConfig.keyboardCodes[0], 144);
    EXPECT_EQ(loaded.textShadowOffset, version >= 98 ? 1 : 0);
  }
}

// A stored list overwrites the live entries it covers and adds any beyond them. One stored graphic
// replaces only "a", and seven stored shadows grow five entries to seven.
TEST_F(GameSystem, StoredListsOnlyGrowTheLiveOnes) {
  Game_System written;
  written.savedPartyGraphics = {"one"};
  written.followerShadowNumbers = {7, 8, 9, 10, 11, 12, 13};
  Game_System loaded;
  loaded.savedPartyGraphics = {"a", "b", "c"};
  ASSERT_TRUE(Load(loaded, SaveSystemSection(written)));
  EXPECT_EQ(loaded.savedPartyGraphics, (std::vector<std::string>{"one", "b", "c"}));
  EXPECT_EQ(loaded.followerShadowNumbers.size(), 7u);
}

// Only a load into gSystem changes gMessageLanguage, here to English from the saved 5. A load into
// any other record just keeps the value in its field.
TEST_F(GameSystem, OnlyTheLiveRecordSetsTheLanguageAndCursor) {
  Game_System written = ChangedRecord();
  written.messageLanguage = 5;
  written.mouseCursorShown = 1;
  const Bytes saved = SaveSystemSection(written);
  gMessageLanguage = MESSAGE_LANGUAGE_JAPANESE;
  Game_System snapshot;
  ASSERT_TRUE(Load(snapshot, saved));
  EXPECT_EQ(snapshot.messageLanguage, 5);
  EXPECT_EQ(gMessageLanguage, MESSAGE_LANGUAGE_JAPANESE);

  ASSERT_TRUE(Load(gSystem, saved));
  EXPECT_EQ(gMessageLanguage, MESSAGE_LANGUAGE_ENGLISH);
}

// A save may hold any count: a screen change is held at load to what its
// command and the frames make, a count within its total (once a flash at
// 32767 of -1 frames left the screen black for minutes).
TEST_F(GameSystem, SavedScreenChangesAreHeldToWhatTheProgramMakes) {
  // Flash and colour changes run out at -1 and are held there, while filters and blurs are held at
  // 0 at the low end. A count above its total drops to the total, and a filter mode is held within
  // 0 to 1.
  const struct {
    const char* name;
    void (*save)(Game_System&);
    bool (*held)(const Game_System&);
  } cases[] = {
      {"flash past a negative total", [](Game_System& s) { s.flashCounter = INT16_MAX, s.flashTotal = -1; },
       [](const Game_System& s) { return s.flashCounter == -1 && s.flashTotal == -1; }},
      {"flash past its total", [](Game_System& s) { s.flashCounter = 20, s.flashTotal = 10; },
       [](const Game_System& s) { return s.flashCounter == 10 && s.flashTotal == 10; }},
      {"flash run out", [](Game_System& s) { s.flashCounter = -1, s.flashTotal = 10; },
       [](const Game_System& s) { return s.flashCounter == -1; }},
      {"colour change past its total", [](Game_System& s) { s.tone.left = 500, s.tone.total = 1; },
       [](const Game_System& s) { return s.tone.left == 1 && s.tone.total == 1; }},
      {"colour change below its end", [](Game_System& s) { s.tone.left = -5, s.tone.total = 3; },
       [](const Game_System& s) { return s.tone.left == -1; }},
      {"colour change with no total", [](Game_System& s) { s.tone.left = 9, s.tone.total = -1; },
       [](const Game_System& s) { return s.tone.left == -1 && s.tone.total == -1; }},
      {"filter past its total", [](Game_System& s) { s.filter1.left = INT32_MAX, s.filter1.total = 10; },
       [](const Game_System& s) { return s.filter1.left == 10; }},
      {"blur below 0", [](Game_System& s) { s.blur2.left = -7, s.blur2.total = 5; },
       [](const Game_System& s) { return s.blur2.left == 0; }},
      {"a change of fewer frames than none, which shows its end at once",
       [](Game_System& s) { s.filter2.left = s.filter2.total = -4; },
       [](const Game_System& s) { return s.filter2.left == 0; }},
      {"a colour stage's mode past the command's", [](Game_System& s) { s.filter1.mode = INT32_MAX; },
       [](const Game_System& s) { return s.filter1.mode == 1; }},
      {"a colour stage's mode below the command's", [](Game_System& s) { s.filter2.mode = -1; },
       [](const Game_System& s) { return s.filter2.mode == 0; }},
  };
  // Each case starts from a fresh record with a single change, so the load is checked for that one
  // clamp alone.
  for (const auto& c : cases) {
    Game_System written;
    c.save(written);
    Game_System loaded;
    ASSERT_TRUE(Load(loaded, SaveSystemSection(written))) << c.name;
    EXPECT_TRUE(c.held(loaded)) << c.name;
  }
}

TEST_F(GameSystem, DamagedSectionsSetTheOverrunFlag) {
  const Bytes saved = SaveSystemSection(ChangedRecord());
  // Cuts are made at every seventh length from 0, so they land at different places within fields.
  // Each cut section must fail with the overrun flag set.
  for (size_t cut = 0; cut < saved.size(); cut += 7) {
    Game_System loaded;
    EXPECT_FALSE(Load(loaded, Bytes(saved.begin(), saved.begin() + static_cast<long>(cut)))) << cut;
    EXPECT_TRUE(stream_.HasOverrun()) << cut;
  }
  // A list count beyond the data sizes nothing.
  Bytes hostile(saved.begin(), saved.begin() + 183);
  // Offset 183 is the party graphics count, as in FreshRecordSection. 0x7FFFFFFF entries cannot
  // fit in the empty remainder, so the load fails and the list stays as empty as the fresh
  // record's.
  hostile.insert(hostile.end(), {0xFF, 0xFF, 0xFF, 0x7F});
  Game_System loaded;
  EXPECT_FALSE(Load(loaded, hostile));
  EXPECT_TRUE(stream_.HasOverrun());
  EXPECT_TRUE(loaded.savedPartyGraphics.empty());
}

}  // namespace
