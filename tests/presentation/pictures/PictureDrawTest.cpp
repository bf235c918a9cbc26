// The draw of a picture, read back from the back buffer: where each kind
// lands (anchors, zooms, turns, four corners, frames, shapes), its blend, its
// brightness and the second additive pass, and the picture effects. Expected
// pixels follow from the drawing rules written out here.
#include <cmath>

#include "PictureTestSupport.h"
#include "data/Game_BasicData.h"
#include "platform/PlatformBackBuffer.h"
#include "presentation/Game_ScreenMask.h"

namespace {

// GREY is 100 in each channel. It is the background that the blend and brightness tests draw on.
constexpr uint32_t RED = 0xFF0000;
constexpr uint32_t BLUE = 0x0000FF;
constexpr uint32_t GREY = 0x646464;

// One filled rectangle, passed as it is to PlatformDrawBox.
struct Box {
  int32_t left, top, right, bottom;
  uint32_t colour;
};

// Draws into a 160 x 120 back buffer at data version 300 unless a test sets another. The
// destructor restores the draw mode from gDrawMode.
class PictureDrawTest : public PictureTest {
 protected:
  PictureDrawTest() {
    PlatformResizeBackBuffer(160, 120);
    PlatformSetDrawScreen(DRAW_SCREEN_BACK);
    SetDataVersion(300);
  }
  ~PictureDrawTest() override { PlatformSetDrawMode(gDrawMode); }

  // The version is stored as int16, which the versions used here, 229 to 306, fit.
  static void SetDataVersion(int32_t version) {
    gBasicData.settings[BASIC_SETTING_DATA_VERSION] = static_cast<int16_t>(version);
  }

  // An image of boxes of colour on black.
  void WriteBoxes(const std::string& pathInGame, int32_t width, int32_t height, const std::vector<Box>& boxes) {
    std::filesystem::create_directories((root_ / pathInGame).parent_path());
    const int32_t screen = PlatformMakeScreenImage(width, height, 0);
    ASSERT_NE(screen, -1);
    PlatformSetDrawScreen(screen);
    PlatformSetBlendMode(BLEND_MODE_NONE, 255);
    for (const Box& b : boxes) PlatformDrawBox(b.left, b.top, b.right, b.bottom, b.colour, 1);
    PlatformSetDrawScreen(DRAW_SCREEN_BACK);
    ASSERT_EQ(PlatformSaveImagePng(screen, 0, 0, width, height, (root_ / pathInGame).string(), 6), 0);
    PlatformDeleteImage(screen);
  }

  // The frame drawn onto a background of one colour.
  static void DrawFrame(uint32_t background = 0) {
    gPictures.UpdateAll();
    PlatformSetBlendMode(BLEND_MODE_NONE, 255);
    PlatformDrawBox(0, 0, 160, 120, background, 1);
    gPictures.DrawLayer(PICTURE_LAYER_NORMAL);
  }

  // Masks off the top byte so that only RGB is compared.
  static uint32_t Pixel(int32_t x, int32_t y) {
    const PlatformPixelView view = PlatformGetBackBufferPixels();
    return view.pixels[y * view.stride + x] & 0xFFFFFF;
  }

  static uint32_t Rgb(int32_t r, int32_t g, int32_t b) {
    return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
  }
};

// The test's own model of an anchor's offset from the left edge: anchors 1, 5 and 6 sit at the
// middle, 3 and 4 at the right, and the rest at the left.
double AnchorX(int32_t anchor, double w) {
  if (anchor == 1 || anchor == 5 || anchor == 6) return w / 2;
  return anchor == 3 || anchor == 4 ? w : 0;
}
// The offset from the top: anchor 1 sits at the middle, anchors 2, 4 and 6 at the bottom, and the
// rest at the top.
double AnchorY(int32_t anchor, double h) {
  if (anchor == 1) return h / 2;
  return anchor == 2 || anchor == 4 || anchor == 6 ? h : 0;
}

// For each zoom and anchor, every edge is checked from inside and outside. For anchor 1 at 150 %,
// the 12 x 6 box has left floor(40 - 6) = 34, top floor(30 - 3) = 27, right 46 and bottom 33.
TEST_F(PictureDrawTest, AnImageLandsByItsAnchorAndZoom) {
  WritePng("Data/Picture/a.png", 8, 4, RED);
  for (const int32_t zoom : {50, 100, 150}) {
    for (int32_t anchor = 0; anchor <= 6; ++anchor) {
      PictureShowParams show = Show(40, 30, 0);
      show.anchor = anchor;
      show.zoomX = show.zoomY = zoom;
      gPictures.ShowImageRange(1, 1, "Picture/a.png", show);
      DrawFrame();
      const int32_t left = static_cast<int32_t>(std::floor(40 - AnchorX(anchor, 8.0 * zoom / 100)));
      const int32_t top = static_cast<int32_t>(std::floor(30 - AnchorY(anchor, 4.0 * zoom / 100)));
      // The size is cut to whole pixels by integer division, e.g. 8 * 50 / 100 = 4.
      const int32_t right = left + 8 * zoom / 100;
      const int32_t bottom = top + 4 * zoom / 100;
      const std::string where = "anchor " + std::to_string(anchor) + " zoom " + std::to_string(zoom);
      EXPECT_EQ(Pixel(left, top), RED) << where;
      EXPECT_EQ(Pixel(right - 1, bottom - 1), RED) << where;
      EXPECT_EQ(Pixel(left - 1, top), 0u) << where;
      EXPECT_EQ(Pixel(right, bottom - 1), 0u) << where;
      EXPECT_EQ(Pixel(left, top - 1), 0u) << where;
      EXPECT_EQ(Pixel(left, bottom), 0u) << where;
      EXPECT_DOUBLE_EQ(Picture(1).live.drawnLeft, left) << where;
      EXPECT_DOUBLE_EQ(Picture(1).live.drawnBottom, bottom) << where;
    }
  }
}

// An angle of 900 is the quarter turn, so the 20 x 10 image stands 10 wide and 20 tall about the
// box centre. The probes find red up to 9 above, blue up to 9 below, and black 6 to either side
// and 11 above or below.
TEST_F(PictureDrawTest, ATurnedImageTurnsClockwiseAboutItsBoxCentre) {
  // Left half red, right half blue; a quarter turn puts red above blue.
  WriteBoxes("Data/Picture/ab.png", 20, 10, {{0, 0, 10, 10, RED}, {10, 0, 20, 10, BLUE}});
  gSystem.pictureDrawModeDefault = 1;
  // Anchor 0 at (30, 30) puts the box centre at (30 + 10, 30 + 5) = (40, 35). Anchor 5 is the top
  // middle, so (40, 30) gives the same box.
  const struct {
    int32_t version, anchor, x, y, centreX, centreY;
  } cases[] = {
      {300, 0, 30, 30, 40, 35},
      {229, 0, 30, 30, 40, 35},
      {300, 5, 40, 30, 40, 35},  // from version 230 the right-edge point moves back to the centre
      {229, 5, 40, 30, 50, 30},  // before it the image centre lands on the box's right edge and top
  };
  for (const auto& c : cases) {
    SetDataVersion(c.version);
    PictureShowParams show = Show(c.x, c.y, 0);
    show.anchor = c.anchor;
    show.angle = 900;
    gPictures.ShowImageRange(1, 1, "Picture/ab.png", show);
    DrawFrame();
    const std::string where = "version " + std::to_string(c.version) + " anchor " + std::to_string(c.anchor);
    EXPECT_EQ(Pixel(c.centreX, c.centreY - 9), RED) << where;
    EXPECT_EQ(Pixel(c.centreX - 4, c.centreY - 1), RED) << where;
    EXPECT_EQ(Pixel(c.centreX + 4, c.centreY + 1), BLUE) << where;
    EXPECT_EQ(Pixel(c.centreX, c.centreY + 9), BLUE) << where;
    EXPECT_EQ(Pixel(c.centreX - 6, c.centreY), 0u) << where;
    EXPECT_EQ(Pixel(c.centreX + 6, c.centreY), 0u) << where;
    EXPECT_EQ(Pixel(c.centreX, c.centreY - 11), 0u) << where;
    EXPECT_EQ(Pixel(c.centreX, c.centreY + 11), 0u) << where;
  }
}

// The image (255, 128, 0) is drawn on grey 100. Add clamps red at 255, subtract clamps at 0,
// multiply scales 100 by 128 / 255 to 50, and inversion gives 255 - s.
TEST_F(PictureDrawTest, BlendModesDrawByTheKitsFormulas) {
  WritePng("Data/Picture/c.png", 8, 8, Rgb(255, 128, 0));
  auto mul = [](int32_t a, int32_t b) { return static_cast<int32_t>(std::lround(a * b / 255.0)); };
  const struct {
    int32_t blend;
    int32_t opacity;
    uint32_t expected;
  } cases[] = {
      {0, 255, Rgb(255, 128, 0)},
      {1, 255, Rgb(255, 228, 100)},          // d + s
      {2, 255, Rgb(0, 0, 100)},              // d - s
      {3, 255, Rgb(100, mul(100, 128), 0)},  // d * s
      {4, 255, Rgb(0, 127, 255)},            // 1 - s
      {5, 128, Rgb(255, 128, 0)},            // none: copied whatever the opacity
      {13, 128, Rgb(255, 128, 0)},           // past the table: none
      {14, 128, Rgb(255, 128, 0)},
  };
  for (const auto& c : cases) {
    PictureShowParams show = Show(10, 10, 0, c.opacity);
    // The blend number goes in through the show's flags.
    show.flags = c.blend;
    gPictures.ShowImageRange(1, 1, "Picture/c.png", show);
    DrawFrame(GREY);
    EXPECT_EQ(Pixel(12, 12), c.expected) << "blend " << c.blend;
    // Point (20, 12) lies past the 8-pixel image drawn from x 10, so the background stays there.
    EXPECT_EQ(Pixel(20, 12), GREY) << "blend " << c.blend;
  }
}

// A red of 150 % is an offset of 50 * 2.55 = 127.5, stored as 127. The second pass adds grey 100
// scaled by 127 / 255, about 50, to red only.
TEST_F(PictureDrawTest, AColourAboveAHundredPercentAddsASecondPass) {
  WritePng("Data/Picture/g.png", 8, 8, GREY);
  PictureShowParams show = Show(10, 10, 0);
  gPictures.ShowImageRange(1, 1, "Picture/g.png", show);
  DrawFrame();
  EXPECT_EQ(Pixel(12, 12), GREY);  // neutral: one pass at full brightness
  show.colorCode = 150 << 16 | 100 << 8 | 100;
  gPictures.ShowImageRange(1, 1, "Picture/g.png", show);
  EXPECT_EQ(Picture(1).saved.color.target[0], 127);
  DrawFrame();
  // The normal pass, then the image added at brightness (127, 0, 0).
  EXPECT_EQ(Pixel(12, 12), Rgb(100 + 50, 100, 100));
  show.colorCode = 100 << 16 | 0 << 8 | 100;
  gPictures.ShowImageRange(1, 1, "Picture/g.png", show);
  DrawFrame();
  // Green at 0 % is brightness 1, which scales 100 down to 0.
  EXPECT_EQ(Pixel(12, 12), Rgb(100, 0, 100));
}

// Picture -5 draws on the below-characters layer. A red tone of -100 takes 255 to 155 at data
// version 306, while at 305 the same draw stays white.
TEST_F(PictureDrawTest, LowPicturesDarkenWithTheScreenTone) {
  WritePng("Data/Picture/w.png", 8, 8, 0xFFFFFF);
  SetDataVersion(306);
  gPictures.ShowImageRange(-5, -5, "Picture/w.png", Show(10, 10, 0));
  gSystem.toneCurrent[0] = -100;
  gPictures.UpdateAll();
  PlatformClearDrawScreen();
  gPictures.DrawLayer(PICTURE_LAYER_BELOW_CHARACTERS);
  EXPECT_EQ(Pixel(12, 12), Rgb(155, 255, 255));
  SetDataVersion(305);
  gPictures.DrawLayer(PICTURE_LAYER_BELOW_CHARACTERS);
  EXPECT_EQ(Pixel(12, 12), 0xFFFFFFu);
}

// Show corners are given top-left, top-right, bottom-left, bottom-right. The slanted left edge
// from (20, 10) to (10, 40) passes near x 19.3 at row 12, so 15 is outside, and near 10.7 at row
// 38, so 12 is inside. The drawn left and right are the least and greatest corner x.
TEST_F(PictureDrawTest, AFourCornerShowFillsItsQuadrangle) {
  WritePng("Data/Picture/a.png", 8, 8, RED);
  PictureShowParams show = Show(0, 0, 0);
  show.kind = PICTURE_SHOW_FOUR_CORNER;
  show.cornerX = {20, 40, 10, 50};  // top-left, top-right, bottom-left, bottom-right
  show.cornerY = {10, 10, 40, 40};
  gPictures.ShowFileRange(1, 1, "Picture/a.png", show);
  DrawFrame();
  EXPECT_EQ(Pixel(30, 12), RED);
  EXPECT_EQ(Pixel(15, 12), 0u);   // left of the slanted edge from (20, 10) to (10, 40)
  EXPECT_EQ(Pixel(12, 38), RED);  // the wide bottom
  EXPECT_EQ(Pixel(30, 41), 0u);
  const Game_Picture& p = Picture(1);
  EXPECT_EQ(p.live.drawnCornerX[2], 50);  // drawn round: bottom-right third
  EXPECT_EQ(p.live.drawnCornerX[3], 10);
  EXPECT_DOUBLE_EQ(p.live.drawnLeft, 10);
  EXPECT_DOUBLE_EQ(p.live.drawnRight, 50);
}

// Nine 2 x 2 cells in distinct near-black colours mark which source cell each pixel came from. The
// corners keep their size, while the edges and centre fill the 20 x 10 box, so the centre spans x
// 12 to 28.
TEST_F(PictureDrawTest, AFramePictureStretchesOrTilesItsEdgesAndCentre) {
  // Nine 2 x 2 cells; the centre cell is red on its left column, blue on its right.
  std::vector<Box> cells;
  const uint32_t colours[9] = {0x010101, 0x020202, 0x030303, 0x040404, 0, 0x060606, 0x070707, 0x080808, 0x090909};
  for (int i = 0; i < 9; ++i) {
    // Cell i sits at column i % 3 and row i / 3. The centre cell is drawn afterwards as one red
    // and one blue column.
    if (i != 4) cells.push_back({i % 3 * 2, i / 3 * 2, i % 3 * 2 + 2, i / 3 * 2 + 2, colours[i]});
  }
  cells.push_back({2, 2, 3, 4, RED});
  cells.push_back({3, 2, 4, 4, BLUE});
  WriteBoxes("Data/Picture/frame.png", 6, 6, cells);
  gSystem.pictureDrawModeDefault = 1;
  for (const bool tiled : {false, true}) {
    PictureShowParams show = Show(10, 10, 0);
    show.kind = PICTURE_SHOW_SHAPE;
    show.divisionX = 20;  // the frame's size
    show.divisionY = 10;
    show.flags = tiled ? PICTURE_FLAG_TILED_FRAME : 0;
    gPictures.ShowImageRange(1, 1, "Picture/frame.png", show);
    DrawFrame();
    // The box spans 10..30 (the far edge rounded: 10 + 20 + 0.5) by 10..20.
    EXPECT_EQ(Pixel(10, 10), colours[0]);
    EXPECT_EQ(Pixel(29, 10), colours[2]);
    EXPECT_EQ(Pixel(10, 19), colours[6]);
    EXPECT_EQ(Pixel(29, 19), colours[8]);
    EXPECT_EQ(Pixel(20, 10), colours[1]);
    EXPECT_EQ(Pixel(10, 15), colours[3]);
    EXPECT_EQ(Pixel(29, 15), colours[5]);
    EXPECT_EQ(Pixel(20, 19), colours[7]);
    EXPECT_EQ(Pixel(30, 15), 0u);
    for (int32_t x = 12; x < 28; ++x) {
      // Stretched: the left half red. Tiled: the pattern starts at 12 + the
      // offset ((20 - 2) mod 4) / 2 = 1, so odd columns are red.
      const uint32_t expected = tiled ? (x % 2 == 1 ? RED : BLUE) : (x < 20 ? RED : BLUE);
      EXPECT_EQ(Pixel(x, 15), expected) << "x " << x << (tiled ? " tiled" : " stretched");
    }
  }
}

// A <SQUARE> shape takes its size from the divisions, 100 x 50 here. Its colour is 255 plus the
// offset in each channel.
TEST_F(PictureDrawTest, ShapesTakeTheirColourFromTheBrightness) {
  PictureShowParams show = Show(0, 0, 0);
  show.kind = PICTURE_SHOW_SHAPE;
  show.divisionX = 100;
  show.divisionY = 50;
  show.colorCode = 100 << 16 | 0 << 8 | 0;
  gPictures.ShowImageRange(1, 1, "<SQUARE>", show);
  DrawFrame();
  // 0 percent is an offset of (int)(-100 * 2.55) = -254: brightness 1.
  const uint32_t red = Rgb(255, 1, 1);
  EXPECT_EQ(Pixel(50, 25), red);
  EXPECT_EQ(Pixel(99, 49), red);
  EXPECT_EQ(Pixel(100, 25), 0u);
  // The update in DrawFrame ends picture 1's zero-frame erase. The <SQUARE>FRAME outline of
  // picture 2 leaves its inside empty and draws its left side at x 0.
  gPictures.ShowImageRange(2, 2, "<SQUARE>FRAME", show);
  gPictures.EraseRange(1, 1, 0, 0, PICTURE_COLOR_KEEP);
  DrawFrame();
  EXPECT_EQ(Pixel(50, 25), 0u);
  EXPECT_EQ(Pixel(0, 25), red);
}

// An outline far taller than the screen draws its side on the screen's rows
// and walks no other row: at this zoom it is 2 x 10^9 rows tall (the row loop
// over its whole height took seconds a frame).
TEST_F(PictureDrawTest, AHugelyZoomedOutlineDrawsItsSideAcrossTheScreen) {
  // At a zoom of 2,000,000,000 % the 100-row outline is 2 x 10^9 rows tall and starts 10^9 rows
  // above the screen, so every screen row meets its sides. The neutral 100 % colour draws white.
  PictureShowParams show = Show(0, 0, 0);
  show.kind = PICTURE_SHOW_SHAPE;
  show.divisionX = 100;
  show.divisionY = 100;
  show.colorCode = 100 << 16 | 100 << 8 | 100;
  show.zoomY = 2'000'000'000;
  show.y = -1'000'000'000;
  gPictures.ShowImageRange(1, 1, "<SQUARE>FRAME", show);
  DrawFrame();
  for (const int32_t y : {0, 60, 119}) {
    EXPECT_EQ(Pixel(0, y), Rgb(255, 255, 255)) << "y " << y;
    EXPECT_EQ(Pixel(99, y), Rgb(255, 255, 255)) << "y " << y;
    EXPECT_EQ(Pixel(50, y), 0u) << "y " << y;
  }
}

// A screen scale of 2 makes each game pixel 2 x 2 on the back buffer, so the 3 x 2 gradient covers
// 6 x 4 pixels.
TEST_F(PictureDrawTest, AGradientDrawsOneBoxPerGamePixel) {
  gScreenScale = 2;
  PictureShowParams show = Show(0, 0, 0);
  show.kind = PICTURE_SHOW_SHAPE;
  show.divisionX = 3;
  show.divisionY = 2;
  gPictures.ShowImageRange(1, 1, "<GRADX-900-009>", show);
  DrawFrame();
  // From A = (255, 0, 0) (9 * 29 limited) to B = (0, 0, 255) in three steps.
  const uint32_t expected[6] = {Rgb(255, 0, 0),  Rgb(255, 0, 0),  Rgb(170, 0, 85),
                                Rgb(170, 0, 85), Rgb(85, 0, 170), Rgb(85, 0, 170)};
  // Step i of three is A + (B - A) * i / 3. Red falls 255, 170, 85 and blue rises 0, 85, 170, each
  // step over two screen columns, so B itself is not reached.
  for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(Pixel(x, 1), expected[x]) << "x " << x;
  EXPECT_EQ(Pixel(6, 1), 0u);
  EXPECT_EQ(Pixel(0, 4), 0u);
}

// A string picture is built and drawn directly, outside gPictures. Its 100 x 20 box at (200, 100)
// has centre (250, 110). A clockwise quarter turn takes the corner's offset (-50, -10) to (10,
// -50), which gives (260, 60).
TEST_F(PictureDrawTest, ATurnedTextTurnsAboutItsBoxCentre) {
  Game_Picture p;
  p.saved.number = 1;
  p.saved.isStringPicture = 1;
  p.saved.notReady = 0;
  p.saved.cellWidth.target = p.saved.cellWidth.start = 100;
  p.saved.cellHeight.target = p.saved.cellHeight.start = 20;
  p.saved.x.target = p.saved.x.start = 200;
  p.saved.y.target = p.saved.y.start = 100;
  p.saved.angle.target = p.saved.angle.start = 900;
  p.saved.opacity.target = p.saved.opacity.start = 255;
  p.Draw();
  EXPECT_NEAR(p.live.text.originX, 260, 1e-3);
  EXPECT_NEAR(p.live.text.originY, 60, 1e-3);
}

// Both pictures are 7.5 pixels wide at (10, 10) after a zoom of 50. The shape frame adds 0.5 to
// its far edge and the image does not.
TEST_F(PictureDrawTest, FrameAndImageFarEdgesRoundDifferently) {
  WritePng("Data/Picture/f.png", 45, 45, RED);
  WritePng("Data/Picture/i.png", 15, 15, RED);
  PictureShowParams show = Show(10, 10, 0);
  show.zoomX = show.zoomY = 50;
  show.kind = PICTURE_SHOW_SHAPE;
  show.divisionX = 15;
  show.divisionY = 15;
  gPictures.ShowImageRange(1, 1, "Picture/f.png", show);
  show.kind = PICTURE_SHOW_IMAGE;
  show.divisionX = show.divisionY = 1;
  gPictures.ShowImageRange(2, 2, "Picture/i.png", show);
  DrawFrame();
  EXPECT_DOUBLE_EQ(Picture(1).live.drawnRight, 18);  // 10 + 7.5 + 0.5
  EXPECT_DOUBLE_EQ(Picture(2).live.drawnRight, 17);  // 10 + 7.5
}

// A mask screen filled with 1 blocks every pixel. Only picture 2, with the mask effect on, is held
// back, and picture 1 is drawn as usual.
TEST_F(PictureDrawTest, AMaskedPictureDrawsOnlyWhereTheMaskLetsIt) {
  WritePng("Data/Picture/a.png", 8, 8, RED);
  ASSERT_EQ(PlatformCreateMaskScreen(), 0);
  gScreenMask.created = 1;
  PlatformFillMaskScreen(1);  // blocks everything
  gPictures.ShowImageRange(1, 1, "Picture/a.png", Show(10, 10, 0));
  gPictures.ShowImageRange(2, 2, "Picture/a.png", Show(30, 10, 0));
  gPictures.ApplyEffectRange(2, 2, PICTURE_EFFECT_MASK_ON, 0, 0, 0, 0);
  DrawFrame();
  EXPECT_EQ(Pixel(12, 12), RED);
  EXPECT_EQ(Pixel(32, 12), 0u);
  // Drawing after a masked picture is not masked.
  PlatformDrawBox(50, 10, 52, 12, RED, 1);
  EXPECT_EQ(Pixel(50, 10), RED);
  // Clearing the flag and deleting the mask screen stops it from masking later tests.
  gScreenMask.created = 0;
  PlatformDeleteMaskScreen();
}

// The white picture at opacity 200 has completed its 20-frame move to x 50. Five updates into the
// 20-frame erase, its alpha is 200 * 15 / 20 = 150, shown only at the new place.
TEST_F(PictureDrawTest, EraseFadesInPlace) {
  WritePng("Data/Picture/w.png", 8, 8, 0xFFFFFF);
  gPictures.ShowImageRange(1, 1, "Picture/w.png", Show(10, 10, 0, 200));
  gPictures.MoveRange(1, 1, MoveTo(50, 10, 20));
  UpdateFrames(20);
  gPictures.EraseRange(1, 1, 20, 0, PICTURE_COLOR_KEEP);
  UpdateFrames(5);  // 15 of 20 frames left
  PlatformClearDrawScreen();
  gPictures.DrawLayer(PICTURE_LAYER_NORMAL);
  const int32_t alpha = 200 * 15 / 20;
  EXPECT_EQ(Pixel(52, 12), Rgb(alpha, alpha, alpha));
  EXPECT_EQ(Pixel(12, 12), 0u);
}

}  // namespace
