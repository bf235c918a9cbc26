/*
 * Draws the test-play debug overlay and formats its text. DrawDebugDataOverlay lays out its
 * sections from top to bottom. Each Draw helper takes the y of its heading and returns the y of
 * its last line, and the caller adds a gap before the next section. Sprite names go in a second
 * column at x 320. The picture numbers are drawn last, in a lower band from y 300 that covers
 * whatever reaches it. The other public functions only compute text and places, reading the game's
 * state without changing it.
 */
#include "app/testplay/DebugDataOverlay.h"

#include "app/testplay/ModalScreen.h"
#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "core/GraphicCache.h"
#include "data/Game_Database.h"
#include "data/Game_VariablesReport.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/Game_ParallelCommonEvent.h"
#include "interpreter/InterpreterFrame.h"
#include "map/Game_Map.h"
#include "platform/PlatformFont.h"
#include "platform/PlatformImage.h"
#include "presentation/Game_Pictures.h"
#include "presentation/PictureImageCache.h"
#include "presentation/SoundManager.h"

namespace {

constexpr int32_t OVERLAY_SHADE_OPACITY = 180;
constexpr int32_t OVERLAY_LOWER_SHADE_OPACITY = 120;
constexpr int32_t OVERLAY_LINE_HEIGHT = 12;
constexpr int32_t OVERLAY_RUNNER_WIDTH = 60;
constexpr int32_t OVERLAY_NUMBER_WIDTH = 60;
constexpr int32_t OVERLAY_ELEMENTS_PER_LINE = 4;
constexpr int32_t OVERLAY_NUMBERS_PER_ROW = 10;
constexpr int32_t OVERLAY_LOWER_TOP = 300;
constexpr int32_t OVERLAY_NUMBERS_TOP = 322;
constexpr int32_t OVERLAY_SPRITE_X = 320;

std::string DescribeElement(const Game_Interpreter& interpreter) {
  std::string event;
  std::string eventNumber;
  std::string common;
  std::string commonNumber;
  // An id of -1 leaves its label and number out; when both ids are present, the event comes before
  // the common event.
  if (interpreter.eventId != -1) {
    event = "Ev";
    eventNumber = std::to_string(interpreter.eventId);
  }
  if (interpreter.commonEventId != -1) {
    common = Translated(u" ｺﾓﾝ");
    commonNumber = std::to_string(interpreter.commonEventId);
  }
  const Game_Interpreter* child = interpreter.children.empty() ? nullptr : interpreter.children.front().get();
  const int32_t line = interpreter.programCounter - (child != nullptr ? 1 : 0);
  return FormatTranslated(u"<%s%s%s%s %d行>", event.c_str(), eventNumber.c_str(), common.c_str(), commonNumber.c_str(),
                          line);
}

// The overlay's heading colour differs from the modal screens'.
uint32_t HeadingColour() { return PlatformGetColor(255, 120, 120); }
uint32_t White() { return PlatformGetColor(255, 255, 255); }

int32_t DrawRunners(int32_t y) {
  PlatformDrawText(0, y, Translated(u"[実行中並列コモン]"), HeadingColour());
  // Entries start to the right of the heading and each takes 60 pixels. Once x passes 50 pixels
  // short of the screen's right edge, the next entry starts one line lower at x 0.
  int32_t x = 120;
  for (const auto& runner : gMap.parallelCommonEvents) {
    const auto* parallel = dynamic_cast<const Game_ParallelCommonEvent*>(runner.get());
    // Runners that are not parallel common events, or that have no interpreter, are skipped but
    // still take part in the wrap check.
    if (parallel != nullptr && parallel->interpreter != nullptr) {
      PlatformDrawText(x, y,
                       std::to_string(parallel->CommonEventIndex()) + "(" +
                           std::to_string(parallel->interpreter->programCounter) + "),",
                       White());
      x += OVERLAY_RUNNER_WIDTH;
    }
    if (x > gScreenWidth - 50) {
      y += OVERLAY_LINE_HEIGHT;
      x = 0;
    }
  }
  return y;
}

int32_t DrawRunningEvents(int32_t y) {
  PlatformDrawText(0, y, Translated(u"[実行中イベント]"), HeadingColour());
  const Game_Interpreter& main = GetMainInterpreter();
  const std::vector<std::string> lines = FormatRunningEventLines(&main);
  // The first line sits beside the heading at x 120 and later ones under it at x 10; with nothing
  // running, y comes back unchanged.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) y += OVERLAY_LINE_HEIGHT;
    PlatformDrawText(i == 0 ? 120 : 10, y, lines[i], White());
  }
  return y;
}

int32_t DrawNameList(int32_t x, int32_t y, const std::vector<std::string>& names) {
  // y moves down before each name, so the first name sits one line below the heading drawn at the
  // y passed in.
  for (const std::string& name : names) {
    y += OVERLAY_LINE_HEIGHT;
    PlatformDrawText(x, y, name, White());
  }
  return y;
}

void DrawPictureNumbers() {
  PlatformSetBlendMode(BLEND_MODE_ALPHA, OVERLAY_LOWER_SHADE_OPACITY);
  PlatformDrawBox(0, OVERLAY_LOWER_TOP, gScreenWidth, gScreenHeight, PlatformGetColor(0, 0, 0), 1);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  for (size_t i = 0; i < gPictures.pictures.size(); ++i) {
    const PictureNumberPlace place = PlacePictureNumber(static_cast<int32_t>(i));
    PlatformDrawText(place.column * OVERLAY_NUMBER_WIDTH, OVERLAY_NUMBERS_TOP + place.row * OVERLAY_LINE_HEIGHT,
                     std::to_string(gPictures.pictures[i].saved.number) + ",", White());
  }
}

}  // namespace

std::vector<std::string> FormatRunningEventLines(const Game_Interpreter* interpreter) {
  std::vector<std::string> lines;
  if (interpreter == nullptr || !interpreter->IsRunning()) return lines;
  std::string text;
  int32_t count = 0;
  // Only the first child is followed at each level.
  for (const Game_Interpreter* level = interpreter; level != nullptr;
       level = level->children.empty() ? nullptr : level->children.front().get()) {
    text += DescribeElement(*level);
    if (!level->children.empty()) text += " -> ";
    // With five elements, the first line holds four and ends in an arrow, and the second holds the
    // fifth.
    if (++count % OVERLAY_ELEMENTS_PER_LINE == 0) {
      lines.push_back(text);
      text.clear();
    }
  }
  lines.push_back(text);
  return lines;
}

std::vector<std::string> ListLoadedSoundNames() {
  std::vector<std::string> names;
  for (int32_t kind = SOUND_KIND_BGM; kind <= SOUND_KIND_SE; ++kind) {
    for (const auto& [number, handle] : gSoundManager.HandlesByNumber(kind)) {
      // Numbers at or above the kind's first file slot, and handles of 0, are left out. The others
      // are named from the system database at type kind + 1.
      if (number >= gSceneState.fileSounds.firstSlot[kind] || handle == 0) continue;
      names.push_back(gSystemDatabase.GetString(kind + 1, number, 0));
    }
  }
  for (std::string& name : gSoundManager.FileNamesLoaded()) names.push_back(std::move(name));
  return names;
}

PictureNumberPlace PlacePictureNumber(int32_t index) {
  PictureNumberPlace place;
  // Indexes 0 to 10 fill the first line. After that, index 11 goes to row 1, column 0; index 20 to
  // row 1, column 9; and index 21 to row 2, column 0.
  if (index <= OVERLAY_NUMBERS_PER_ROW) {
    place.column = index;
    return place;
  }
  place.row = (index - 1) / OVERLAY_NUMBERS_PER_ROW;
  place.column = (index - 1) % OVERLAY_NUMBERS_PER_ROW;
  return place;
}

void DrawDebugDataOverlay() {
  BeginTestPlayView();
  PlatformSetBlendMode(BLEND_MODE_ALPHA, OVERLAY_SHADE_OPACITY);
  PlatformDrawBox(0, 0, gScreenWidth, gScreenHeight, PlatformGetColor(0, 0, 0), 1);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformDrawText(0, 0,
                   FormatTranslated(u"[デバッグデータ]　　[ピクチャ %d(画像数%d)] ｽﾌﾟﾗｲﾄ数 %d / [音声数 %d]",
                                    static_cast<int32_t>(gPictures.pictures.size()),
                                    static_cast<int32_t>(gPictureImageCache.entries.size()),
                                    PlatformGetImageHandleCount(), gSoundManager.CountLoaded()),
                   White());
  // The runners' heading goes at y 22, the running events 15 lower, and the pictures 22 below
  // those.
  int32_t y = DrawRunners(22);
  y = DrawRunningEvents(y + 15);
  y += 22;
  PlatformDrawText(0, y, Translated(u"[読込ピクチャ]"), HeadingColour());
  std::vector<std::string> pictureNames;
  for (const PictureCacheEntry& entry : gPictureImageCache.entries) pictureNames.push_back(entry.name);
  y = DrawNameList(0, y, pictureNames);
  y += OVERLAY_LINE_HEIGHT;
  PlatformDrawText(0, y, Translated(u"[読込サウンド]"), HeadingColour());
  DrawNameList(0, y, ListLoadedSoundNames());
  PlatformDrawText(OVERLAY_SPRITE_X, 62, Translated(u"[読込スプライト]"), HeadingColour());
  std::vector<std::string> spriteNames;
  for (const auto& entry : GraphicCache::indexByName) spriteNames.push_back(entry.first);
  // Starting one line above 76 puts the first sprite name at y 76, under its heading at 62.
  DrawNameList(OVERLAY_SPRITE_X, 76 - OVERLAY_LINE_HEIGHT, spriteNames);
  DrawPictureNumbers();
}
