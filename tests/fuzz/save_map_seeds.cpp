// Map sections with layers, tile settings, events with routes and overlays
// and a zoom, as the map writes them; the same at older versions.
#include "map/Game_Map.h"
#include "presentation/Game_System.h"
#include "save/SaveStream.h"
#include "tests/fuzz/FuzzSeeds.h"

void fuzz::WriteSeeds(Seeds& seeds) {
  Game_Map map;
  map.mapId = 3;
  map.mapData.header.width = 4;
  map.mapData.header.height = 3;
  map.mapData.RebuildLayers();
  map.mapData.SetTile(0, 1, 1, 7);
  map.baseTileImage = "MapChip/base.png";
  map.autoTileImages[0] = "MapChip/auto.png";
  map.tileFlags.assign(40, 0x0F);
  Game_MoveRoute route;
  route.options = Game_MoveRoute::OPTION_REPEAT;
  route.commands.resize(2);
  route.commands[0].code = 2;
  route.commands[1].code = 21;
  route.commands[1].ints = {1, -1};
  for (int32_t id = 1; id <= 2; ++id) {
    Game_Event& event = map.events.emplace_back();
    event.id = id;
    event.x = 2 * id;
    event.SetGraphic("CharaChip/a.png");
    event.SetOverlayGraphic("CharaChip/b.png", 2);
    event.route = route;
    event.reservedValues = {5};
  }
  map.StartZoom(10, 20, 150, 30);
  SaveStream stream;
  stream.StartMeasuring();
  map.SaveState(stream);
  stream.StartWriting(stream.Position());
  map.SaveState(stream);
  const std::vector<uint8_t> section = stream.TakeBuffer();
  seeds.Add("map", SaveSection(SAVE_FORMAT_VERSION, section));
  seeds.Add("map_v130", SaveSection(130, section));
  seeds.Add("map_v110", SaveSection(110, section));
  seeds.Add("map_v99", SaveSection(99, section));
  // No layers stored.
  gSystem.noTileLayersInSave = 1;
  stream.StartMeasuring();
  map.SaveState(stream);
  stream.StartWriting(stream.Position());
  map.SaveState(stream);
  seeds.Add("map_no_layers", SaveSection(SAVE_FORMAT_VERSION, stream.TakeBuffer()));
  seeds.Add("empty", SaveSection(SAVE_FORMAT_VERSION, {}));
}
