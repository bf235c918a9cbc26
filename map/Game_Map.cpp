// The map object: set-up from the map file, the per-frame update, scroll,
// shake and zoom.
#include "map/Game_Map.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/ErrorReport.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "data/Game_BasicData.h"
#include "data/Game_CommonEvents.h"
#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "data/Game_VariablesReport.h"
#include "platform/Saturating.h"
#include "presentation/SoundManager.h"

// The single map object that Game_Event and the rest of the program reach through gMap.
Game_Map gMap;

namespace {

// System DB type 0 describes the maps: one data per map.
constexpr int32_t MAP_SETTINGS_TYPE = 0;
// Item indexes within one map's data in the system database.
constexpr int32_t MAP_ITEM_FILE = 0;
constexpr int32_t MAP_ITEM_MUSIC = 1;
constexpr int32_t MAP_ITEM_BACKGROUND_SOUND = 2;
constexpr int32_t MAP_ITEM_LOOPING = 3;
constexpr int32_t MAP_ITEM_DISTANT_VIEW = 4;
constexpr int32_t MAP_ITEM_MUSIC_FILE = 5;
constexpr int32_t MAP_ITEM_BACKGROUND_SOUND_FILE = 6;
constexpr int32_t MAP_ITEM_DISTANT_VIEW_TEXT = 7;
// A sound number of -3 means the sound is played from a file name item instead.
constexpr int32_t SOUND_BY_FILE = -3;
constexpr int32_t MAP_SOUND_FADE_FRAMES = 5;
constexpr int32_t DISTANT_VIEW_BY_TEXT = -3;
// An axis whose frame count reaches this is never counted down, so StartShake with 99999 frames
// shakes until StopShake.
constexpr int32_t SHAKE_ENDLESS = 100000;
// Shake strength and speed are powers of two of the command's values; larger
// exponents would overflow the shake arithmetic.
constexpr int32_t SHAKE_MAX_EXPONENT = 16;
// At this speed the whole scroll distance is covered in one frame.
constexpr int32_t SCROLL_ONE_FRAME_SPEED = 8;

// Negative exponents give 0 and larger ones are capped at 16: 3 gives 8, 20 gives 65536.
int32_t PowerOfTwo(int32_t exponent) {
  if (exponent < 0) return 0;
  return 1 << std::min(exponent, SHAKE_MAX_EXPONENT);
}

// A scale below 1 is treated as 1, so the division never is by zero.
int32_t LogicalScreenWidth() { return gScreenWidth / std::max(1, gScreenScale); }
int32_t LogicalScreenHeight() { return gScreenHeight / std::max(1, gScreenScale); }

// Splits a text into lines, carriage returns removed.
std::vector<std::string> TextLines(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  // The list always holds at least one line: "" gives {""}, "a\r\nb" gives {"a", "b"}, and a
  // closing newline adds an empty last line.
  std::vector<std::string> lines(1);
  for (const char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

}  // namespace

Game_Map::Game_Map() { Reset(); }

void Game_Map::Reset() {
  mapId = -1;
  scrollX = scrollY = 0;
  zoom = MAP_ZOOM_AT_REST;
  zoomX = zoomY = 0;
  zoomPercent = 100;
  refreshRequested = 0;
  frameCounter = 0;
  shake = {};
  shakeOffsetX = shakeOffsetY = 0;
  events.clear();
  parallelCommonEvents.clear();
  reservedValues.clear();
}

void Game_Map::SelectTileSet(int32_t number) {
  // An out-of-range number is reported and replaced by an empty tile set, so the map still shows.
  if (number >= 0 && number < tileSets.GetCount()) {
    tileSet = tileSets[static_cast<size_t>(number)];
  } else {
    ReportErrorAt(FormatTranslated(u"マップのタイルセット番号 %d は存在しません。空のタイルセットで表示します", number),
                  "", "");
    tileSet = Game_TileSet();
  }
  // The first image file is the base tile image and the following ones fill the auto-tile names in
  // order; missing names stay empty.
  baseTileImage = tileSet.imageFileNames.empty() ? std::string() : tileSet.imageFileNames[0];
  for (size_t i = 0; i < MAP_AUTO_TILE_NAMES; ++i) {
    autoTileImages[i] = i + 1 < tileSet.imageFileNames.size() ? tileSet.imageFileNames[i + 1] : std::string();
  }
  tileFlags = tileSet.chipFlags;
  tileTags = tileSet.tags;
}

bool Game_Map::Setup(int32_t newMapId) {
  // mapId is taken before loading, so after a failed load it names the map that could not be read
  // while the run is set to quit.
  mapId = newMapId;
  const std::string fileName = gSystemDatabase.GetString(MAP_SETTINGS_TYPE, newMapId, MAP_ITEM_FILE);
  if (!mapData.Load(fileName)) {
    gSceneState.runState = RUN_STATE_QUIT;
    return false;
  }
  SelectTileSet(mapData.header.tileSetNumber);
  scrollX = scrollY = 0;
  refreshRequested = 0;
  events.clear();
  // Reserving first keeps the vector from reallocating while the events are added.
  events.reserve(mapData.events.size());
  // Each Game_Event constructor chooses and applies its own page, so the events are live once this
  // loop ends.
  for (const Game_MapEventData& record : mapData.events) events.emplace_back(newMapId, record);
  // Parallel common-event runners are built only while the list is empty, so they last across map
  // changes until Reset clears them; a null runner is skipped.
  if (parallelCommonEvents.empty()) {
    for (int32_t index = 0; index < gCommonEvents.GetCount(); ++index) {
      const int kind = gCommonEvents[static_cast<size_t>(index)].StartKind();
      if (kind != COMMON_EVENT_START_PARALLEL && kind != COMMON_EVENT_START_PARALLEL_IF) continue;
      if (std::unique_ptr<MapCommonEventRunner> runner = MakeMapCommonEventRunner(index)) {
        parallelCommonEvents.push_back(std::move(runner));
      }
    }
  }
  scrollLeftX = scrollLeftY = 0;
  scrollStepX = scrollStepY = 0;
  scrollDirX = scrollDirY = 4;
  ApplyDistantView(newMapId);
  ApplyLooping(newMapId);
  return true;
}

void Game_Map::ApplyDistantView(int32_t newMapId) const {
  const int32_t items = gSystemDatabase.GetItemCount(MAP_SETTINGS_TYPE);
  // Without a distant-view item in the map data, the current distant view is left as it is.
  if (items <= MAP_ITEM_DISTANT_VIEW) return;
  const int32_t view = gSystemDatabase.GetNumber(MAP_SETTINGS_TYPE, newMapId, MAP_ITEM_DISTANT_VIEW);
  // -1 and above are taken as a distant-view number as they stand.
  if (view >= -1) {
    gSystem.distantViewNumber = view;
    return;
  }
  // Only -3 with a text item present is read as text; other negative values change nothing.
  if (view != DISTANT_VIEW_BY_TEXT || items <= MAP_ITEM_DISTANT_VIEW_TEXT) return;
  const std::vector<std::string> lines =
      TextLines(gSystemDatabase.GetString(MAP_SETTINGS_TYPE, newMapId, MAP_ITEM_DISTANT_VIEW_TEXT));
  // Missing or non-numeric lines give 0 through atoi.
  auto number = [&lines](size_t i) { return i < lines.size() ? std::atoi(lines[i].c_str()) : 0; };
  gSystem.systemTextA = lines[0];
  gSystem.distantViewScrollX = number(1);
  gSystem.distantViewScrollY = number(2);
  gSystem.distantViewParallax = number(3);
  gSceneState.requests.distantViewChanged = true;
  // An empty first line withdraws the change request and sets no distant view; TextLines always
  // gives a first line to test.
  if (lines[0].empty()) {
    gSceneState.requests.distantViewChanged = false;
    gSystem.distantViewNumber = -1;
  }
}

void Game_Map::ApplyLooping(int32_t newMapId) {
  const int32_t looping = gSystemDatabase.GetNumber(MAP_SETTINGS_TYPE, newMapId, MAP_ITEM_LOOPING);
  // 1 loops across, 2 loops down, 3 both, any other value neither.
  loopX = looping == 1 || looping == 3;
  loopY = looping == 2 || looping == 3;
}

void Game_Map::ReloadLayers(int32_t newMapId) {
  mapId = newMapId;
  Game_MapData reread;
  // Only size and layers are replaced from the reread file; events, tile set and other header
  // fields are kept.
  if (!reread.Load(gSystemDatabase.GetString(MAP_SETTINGS_TYPE, newMapId, MAP_ITEM_FILE))) {
    gSceneState.runState = RUN_STATE_QUIT;
    return;
  }
  mapData.header.width = reread.header.width;
  mapData.header.height = reread.header.height;
  mapData.layers = std::move(reread.layers);
}

void Game_Map::PlayMapSound() {
  const int32_t items = gSystemDatabase.GetItemCount(MAP_SETTINGS_TYPE);
  struct Channel {
    int32_t kind;
    int32_t numberItem;
    int32_t fileItem;
    int32_t& databaseVolume;
  };
  // The same steps run for the background music and then the background sound, each with its own
  // items and volume.
  for (const Channel channel :
       {Channel{SOUND_KIND_BGM, MAP_ITEM_MUSIC, MAP_ITEM_MUSIC_FILE, gSceneState.bgmDatabaseVolume},
        Channel{SOUND_KIND_BGS, MAP_ITEM_BACKGROUND_SOUND, MAP_ITEM_BACKGROUND_SOUND_FILE,
                gSceneState.bgsDatabaseVolume}}) {
    const int32_t number = gSystemDatabase.GetNumber(MAP_SETTINGS_TYPE, mapId, channel.numberItem);
    if (number >= -1) {
      // -1 and above are passed straight to the sound manager as a number.
      gSoundManager.Play(channel.kind, number, MAP_SOUND_FADE_FRAMES, 0, -1);
    } else if (number == SOUND_BY_FILE && items > channel.fileItem) {
      const int32_t registered =
          gSoundManager.PlayFile(channel.kind, MAP_SOUND_FADE_FRAMES, 0, 100, 100, 0,
                                 gSystemDatabase.GetString(MAP_SETTINGS_TYPE, mapId, channel.fileItem));
      // Background sound by file goes on unless it already plays that file.
      const bool nothingToPlay = registered == SOUND_FILE_NOTHING_TO_PLAY &&
                                 (channel.kind == SOUND_KIND_BGM || gSystem.currentBgsNumber == SOUND_BY_FILE);
      if (!nothingToPlay) gSoundManager.Play(channel.kind, registered, MAP_SOUND_FADE_FRAMES, 0, -1);
      // The channel's database volume is taken from the file sound's volume.
      channel.databaseVolume = gSceneState.fileSounds.volume;
    }
    // The channel volume is set on every call, whichever branch ran.
    gSoundManager.SetMusicVolumeNow(channel.kind, channel.databaseVolume);
  }
}

void Game_Map::RefreshEvents() {
  if (!HasMap()) return;
  // Each event re-chooses its page, then each parallel common event refreshes, and the request is
  // cleared.
  for (Game_Event& event : events) event.Refresh();
  for (size_t i = 0; i < parallelCommonEvents.size(); ++i) parallelCommonEvents[i]->Refresh();
  refreshRequested = 0;
}

void Game_Map::Update() {
  gCommandStepCount = 0;
  if (refreshRequested) RefreshEvents();
  UpdateScrollCommand();
  UpdateShake();
  const int32_t tileSizeByte = gBasicData.Option(BASIC_OPTION_CHIP_SIZE);
  // Axis 1 shakes sideways and axis 0 up and down: tile size 16 and phase 1024 give an offset of
  // 8.
  shakeOffsetX = static_cast<int32_t>(static_cast<int64_t>(tileSizeByte) * shake[1].phase / 2048);
  shakeOffsetY = static_cast<int32_t>(static_cast<int64_t>(tileSizeByte) * shake[0].phase / 2048);
  UpdateZoom();
  // Events update after scroll, shake and zoom, so they see this frame's values.
  for (Game_Event& event : events) event.Update();
  // The counter wraps back to 0 at MAP_FRAME_COUNTER_WRAP.
  frameCounter = (frameCounter + 1) % MAP_FRAME_COUNTER_WRAP;
}

Game_Event* Game_Map::FindEvent(int32_t eventId) {
  const int index = mapData.FindEventIndex(eventId);
  // The index from the map data is used only when the event there carries the same id; otherwise
  // every event is scanned, and null means none has it.
  if (index >= 0 && static_cast<size_t>(index) < events.size() && events[static_cast<size_t>(index)].id == eventId) {
    return &events[static_cast<size_t>(index)];
  }
  for (Game_Event& event : events) {
    if (event.id == eventId) return &event;
  }
  return nullptr;
}

void Game_Map::UpdateScrollCommand() {
  if (scrollLeftX > 0) {
    // Each frame moves the smaller of step and what is left: 10 left with step 4 moves 4, 4, then
    // 2.
    const int32_t step = std::min(scrollStepX, scrollLeftX);
    if (scrollDirX == 4) ScrollLeft(step);
    if (scrollDirX == 6) ScrollRight(step);
    scrollLeftX = std::max(0, scrollLeftX - scrollStepX);
  }
  if (scrollLeftY > 0) {
    const int32_t step = std::min(scrollStepY, scrollLeftY);
    if (scrollDirY == 2) ScrollDown(step);
    if (scrollDirY == 8) ScrollUp(step);
    scrollLeftY = std::max(0, scrollLeftY - scrollStepY);
  }
}

namespace {

// Moves a scroll by distance: without limit on a looping axis, else within
// 0 .. (map size - screen size) in quarter pixels.
int32_t ScrollForward(int32_t scroll, int32_t distance, bool loops, int32_t mapCells, int32_t screenSize) {
  const int64_t moved = static_cast<int64_t>(scroll) + distance;
  // A looping axis wraps modulo 2 to the 32 through the unsigned cast, with no bound.
  if (loops) return static_cast<int32_t>(static_cast<uint32_t>(moved));
  // The upper bound in quarter pixels; a map no larger than the screen gives 0 or less, and the
  // scroll stays at 0.
  const int64_t highest = (static_cast<int64_t>(mapCells) * gChipSize - screenSize) * 4;
  return SaturateToInt32(std::max<int64_t>(0, std::min(moved, highest)));
}

int32_t ScrollBackward(int32_t scroll, int32_t distance, bool loops, int32_t mapCells) {
  const int64_t span = static_cast<int64_t>(mapCells) * gChipSize * 4;
  if (loops && span > 0) {
    // Wraps within the map span: span 1280, scroll 100 and distance 200 give 1180.
    const int64_t moved = (static_cast<int64_t>(scroll) + span - distance) % span;
    return SaturateToInt32(moved < 0 ? moved + span : moved);
  }
  const int64_t moved = static_cast<int64_t>(scroll) - distance;
  // Without looping the scroll stops at 0.
  return moved < 1 ? 0 : SaturateToInt32(moved);
}

}  // namespace

void Game_Map::ScrollDown(int32_t distance) {
  scrollY = ScrollForward(scrollY, distance, loopY, GetHeight(), LogicalScreenHeight());
}

void Game_Map::ScrollUp(int32_t distance) { scrollY = ScrollBackward(scrollY, distance, loopY, GetHeight()); }

void Game_Map::ScrollRight(int32_t distance) {
  scrollX = ScrollForward(scrollX, distance, loopX, GetWidth(), LogicalScreenWidth());
}

void Game_Map::ScrollLeft(int32_t distance) { scrollX = ScrollBackward(scrollX, distance, loopX, GetWidth()); }

void Game_Map::StartScroll(int32_t dx, int32_t dy, int32_t speed) {
  const int64_t absX = std::llabs(static_cast<int64_t>(dx));
  const int64_t absY = std::llabs(static_cast<int64_t>(dy));
  // A zero distance counts as left or up; scrollLeft 0 then moves nothing.
  scrollDirX = dx < 1 ? 4 : 6;
  scrollDirY = dy < 1 ? 8 : 2;
  scrollLeftX = SaturateToInt32(absX);
  scrollLeftY = SaturateToInt32(absY);
  const double distance = std::sqrt(static_cast<double>(absX) * absX + static_cast<double>(absY) * absY);
  double stepBaseX = 0.0;
  double stepBaseY = 0.0;
  if (speed == SCROLL_ONE_FRAME_SPEED) {
    // Limits the distance so the step base stays below about 2,000,000,000.
    const int64_t limit = 2000000000LL / (2LL * std::max(1, gChipSize));
    stepBaseX = static_cast<double>(std::min(absX, limit)) * gChipSize * 2;
    stepBaseY = static_cast<double>(std::min(absY, limit)) * gChipSize * 2;
  } else {
    // Other speeds double per level, 2 to speed + 1, and from 9 on 2 to speed.
    stepBaseX = stepBaseY = std::pow(2.0, speed >= 9 ? speed : speed + 1);
  }
  // No distance: one step per axis, never 0 / 0.
  auto step = [distance](int64_t share, double base) {
    if (distance <= 0.0) return 1;
    const double value = static_cast<double>(share) / distance * base;
    return value >= 1.0 ? static_cast<int32_t>(std::min(value, static_cast<double>(INT32_MAX))) : 1;
  };
  // The base is split by each axis's share of the straight distance: speed 3 gives base 16, and dx
  // 30, dy 40 (distance 50) give steps 9 and 12.
  scrollStepX = step(absX, stepBaseX);
  scrollStepY = step(absY, stepBaseY);
}

void Game_Map::StartShake(int32_t strength, int32_t speed, int32_t axis, int32_t frames) {
  // Axis 0 is the vertical offset and 1 the horizontal; any other axis is ignored.
  if (axis != 0 && axis != 1) return;
  MapShakeAxis& state = shake[static_cast<size_t>(axis)];
  state.strength = PowerOfTwo(strength);
  state.speed = PowerOfTwo(speed);
  // One frame more than asked, as UpdateShake counts down after moving.
  state.left = SaturateToInt32(static_cast<int64_t>(frames) + 1);
  state.sign = 1;
}

void Game_Map::StopShake() {
  shake[0].left = 0;
  shake[1].left = 0;
}

void Game_Map::UpdateShake() {
  // Fewer than one tick is treated as 1, so the division below is never by zero.
  const int64_t ticks = std::max(1, gFrameTicks);
  for (MapShakeAxis& state : shake) {
    // An axis whose frames are over and whose phase is back at 0 is idle.
    if (state.left <= 0 && state.phase == 0) continue;
    // Strength 8, speed 4 and one tick per frame give 4 * 8 * 64 / 10 = 204 per frame.
    const int64_t delta = static_cast<int64_t>(state.speed) * state.strength * state.sign * 64 / ticks / 10;
    const int64_t phase = state.phase;
    const int64_t next = phase + delta;
    // The shake ends at the next zero crossing once its frames are over.
    if (state.left > 1 || (phase > 0 && next > 0) || (phase < 0 && next < 0)) {
      state.phase = SaturateToInt32(next);
    } else {
      state.phase = 0;
    }
    const int64_t bound = static_cast<int64_t>(state.strength) * 128;
    // The swing turns once it passes 128 times the strength, 1024 for strength 8.
    if (state.phase > bound) state.sign = -1;
    if (state.phase < -bound) state.sign = 1;
    if (state.left >= 1 && state.left < SHAKE_ENDLESS) --state.left;
  }
}

void Game_Map::StartZoom(int32_t centreX, int32_t centreY, int32_t percent, int32_t frames) {
  const int32_t current = zoom.CurrentHeld(MAP_ZOOM_PERCENT);
  // From rest at 100 percent the zoom starts at the new centre; otherwise it moves on from the
  // centre shown now.
  if (current == 100) {
    zoom.start[MAP_ZOOM_X] = centreX;
    zoom.start[MAP_ZOOM_Y] = centreY;
  } else {
    zoom.start[MAP_ZOOM_X] = zoom.CurrentHeld(MAP_ZOOM_X);
    zoom.start[MAP_ZOOM_Y] = zoom.CurrentHeld(MAP_ZOOM_Y);
  }
  zoom.start[MAP_ZOOM_PERCENT] = current;
  zoom.target = {centreX, centreY, percent};
  zoom.total = zoom.left = frames;
}

void Game_Map::UpdateZoom() {
  // With no frames left the targets hold, including a zoom started with 0 frames.
  if (zoom.left <= 0) {
    zoomX = zoom.target[MAP_ZOOM_X];
    zoomY = zoom.target[MAP_ZOOM_Y];
    zoomPercent = zoom.target[MAP_ZOOM_PERCENT];
    return;
  }
  // On the last frame the start percent takes the target, so the zoom ends exactly there.
  if (--zoom.left == 0) zoom.start[MAP_ZOOM_PERCENT] = zoom.target[MAP_ZOOM_PERCENT];
  zoomX = zoom.CurrentHeld(MAP_ZOOM_X);
  zoomY = zoom.CurrentHeld(MAP_ZOOM_Y);
  zoomPercent = zoom.CurrentHeld(MAP_ZOOM_PERCENT);
}
