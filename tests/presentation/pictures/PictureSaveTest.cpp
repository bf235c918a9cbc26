// The picture records in save files: a round trip of section 5, and records
// of older save versions, whose groups are not in version order.
#include <algorithm>

#include "PictureSections.h"
#include "PictureTestSupport.h"
#include "data/SaveStream.h"

namespace {

class PictureSaveTest : public PictureTest {
 protected:
  PictureSaveTest() { WritePng("Data/Picture/a.png", 40, 20); }
};

// Writes one record as a save of the given version holds it.
class OldRecord {
 public:
  explicit OldRecord(int16_t version) : version_(version) {}

  std::vector<uint8_t> Section(const std::string& name, int32_t number) {
    stream_.StartWriting(4096);
    stream_.WriteInt16(1);
    stream_.WriteInt32(number);
    for (int i = 0; i < 2; ++i) stream_.WriteByte(0);
    stream_.WriteInt16(0);
    for (int i = 0; i < 2; ++i) stream_.WriteByte(0);
    stream_.WriteString16(name);
    // x, y, divisions, pattern, opacity, blend, timer, total, zooms, angle, colours
    Ints({11, 22, 1, 1, 1, 200, 0, -1, 0, 100, 100, 0, 0, 0, 0, 0, 0, 0});
    if (version_ >= 105) Ints(std::vector<int32_t>(18, 105));
    if (version_ >= 107) stream_.WriteByte(1);
    if (version_ >= 114) {
      stream_.WriteByte(0);
      stream_.WriteByte(0);
      Ints(std::vector<int32_t>(8, 114));
    }
    if (version_ >= 115) Ints({1150, 1151, 1152, 1153});   // blink
    if (version_ >= 116) Ints({116, 116, 116, 116, 116});  // beat
    if (version_ >= 117) Ints({1, 2, 3, 4, 5, 6});         // animation
    if (version_ >= 115) Ints({71, 72, 73, 74, 75, 76});   // shown by, moved by
    if (version_ >= 118) Ints({2, 5, 0});                  // shape
    const size_t end = static_cast<size_t>(stream_.Position());
    std::vector<uint8_t> bytes = stream_.TakeBuffer();
    bytes.resize(end);
    return bytes;
  }

 private:
  void Ints(const std::vector<int32_t>& values) {
    for (const int32_t value : values) stream_.WriteInt32(value);
  }
  int16_t version_;
  SaveStream stream_;
};

TEST_F(PictureSaveTest, SectionFiveRoundTripsWhatItHolds) {
  PictureShowParams show = Show(30, 40, 20, 200);
  show.divisionX = 2;
  show.zoomX = 150;
  show.colorCode = 0x646400;
  gPictures.ShowImageRange(3, 4, "Picture/a.png", show);
  Game_Picture& p = Picture(4);
  p.saved.effects.shake.count = 7;  // not saved
  p.saved.effects.blink.color = 9;
  p.saved.effects.animation.current = 2;
  p.saved.effects.pivot.target[0] = 5;
  p.saved.movieSpeed = 80;
  p.saved.imageFilters = {{5, 1, 2, 3, 4}, {6}};
  p.saved.cutActive = 1;
  p.saved.cutWidth = 10;
  p.saved.cutHeight = 30;
  gPictures.UpdateAll();
  bool ok = false;
  const std::vector<uint8_t> bytes = SavePictureSection(&ok);
  ASSERT_TRUE(ok);
  ASSERT_TRUE(LoadPictureSection(bytes, SAVE_FORMAT_VERSION));
  ASSERT_EQ(gPictures.pictures.size(), 2u);
  const Game_Picture& q = Picture(4);
  EXPECT_EQ(q.saved.sourceName, "Picture/a.png");
  EXPECT_DOUBLE_EQ(q.saved.x.target, 30);
  EXPECT_EQ(q.saved.changeTimer, 19);
  EXPECT_EQ(q.saved.changeTotal, 20);
  EXPECT_DOUBLE_EQ(q.saved.x.start, 30);  // starts are not saved: they take their targets
  EXPECT_DOUBLE_EQ(q.saved.zoomX.target, 150);
  EXPECT_EQ(q.saved.color.target, (std::array<int32_t, 3>{0, 0, -254}));
  EXPECT_EQ(q.saved.effects.blink.color, 9);
  EXPECT_EQ(q.saved.effects.animation.current, 2);
  EXPECT_EQ(q.saved.effects.pivot.target[0], 5);
  EXPECT_EQ(q.saved.movieSpeed, 80);
  EXPECT_EQ(q.live.movieRestorePending, 1);
  EXPECT_EQ(q.saved.effects.shake.count, 0);
  EXPECT_EQ(q.saved.imageFilters, (std::vector<std::vector<int32_t>>{{5, 1, 2, 3, 4}, {6}}));
  EXPECT_FALSE(q.saved.notReady);
  EXPECT_EQ(q.saved.cellWidth.target, 10);  // fitted to the cut
  EXPECT_EQ(q.saved.cellWidth.start, 10);
  EXPECT_EQ(q.saved.cellHeight.target, 20);
}

// The section is the records alone: the images, the laid-out text and what
// the last draw worked out leave it as it is.
TEST_F(PictureSaveTest, TheSectionHoldsTheRecordsAlone) {
  gPictures.ShowImageRange(1, 1, "Picture/a.png", Show(30, 40, 0));
  PictureShowParams text = Show(5, 6, 0);
  text.kind = PICTURE_SHOW_TEXT;
  gPictures.ShowTextRange(2, 2, "abc", text);
  gPictures.DrawLayer(PICTURE_LAYER_NORMAL);
  const std::vector<uint8_t> drawn = SavePictureSection();
  for (Game_Picture& picture : gPictures.pictures) picture.live = Game_PictureLive();
  EXPECT_EQ(SavePictureSection(), drawn);
}

// A save keeps a change's targets and timer but not its starts: a change
// saved mid-way goes on at its targets, never from the corner (0, 0) and
// transparent, and ends on the frame it would have ended.
class PictureMidChangeTest : public PictureSaveTest {
 protected:
  static constexpr int32_t CHANGE_FRAMES = 600;
  static constexpr int32_t FRAMES_BEFORE_SAVE = 40;

  // Picture 1 shown at (300, 200), then moved to (400, 300) over the change.
  static void ShowAndMove() {
    gPictures.ShowImageRange(1, 1, "Picture/a.png", Show(300, 200, 0));
    gPictures.MoveRange(1, 1, MoveTo(400, 300, CHANGE_FRAMES));
  }

  static void SaveAndLoad() { ASSERT_TRUE(LoadPictureSection(SavePictureSection(), SAVE_FORMAT_VERSION)); }

  // Every start the save leaves out equals its target.
  static void ExpectUnsavedStartsAtTargets(const Game_PictureRecord& r, const std::string& label) {
    EXPECT_DOUBLE_EQ(r.x.start, r.x.target) << label;
    EXPECT_DOUBLE_EQ(r.y.start, r.y.target) << label;
    EXPECT_EQ(r.pattern.start, r.pattern.target) << label;
    EXPECT_EQ(r.opacity.start, r.opacity.target) << label;
    EXPECT_EQ(r.blend.start, r.blend.target) << label;
    EXPECT_DOUBLE_EQ(r.zoomX.start, r.zoomX.target) << label;
    EXPECT_DOUBLE_EQ(r.zoomY.start, r.zoomY.target) << label;
    EXPECT_EQ(r.angle.start, r.angle.target) << label;
    EXPECT_EQ(r.cellWidth.start, r.cellWidth.target) << label;
    EXPECT_EQ(r.cellHeight.start, r.cellHeight.target) << label;
    EXPECT_EQ(r.cornerX.start, r.cornerX.target) << label;
    EXPECT_EQ(r.cornerY.start, r.cornerY.target) << label;
    EXPECT_EQ(r.previousAnchor, r.anchor) << label;
  }
};

TEST_F(PictureMidChangeTest, AMoveSavedMidwayIsReadAtItsTarget) {
  ShowAndMove();
  UpdateFrames(FRAMES_BEFORE_SAVE);
  SaveAndLoad();
  EXPECT_EQ(gPictures.GetPictureInfo(1, 0), 400);
  EXPECT_EQ(gPictures.GetPictureInfo(1, 1), 300);
  EXPECT_EQ(gPictures.GetPictureInfo(1, 5), 255);
}

TEST_F(PictureMidChangeTest, EveryKindOfChangeGoesOnAtItsTarget) {
  PictureShowParams text = Show(300, 200, 0);
  text.kind = PICTURE_SHOW_TEXT;
  PictureShowParams corners = Show(0, 0, 0);
  corners.kind = PICTURE_SHOW_FOUR_CORNER;
  corners.cornerX = {10, 50, 10, 50};
  corners.cornerY = {20, 20, 60, 60};
  PictureMoveParams cornerMove = MoveTo(0, 0, CHANGE_FRAMES);
  cornerMove.cornerX = {110, 150, 110, 150};
  cornerMove.cornerY = {120, 120, 160, 160};
  PictureShowParams cells = Show(300, 200, 0);
  cells.divisionX = 2;
  cells.anchor = 1;
  PictureMoveParams allAtOnce = MoveTo(400, 300, CHANGE_FRAMES);
  allAtOnce.pattern = 2;
  allAtOnce.blend = 1;
  allAtOnce.colorCode = 0x646400;
  const auto moveWith = [](auto change) {
    PictureMoveParams move = MoveTo(400, 300, CHANGE_FRAMES);
    change(move);
    return move;
  };
  const struct {
    const char* label;
    PictureShowParams show;
    bool isText;
    PictureMoveParams move;
    bool byCorners;
    std::vector<std::pair<int32_t, int32_t>> infos;  // kind, value
  } cases[] = {
      {"move", Show(300, 200, 0), false, MoveTo(400, 300, CHANGE_FRAMES), false, {{0, 400}, {1, 300}}},
      {"fade", Show(300, 200, 0), false, moveWith([](PictureMoveParams& m) { m.opacity = 100; }), false, {{5, 100}}},
      {"zoom",
       Show(300, 200, 0),
       false,
       moveWith([](PictureMoveParams& m) { m.zoomX = m.zoomY = 200; }),
       false,
       {{11, 200}, {12, 200}}},
      {"angle", Show(300, 200, 0), false, moveWith([](PictureMoveParams& m) { m.angle = 900; }), false, {{6, 900}}},
      {"string picture", text, true, MoveTo(400, 300, CHANGE_FRAMES), false, {{0, 400}, {1, 300}, {5, 255}}},
      {"four corners",
       corners,
       false,
       cornerMove,
       true,
       {{13, 110}, {14, 120}, {15, 150}, {16, 120}, {19, 150}, {20, 160}, {0, 130}, {5, 255}}},
      {"cells, anchor, pattern, blend and colour", cells, false, allAtOnce, false, {{0, 400}, {4, 2}, {5, 255}}},
  };
  for (const auto& c : cases) {
    gPictures.Reset(true);
    if (c.isText) {
      gPictures.ShowTextRange(1, 1, "abc", c.show);
    } else {
      gPictures.ShowImageRange(1, 1, "Picture/a.png", c.show);
    }
    if (c.byCorners) {
      gPictures.MoveRangeEx(1, 1, c.move);
    } else {
      gPictures.MoveRange(1, 1, c.move);
    }
    UpdateFrames(FRAMES_BEFORE_SAVE);
    const Game_PictureRecord before = Picture(1).saved;
    SaveAndLoad();
    const Game_PictureRecord& after = Picture(1).saved;
    ExpectUnsavedStartsAtTargets(after, c.label);
    // Starts the save keeps are as they were.
    EXPECT_EQ(after.color.start, before.color.start) << c.label;
    EXPECT_EQ(after.changeTimer, CHANGE_FRAMES - FRAMES_BEFORE_SAVE) << c.label;
    for (const auto& [kind, value] : c.infos) {
      EXPECT_EQ(gPictures.GetPictureInfo(1, kind), value) << c.label << " " << kind;
    }
  }
}

TEST_F(PictureMidChangeTest, TheChangeEndsOnTheFrameItWouldHaveEnded) {
  // Bounded, so that a change that never ends fails instead of hanging.
  constexpr int32_t FRAME_LIMIT = 2 * CHANGE_FRAMES;
  ShowAndMove();
  int32_t unsavedFrames = 0;
  for (; unsavedFrames < FRAME_LIMIT && Picture(1).ChangeRuns(); ++unsavedFrames) gPictures.UpdateAll();
  gPictures.Reset(true);
  ShowAndMove();
  UpdateFrames(FRAMES_BEFORE_SAVE);
  SaveAndLoad();
  int32_t savedFrames = FRAMES_BEFORE_SAVE;
  while (savedFrames < FRAME_LIMIT && Picture(1).ChangeRuns()) {
    ASSERT_EQ(gPictures.GetPictureInfo(1, 0), 400) << savedFrames;
    ASSERT_EQ(gPictures.GetPictureInfo(1, 5), 255) << savedFrames;
    gPictures.UpdateAll();
    ++savedFrames;
  }
  EXPECT_EQ(unsavedFrames, CHANGE_FRAMES);
  EXPECT_EQ(savedFrames, unsavedFrames);
  EXPECT_EQ(gPictures.GetPictureInfo(1, 0), 400);
}

// A beat swells a picture by up to its amplitude: picture 1 (40 by 20) with
// a beat of 50 % draws from 40 to 60 pixels wide, never mirrored, for the
// frames given.
bool BeatDrawsWithinItsAmplitude(int32_t frames) {
  for (int32_t frame = 0; frame < frames; ++frame) {
    Game_Picture& picture = *gPictures.Find(1);
    picture.RefreshDrawnGeometry();
    const double width = picture.live.drawnRight - picture.live.drawnLeft;
    if (width < 40 || width > 60) return false;
    gPictures.UpdateAll();
  }
  return true;
}

// A saved beat phase is held within its cycle: past two periods the swell
// turns to a shrink without bound (a mirrored picture zoomed far off) for as
// many frames as the phase holds, and a beat of a negative period, which
// never steps, is drawn by its phase for good.
TEST_F(PictureSaveTest, ABeatPhaseIsHeldWithinItsCycle) {
  const struct {
    int32_t phase, period;
  } cases[] = {{21, 10}, {INT32_MAX, 10}, {100, -3}, {INT32_MAX, -1}, {0, INT32_MIN}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.phase) + " of a period of " + std::to_string(c.period));
    gPictures.Reset(true);
    gPictures.ShowImageRange(1, 1, "Picture/a.png", Show(100, 100, 0));
    gPictures.ApplyEffectRange(1, 1, 7, 50, 50, 2, 10);
    PictureBeat& beat = Picture(1).saved.effects.beat;
    beat.phase = c.phase;
    beat.period = c.period;
    // Planted: unheld, the beat draws beyond its amplitude.
    EXPECT_FALSE(BeatDrawsWithinItsAmplitude(1));
    beat.phase = c.phase;
    ASSERT_TRUE(LoadPictureSection(SavePictureSection(), SAVE_FORMAT_VERSION));
    EXPECT_TRUE(BeatDrawsWithinItsAmplitude(50));
  }
}

TEST_F(PictureSaveTest, OlderVersionsReadOnlyTheirGroups) {
  const struct {
    int16_t version;
    bool followsMap;
    int32_t blinkColor;
    int32_t beatZoomX;
    int32_t animFirst;
    int32_t shownByEvent;
    int32_t shapeKind;
  } cases[] = {
      {104, false, 0, 0, 0, -1, PICTURE_SHAPE_NONE},     {107, true, 0, 0, 0, -1, PICTURE_SHAPE_NONE},
      {115, true, 1150, 0, 0, 71, PICTURE_SHAPE_NONE},   {116, true, 1150, 116, 0, 71, PICTURE_SHAPE_NONE},
      {117, true, 1150, 116, 1, 71, PICTURE_SHAPE_NONE}, {118, true, 1150, 116, 1, 71, 2},
  };
  for (const auto& c : cases) {
    OldRecord record(c.version);
    ASSERT_TRUE(LoadPictureSection(record.Section("Picture/a.png", 9), c.version)) << c.version;
    ASSERT_EQ(gPictures.pictures.size(), 1u) << c.version;
    const Game_Picture& p = gPictures.pictures[0];
    EXPECT_EQ(p.saved.followsMap != 0, c.followsMap) << c.version;
    EXPECT_EQ(p.saved.effects.blink.color, c.blinkColor) << c.version;
    EXPECT_EQ(p.saved.effects.beat.zoomX, c.beatZoomX) << c.version;
    EXPECT_EQ(p.saved.effects.animation.first, c.animFirst) << c.version;
    EXPECT_EQ(p.saved.shownBy[1], c.shownByEvent) << c.version;
    EXPECT_EQ(p.saved.shapeKind, c.shapeKind) << c.version;
    EXPECT_EQ(p.saved.effects.tint.target[0], c.version >= 105 ? 105 : PICTURE_COLOR_NORMAL) << c.version;
    EXPECT_DOUBLE_EQ(p.saved.y.target, 22) << c.version;
  }
}

TEST_F(PictureSaveTest, ErasedPicturesAndCapturesDoNotSurviveALoad) {
  gPictures.ShowImageRange(1, 3, "Picture/a.png", Show(0, 0, 0));
  PictureMoveParams later = MoveTo(5, 5, 0);
  later.delay = 10;
  gPictures.MoveRange(2, 2, later);  // keeps the erased picture in the list
  gPictures.EraseRange(2, 2, 0, 0, PICTURE_COLOR_KEEP);
  gPictures.pictures[2].saved.captureSource = PICTURE_CAPTURE_SCREEN;
  ASSERT_TRUE(LoadPictureSection(SavePictureSection(), SAVE_FORMAT_VERSION));
  ASSERT_EQ(gPictures.pictures.size(), 1u);
  EXPECT_EQ(gPictures.pictures[0].saved.number, 1);
}

TEST_F(PictureSaveTest, DamagedSectionsFailWithoutReadingPastTheEnd) {
  gPictures.ShowImageRange(1, 2, "Picture/a.png", Show(0, 0, 0));
  constexpr int32_t MARK = 0x11223344;
  gPictures.pictures[0].saved.imageFilters = {{MARK}};
  const std::vector<uint8_t> whole = SavePictureSection();
  for (size_t length = 0; length < whole.size(); length += 7) {
    EXPECT_FALSE(LoadPictureSection({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)},
                                    SAVE_FORMAT_VERSION, false))
        << length;
  }
  // The filter count (two ints before the mark) raised far beyond the bytes left.
  std::vector<uint8_t> bad = whole;
  const uint8_t mark[4] = {0x44, 0x33, 0x22, 0x11};
  const auto at = std::search(bad.begin(), bad.end(), std::begin(mark), std::end(mark));
  ASSERT_NE(at, bad.end());
  const size_t countAt = static_cast<size_t>(at - bad.begin()) - 8;
  for (const uint32_t count : {0x7FFFFFFFu, 0x80000000u}) {
    for (int i = 0; i < 4; ++i) bad[countAt + i] = static_cast<uint8_t>(count >> (8 * i));
    EXPECT_FALSE(LoadPictureSection(bad, SAVE_FORMAT_VERSION, false)) << count;
  }
  EXPECT_FALSE(LoadPictureSection({0xFF, 0xFF}, SAVE_FORMAT_VERSION));  // a negative picture count
}

TEST_F(PictureSaveTest, AListTheCountCannotHoldIsRefused) {
  gPictures.pictures.resize(PICTURE_SAVE_COUNT_LIMIT + 1);
  bool ok = true;
  SavePictureSection(&ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(TakeRecordedErrors().size(), 1u);
}

TEST_F(PictureSaveTest, ACopyNeverOwnsTheFilterCopy) {
  gPictures.ShowImageRange(1, 1, "Picture/a.png", Show(0, 0, 0));
  Game_Picture& original = Picture(1);
  const int32_t shared = original.live.imageHandle;
  const std::vector<int32_t> sharedCells = original.live.patternHandles;
  // A private filtered image, as the filters make it.
  original.live.unfilteredHandle = shared;
  original.live.unfilteredPatterns = sharedCells;
  original.live.filterCopyHandle = original.live.imageHandle = PlatformMakeScreenImage(40, 20, 1);
  original.live.patternHandles = {PlatformDeriveImage(0, 0, 40, 20, original.live.filterCopyHandle)};
  const int32_t filterCopy = original.live.filterCopyHandle;
  {
    const Game_Picture copy = original;
    EXPECT_EQ(copy.live.filterCopyHandle, -1);
    EXPECT_EQ(copy.live.imageHandle, shared);
    EXPECT_EQ(copy.live.patternHandles, sharedCells);
  }
  int32_t width = 0;
  int32_t height = 0;
  EXPECT_EQ(PlatformGetImageSize(filterCopy, &width, &height), 0);  // still alive
  original.live.DropFilterCopy();
  EXPECT_EQ(PlatformGetImageSize(filterCopy, &width, &height), -1);
  EXPECT_EQ(original.live.imageHandle, shared);
}

}  // namespace
