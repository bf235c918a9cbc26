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
  EXPECT_DOUBLE_EQ(q.saved.x.start, 0);  // starts are not saved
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
  EXPECT_EQ(q.saved.cellWidth.start, 40);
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
