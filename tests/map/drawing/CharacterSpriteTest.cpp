// Character sprites: the sheet cell by kind, direction and pattern, the bush,
// opacity and its limits, tone and flash, and the sprite's loaded sizes.
#include <gtest/gtest.h>

#include "map/CharacterSprite.h"
#include "map/TileMapRenderer.h"
#include "tests/map/drawing/MapDrawTestSupport.h"
#include "tests/support/SaveStreamRoundTrip.h"

namespace map_draw_test {
namespace {

// A character on cell (2, 2): its 16 x 16 cell covers pixels 16..31 both
// ways, its feet on row 31.
class CharacterSpriteDraw : public MapDrawTest {
 protected:
  void SetUp() override {
    MapDrawTest::SetUp();
    Fill(0, 0);
    Fill(1, TILE_AUTO_TILE_BASE);
    Fill(2, TILE_AUTO_TILE_BASE);
    character_.x = character_.y = 2;
    character_.drawX = character_.drawY = 2 * CHIP * 2;
  }
  // A sheet of columns x 4 cells of 16 x 16, cell i (from 0) in CellColour(i).
  void WriteSheet(const std::string& name, int32_t columns) {
    fixture::RgbaImage sheet = fixture::MakeRgbaImage(columns * CHIP, 4 * CHIP);
    fixture::FillCells(sheet, CHIP, CHIP);
    WriteImage(name, sheet);
  }
  // A new sprite draws once as it is built: the screen is cleared after that.
  uint32_t DrawAndSample(int32_t x = 24, int32_t y = 24) {
    CharacterSprite sprite(&character_);
    PlatformClearDrawScreen();
    sprite.Draw();
    lastFrame_ = sprite.frame;
    return Pixel(x, y);
  }

  Game_Character character_{CharacterDefaultsOnly{}};
  int32_t lastFrame_ = 0;
};

TEST_F(CharacterSpriteDraw, TheCellFollowsTheSheetKindTheDirectionAndThePattern) {
  WriteSheet("CharaChip/plain.png", 3);
  WriteSheet("CharaChip/standT.png", 4);
  WriteSheet("CharaChip/walkTX.png", 6);
  struct Case {
    const char* name;
    int32_t columns;
  } sheets[] = {{"CharaChip/plain.png", 3}, {"CharaChip/standT.png", 4}, {"CharaChip/walkTX.png", 6}};
  for (const Case& sheet : sheets) {
    for (const int16_t direction : {DIR_DOWN, DIR_LEFT, DIR_RIGHT, DIR_UP}) {
      for (int16_t pattern = 0; pattern < 3; ++pattern) {
        for (const bool moving : {false, true}) {
          character_.SetGraphic(sheet.name);
          character_.direction = direction;
          character_.pattern = pattern;
          character_.moving = moving;
          const int32_t row = (direction - 2) / 2;
          int32_t column = pattern;                                     // plain sheet
          if (sheet.columns == 4) column = moving ? pattern + 1 : 0;    // a standing cell first
          if (sheet.columns == 6) column = pattern + (moving ? 3 : 0);  // standing, then walking patterns
          const int32_t cell = row * sheet.columns + column;
          EXPECT_EQ(DrawAndSample(), Rgb(fixture::CellColour(cell)))
              << sheet.name << " dir " << direction << " pattern " << pattern << " moving " << moving;
          EXPECT_EQ(lastFrame_, cell + 1);
        }
      }
    }
  }
}

TEST_F(CharacterSpriteDraw, AWholeImageSheetAndAFixedFrame) {
  fixture::RgbaImage whole = fixture::MakeRgbaImage(CHIP, 2 * CHIP);
  fixture::FillCells(whole, CHIP, CHIP);
  WriteImage("CharaChip/big$.png", whole);
  character_.SetGraphic("CharaChip/big$.png");
  character_.direction = DIR_LEFT;
  // The 16 x 32 image stands on the feet: its lower cell at 16..31.
  EXPECT_EQ(DrawAndSample(24, 8), Rgb(fixture::CellColour(0)));
  EXPECT_EQ(DrawAndSample(24, 24), Rgb(fixture::CellColour(1)));
  EXPECT_EQ(character_.spriteCellHeight, 2 * CHIP);

  WriteSheet("CharaChip/plain.png", 3);
  character_.SetGraphic("CharaChip/plain.png");
  character_.fixedFrame = 8;
  EXPECT_EQ(DrawAndSample(), Rgb(fixture::CellColour(7)));
  character_.fixedFrame = 12;  // not below the 12 cells: the direction's cell
  EXPECT_EQ(DrawAndSample(), Rgb(fixture::CellColour(3 + 1)));
}

// Over a tile of colour T: opaque above the lowest half chip, a third of the
// opacity below it (85 of 255).
TEST_F(CharacterSpriteDraw, OnABushTheLowestHalfChipIsDrawnAtAThirdOfTheOpacity) {
  WriteSheet("CharaChip/plain.png", 3);
  character_.SetGraphic("CharaChip/plain.png");
  SetFlags(0, TILE_FLAG_BUSH);
  CharacterSprite sprite(&character_);
  TileMapRenderer tiles;
  gSceneState.rowDrawState[0] = SCENE_NOT_COMPUTED;
  tiles.Draw(0, -1);
  sprite.Draw();
  const uint32_t s = Rgb(fixture::CellColour(1));
  const uint32_t t = Tile(0);
  EXPECT_EQ(Pixel(24, 20), s);
  EXPECT_EQ(Pixel(24, 23), s);
  const uint32_t low = Pixel(24, 28);
  for (const int shift : {16, 8, 0}) {
    const double expected = ((s >> shift) & 0xFF) * 85.0 / 255.0 + ((t >> shift) & 0xFF) * (1.0 - 85.0 / 255.0);
    EXPECT_NEAR(static_cast<double>((low >> shift) & 0xFF), expected, 1.5) << "channel " << shift;
  }
  // Lifted, it stands out of the bush.
  character_.heightOffset = 4;
  tiles.Draw(0, -1);
  sprite.Draw();
  EXPECT_EQ(Pixel(24, 26), s);
}

TEST_F(CharacterSpriteDraw, OpacityIsLimitedToItsRangeAndSoftwareModeKeepsOneStep) {
  WriteSheet("CharaChip/plain.png", 3);
  character_.SetGraphic("CharaChip/plain.png");
  const uint32_t s = Rgb(fixture::CellColour(1));
  character_.opacityOffset.target[0] = character_.opacityOffset.start[0] = 100;  // 255 + 100: opaque
  EXPECT_EQ(DrawAndSample(), s);
  character_.opacityOffset.target[0] = character_.opacityOffset.start[0] = -300;  // below 0: not drawn
  EXPECT_EQ(DrawAndSample(), 0u);
  character_.opacityOffset.target[0] = character_.opacityOffset.start[0] = 0;
  character_.opacity = 128;
  const uint32_t half = DrawAndSample();
  EXPECT_NEAR(static_cast<double>(half >> 16), (s >> 16) * 128.0 / 255.0, 1.5);
}

// A tone of -100 on every channel plus a darkening flash gives -510 per
// channel: the draw brightness stops at 0 and the character is drawn black.
TEST_F(CharacterSpriteDraw, ToneAndFlashDarkenOnlyDownToBlack) {
  WriteSheet("CharaChip/plain.png", 3);
  character_.SetGraphic("CharaChip/plain.png");
  // Over a white screen: black pixels show the character was drawn.
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  character_.SetColorTone(0x000000, 10);
  character_.StartFlash(0x000000, 1, 10);
  PlatformDrawBox(0, 0, SCREEN_W, SCREEN_H, 0xFFFFFF, 1);
  CharacterSprite sprite(&character_);
  PlatformDrawBox(0, 0, SCREEN_W, SCREEN_H, 0xFFFFFF, 1);
  sprite.Draw();
  EXPECT_EQ(Pixel(24, 24), 0u);
  EXPECT_EQ(Pixel(8, 8), 0xFFFFFFu);
  // A tone of +100 fading over its frames adds the whole character once more
  // at first, half of it halfway, nothing at the end.
  character_.SetColorTone(0xC8C8C8, 60);
  character_.flashCycle = 0;
  const uint32_t s = Rgb(fixture::CellColour(1));
  PlatformClearDrawScreen();
  sprite.Draw();
  EXPECT_EQ(Pixel(24, 24), 2 * s);
  character_.toneRemaining = 30;
  PlatformClearDrawScreen();
  sprite.Draw();
  EXPECT_NEAR(static_cast<double>(Pixel(24, 24) >> 16), (s >> 16) * 1.5, 1.5);
  character_.toneRemaining = 0;
  PlatformClearDrawScreen();
  sprite.Draw();
  EXPECT_EQ(Pixel(24, 24), s);
}

// A save may hold any flash: the load holds it to what the flash command and
// the frames make, and the loaded character steps and draws its flash.
TEST_F(CharacterSpriteDraw, ALoadedFlashIsHeldToWhatTheProgramMakes) {
  WriteSheet("CharaChip/plain.png", 3);
  const struct {
    const char* name;
    uint32_t colour;
    int32_t cycle, counter, mode;
    uint32_t heldColour;
    int32_t heldCounter, heldMode;
    int32_t steppedCounter;  // after three frames
  } cases[] = {
      {"counter at the end, unknown mode", 256, 1, 2147483646, 1633826315, 256, 0, 1, 0},
      {"rise and fall past twice the cycle", 0x646464, 10, 25, 0, 0x646464, 19, 0, 2},
      {"negative mode", 0x646464, 10, 5, -7, 0x646464, 5, 0, 8},
      {"channels past 200", 0xFFFFFFFF, 10, 3, 1, 0xC8C8C8, 3, 1, 6},
      {"no cycle", 0x646464, 0, 99, 0, 0x646464, 0, 0, 0},
      {"negative cycle", 0x646464, INT32_MIN, -5, 1, 0x646464, 0, 1, 0},
      {"longest rise and fall at its end", 0x646464, INT32_MAX, INT32_MAX, 0, 0x646464, INT32_MAX, 0, 2},
      // Last, for the drawing below.
      {"counter far below", 0xC86464, 1, INT32_MIN, 1, 0xC86464, 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Game_Character saved{CharacterDefaultsOnly{}};
    saved.SetGraphic("CharaChip/plain.png");
    saved.flashColor = c.colour;
    saved.flashCycle = c.cycle;
    saved.flashCounter = c.counter;
    saved.flashMode = c.mode;
    SaveStream stream = WrittenForReading([&saved](SaveStream& out) { saved.SaveState(out); });
    ASSERT_TRUE(character_.LoadState(stream));
    EXPECT_EQ(character_.flashColor, c.heldColour);
    EXPECT_EQ(character_.flashCycle, c.cycle);
    EXPECT_EQ(character_.flashCounter, c.heldCounter);
    EXPECT_EQ(character_.flashMode, c.heldMode);
    character_.x = character_.y = 2;
    character_.drawX = character_.drawY = 2 * CHIP * 2;
    for (int frame = 0; frame < 3; ++frame) {
      character_.Update();
      DrawAndSample();
    }
    EXPECT_EQ(character_.flashCounter, c.steppedCounter);
  }
  // The last one, a red flash at its height, adds the character's red once
  // more.
  const uint32_t s = Rgb(fixture::CellColour(1));
  const uint32_t red = std::min<uint32_t>(255, 2 * (s >> 16));
  EXPECT_EQ(DrawAndSample(), (red << 16) | (s & 0xFFFF));
}

// A shake or draw value that carries the character past the int32 range
// holds it at the range's end, where nothing of it is drawn; one that fits
// moves it as far.
TEST_F(CharacterSpriteDraw, PositionsPastTheRangesEndsAreHeldThereAndDrawNothing) {
  WriteSheet("CharaChip/plain.png", 3);
  character_.SetGraphic("CharaChip/plain.png");
  const uint32_t s = Rgb(fixture::CellColour(1));
  const struct {
    const char* name;
    int32_t shakeX, shakeY, drawValue;
    int32_t screenX, screenY;
    uint32_t atShiftedCentre;  // the pixel 8 to the right of the cell's centre
  } cases[] = {
      {"shaken 8 to the right", 8, 0, 0, 32, 32, s},
      {"shaken right to the end", INT32_MAX, 0, 0, INT32_MAX, 32, 0},
      {"shaken left to the end", INT32_MIN, 0, 0, INT32_MIN + 24, 32, 0},
      {"shaken down to the end", 0, INT32_MAX, 0, 24, INT32_MAX, 0},
      {"drawn the largest value lower", 0, 0, INT32_MAX, 24, INT32_MAX, 0},
      {"drawn the smallest value higher", 0, 0, INT32_MIN, 24, INT32_MIN + 32, 0},
  };
  for (const auto& c : cases) {
    character_.shakeOffsetX = c.shakeX;
    character_.shakeOffsetY = c.shakeY;
    gSystem.characterDrawValue = c.drawValue;
    CharacterSprite sprite(&character_);
    PlatformClearDrawScreen();
    sprite.Draw();
    EXPECT_EQ(sprite.screenX, c.screenX) << c.name;
    EXPECT_EQ(sprite.screenY, c.screenY) << c.name;
    EXPECT_EQ(Pixel(32, 24), c.atShiftedCentre) << c.name;
    EXPECT_EQ(Pixel(20, 24), 0u) << c.name;
  }
}

}  // namespace
}  // namespace map_draw_test
