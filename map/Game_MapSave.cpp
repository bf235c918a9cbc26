// Save section 1: the map with its layers, tile settings and events. Every
// count read from a save is checked against the bytes left before anything
// is made that size.
#include <algorithm>

#include "core/ErrorReport.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "data/Game_VariablesReport.h"
#include "data/SaveStream.h"
#include "data/SaveVersions.h"
#include "map/Game_Map.h"

namespace {

// Written in place of the layers when the saved game-system record asks for none; LoadLayers then
// sets the request to read them again.
constexpr int32_t LAYERS_ABSENT = -1;
// Older tile tables had 16 auto-tile slots; the newer ones 32.
constexpr size_t OLD_AUTO_TILE_SLOTS = 16;
// The fewest bytes a saved character takes.
constexpr int32_t CHARACTER_MIN_BYTES = 60;

// The size test is done in 64 bits. Example: 1000 values of 4 bytes with 3000 bytes left fail and
// mark the stream as overrun.
bool CountFits(SaveStream& stream, int64_t count, int64_t bytesEach) {
  if (count < 0 || count * bytesEach > static_cast<int64_t>(stream.End()) - stream.Position()) {
    stream.SetOverrun();
    return false;
  }
  return true;
}

}  // namespace

void Game_Map::SaveState(SaveStream& stream, const Game_System& savedSystem) const {
  for (const int32_t value : {mapId, scrollX, scrollY, GetWidth(), GetHeight()}) stream.WriteInt32(value);
  if (savedSystem.noTileLayersInSave == 1) {
    stream.WriteInt32(LAYERS_ABSENT);
  } else {
    // Each layer is written as width * height values, with a short layer padded with empty tiles,
    // so the reader can count them; a map with no cells writes nothing here.
    const size_t cells = static_cast<size_t>(std::max(0, GetWidth())) * static_cast<size_t>(std::max(0, GetHeight()));
    for (const std::vector<int32_t>& layer : mapData.layers) {
      for (size_t i = 0; i < cells; ++i) stream.WriteInt32(i < layer.size() ? layer[i] : MAP_TILE_EMPTY);
    }
  }
  stream.WriteString32(baseTileImage);
  for (size_t i = 0; i < MAP_AUTO_TILE_NAMES; ++i) stream.WriteString32(autoTileImages[i]);
  stream.WriteInt32(static_cast<int32_t>(tileFlags.size()));
  for (const int32_t flags : tileFlags) stream.WriteInt32(flags);
  stream.WriteInt32(static_cast<int32_t>(events.size()));
  for (const Game_Event& event : events) event.SaveState(stream);
  // LoadState reads the zoom in this order, then the frames left and the drawn values.
  for (const int32_t value :
       {zoom.target[MAP_ZOOM_X], zoom.start[MAP_ZOOM_X], zoom.target[MAP_ZOOM_Y], zoom.start[MAP_ZOOM_Y],
        zoom.target[MAP_ZOOM_PERCENT], zoom.start[MAP_ZOOM_PERCENT], zoom.total}) {
    stream.WriteInt32(value);
  }
  stream.WriteInt32(zoom.left, SAVED_FIELD_COUNTER);
  for (const int32_t value : {zoomX, zoomY, zoomPercent}) stream.WriteInt32(value);
  stream.WriteInt32(static_cast<int32_t>(reservedValues.size()));
  for (const int32_t value : reservedValues) stream.WriteInt32(value);
}

bool Game_Map::LoadLayers(SaveStream& stream, bool apply, int64_t maxCells) {
  int32_t width = 0;
  int32_t height = 0;
  int32_t first = 0;
  if (!stream.ReadInt32(width) || !stream.ReadInt32(height)) return false;
  if (!IsMapSizeAccepted(width, height, maxCells)) {
    stream.SetOverrun();
    return false;
  }
  const int64_t cells = static_cast<int64_t>(width) * height;
  const int32_t layersStart = stream.Position();
  if (!stream.ReadInt32(first)) return false;
  // A map without cells wrote no layer values: what follows is the next item.
  if (cells == 0 && first != LAYERS_ABSENT) stream.SetPosition(layersStart);
  // The first value is already read, so one fewer than all the layers' values must fit in the
  // bytes left.
  if (cells > 0 && first != LAYERS_ABSENT && !CountFits(stream, cells * MAP_LAYER_COUNT - 1, 4)) return false;
  mapData.header.width = width;
  mapData.header.height = height;
  // The layers are rebuilt at the saved size before they are filled, whether or not values follow.
  mapData.RebuildLayers();
  // Only the live map asks the after-load step to read its layers again.
  if (apply) gSceneState.requests.reloadLayersOnReload = first == LAYERS_ABSENT;
  if (first == LAYERS_ABSENT) return true;
  bool firstTaken = false;
  for (std::vector<int32_t>& layer : mapData.layers) {
    for (int32_t& tile : layer) {
      if (!firstTaken) {
        // The value read for the marker test is the first tile of the first layer.
        tile = first;
        firstTaken = true;
      } else if (!stream.ReadInt32(tile)) {
        return false;
      }
    }
  }
  return true;
}

bool Game_Map::LoadState(SaveStream& stream, bool apply, int64_t maxCells) {
  int32_t savedMapId = 0;
  if (!stream.ReadInt32(savedMapId)) return false;
  // When applied, the map file is set up first so that the saved values below overwrite it; a
  // snapshot load only copies the values.
  if (apply && !Setup(savedMapId)) return false;
  mapId = savedMapId;
  if (!stream.ReadInt32(scrollX) || !stream.ReadInt32(scrollY)) return false;
  const int16_t version = stream.Version();
  if (version >= SAVE_VERSION_LAYERS && !LoadLayers(stream, apply, maxCells)) return false;
  if (!stream.ReadString32(baseTileImage)) return false;
  // Older saves hold 15 or 7 auto-tile names; the slots they lack keep their current names.
  const size_t autoTileCount = version >= SAVE_VERSION_31_AUTO_TILES   ? MAP_AUTO_TILE_NAMES
                               : version >= SAVE_VERSION_15_AUTO_TILES ? 15
                                                                       : 7;
  for (size_t i = 0; i < autoTileCount; ++i) {
    if (!stream.ReadString32(autoTileImages[i])) return false;
  }
  int32_t flagCount = 0;
  const bool intFlags = version >= SAVE_VERSION_INT_FLAGS;
  // Flags are 4-byte ints from the int-flags version on, and single bytes before it.
  if (!stream.ReadInt32(flagCount) || !CountFits(stream, flagCount, intFlags ? 4 : 1)) return false;
  tileFlags.assign(static_cast<size_t>(flagCount), 0);
  for (int32_t& flags : tileFlags) {
    uint8_t small = 0;
    if (intFlags ? !stream.ReadInt32(flags) : !stream.ReadByte(small)) return false;
    if (!intFlags) flags = small;
  }
  // Old tables put ordinary tiles right after 16 auto-tile slots. Inserting 16 zeros at slot 16
  // moves them to the n + 32 layout, so old entry 16, tile 0, becomes entry 32.
  if (version < SAVE_VERSION_31_AUTO_TILES && tileFlags.size() > OLD_AUTO_TILE_SLOTS) {
    tileFlags.insert(tileFlags.begin() + OLD_AUTO_TILE_SLOTS, OLD_AUTO_TILE_SLOTS, 0);
  }
  int32_t eventCount = 0;
  // A saved event takes at least 60 bytes, so a count the stream cannot hold fails before any
  // event is made.
  if (!stream.ReadInt32(eventCount) || !CountFits(stream, eventCount, CHARACTER_MIN_BYTES)) return false;
  // If there are more saved events than the map now has, the list grows and, for the live game, a
  // warning is reported. With fewer, only the first eventCount are loaded and the rest keep their
  // set-up state.
  if (events.size() < static_cast<size_t>(eventCount)) {
    events.resize(static_cast<size_t>(eventCount));
    if (apply) {
      ReportErrorAt(
          Translated(
              u"【警告】エディットにより、これから表示しようとしているマップのイベント数が、セーブ時より少なくなっています！"),
          Translated(u"安全のため、この後、マップを再移動するなどして、マップの再読み込みを行ってください。"),
          Translated(u"このままイベントを起動させると、IDズレや強制終了エラーが発生する可能性があります"));
    }
  }
  for (int32_t i = 0; i < eventCount; ++i) {
    if (!events[static_cast<size_t>(i)].LoadState(stream)) return false;
  }
  if (version >= SAVE_VERSION_ZOOM) {
    for (int32_t* value : {&zoom.target[MAP_ZOOM_X], &zoom.start[MAP_ZOOM_X], &zoom.target[MAP_ZOOM_Y],
                           &zoom.start[MAP_ZOOM_Y], &zoom.target[MAP_ZOOM_PERCENT], &zoom.start[MAP_ZOOM_PERCENT],
                           &zoom.total, &zoom.left, &zoomX, &zoomY, &zoomPercent}) {
      if (!stream.ReadInt32(*value)) return false;
    }
    // Frames left past the total would zoom the map far beyond its start.
    zoom.HoldSavedCount();
  }
  int32_t reservedCount = 0;
  if (!stream.ReadInt32(reservedCount) || !CountFits(stream, reservedCount, 4)) return false;
  reservedValues.assign(static_cast<size_t>(reservedCount), 0);
  for (int32_t& value : reservedValues) {
    if (!stream.ReadInt32(value)) return false;
  }
  // Saves older than the 15-name version take the flags from the tile set that the map header
  // names, replacing those read above; a number outside the list keeps them.
  if (version < SAVE_VERSION_15_AUTO_TILES) {
    const int32_t number = mapData.header.tileSetNumber;
    if (number >= 0 && number < tileSets.GetCount()) {
      tileSet = tileSets[static_cast<size_t>(number)];
      tileFlags = tileSet.chipFlags;
    }
  }
  return true;
}
