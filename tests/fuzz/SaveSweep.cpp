#include "tests/fuzz/SaveSweep.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <tuple>
#include <unordered_map>

#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "data/SavedFieldLog.h"
#include "map/Game_Event.h"
#include "map/Game_Map.h"
#include "platform/PlatformBackBuffer.h"
#include "presentation/PictureEffects.h"
#include "tests/support/SmallGameSaves.h"
#include "tools/fixture/SmallGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Vocabulary. A field is one number of the file as the log gives it: its
// offset, width, section and writer line (its site). A run is a stretch of
// fields written one after another by the same site: a run of at most
// RUN_FIELDS is a list of distinct fields (a loop over named values), a
// longer one an array, swept at its first and last element. A field's key
// is its section, site and place in its run; its places are every field of
// the file with that key (the same field of each picture, of each
// character). Each swept value of a key is written at the next of its
// places, so that the values meet each kind of record at little cost.
//
// The base save holds the rich state with its screen filters off (they cost
// each frame what a whole input does else); each variant after it sweeps
// the keys whose value it changes and those no earlier save reached.

constexpr size_t RUN_FIELDS = 24;
// A last frame whose most common colour, give or take this much in each
// channel, covers this share of it, in thousandths, is a screen of almost
// one colour: a flash one level off black over the map counts as black.
constexpr int32_t ONE_COLOUR_SHARE = 990;
constexpr int32_t COLOUR_TOLERANCE = 8;
// The planted flash lasts far beyond the frames the sweep's target runs.
constexpr int16_t PLANTED_FLASH_FRAMES = 30000;
constexpr size_t ARRAY_LAST = SIZE_MAX;

struct SweptValue {
  int64_t value;
  const char* name;
};

constexpr SweptValue INT32_VALUES[] = {{INT32_MIN, "min"}, {INT32_MAX, "max"}, {-1, "minus1"}, {1 << 30, "2p30"}};
constexpr SweptValue INT16_VALUES[] = {{INT16_MIN, "min"}, {INT16_MAX, "max"}, {-1, "minus1"}};
// A byte's ends read unsigned and signed: 0, 255 (-1) and -128.
constexpr SweptValue BYTE_VALUES[] = {{0, "0"}, {0x80, "80"}, {0xFF, "ff"}};

// The runtime's folders, in which every numeric write of a file that
// includes the save stream is a field of the save form.
constexpr const char* RUNTIME_FOLDERS[] = {"platform", "core", "data", "presentation",
                                           "map",      "save", "app",  "interpreter"};
constexpr const char* STREAM_FILE = "data/SaveStream.cpp";

Game_Character& FirstFollower(Game_Snapshot& save) { return save.player.followers[0]; }

Game_MoveCommand MoveCommand(uint8_t code, std::vector<int32_t> ints) {
  Game_MoveCommand command;
  command.code = code;
  command.ints = std::move(ints);
  return command;
}

// A character flashing, walking a forced route with a jump and a wait, its
// opacity changing, holding reserved values.
void SetBusyCharacter(Game_Character& character) {
  character.SetGraphic(fixture::SMALL_GAME_CHARACTER);
  character.flashColor = 0xC86464;
  character.flashCycle = 20;
  character.flashCounter = 7;
  character.flashMode = 0;
  character.routeForced = 1;
  character.route.commands = {MoveCommand(21, {1, 0}), MoveCommand(47, {3}), MoveCommand(3, {})};
  character.savedRoute.commands = {MoveCommand(47, {2})};
  character.routeIndex = 1;
  character.animateAlways = 1;
  character.reservedValues = {1, 2};
  character.opacityOffset.target[0] = -100;
  character.opacityOffset.total = 30;
  character.opacityOffset.left = 10;
}

Game_Picture PictureAt(int32_t number, int32_t x) {
  Game_Picture picture;
  picture.saved.number = number;
  picture.saved.x.target = x;
  picture.saved.y.target = 60;
  picture.saved.opacity.target = 255;
  return picture;
}

// The image picture with every effect running and a filter, but for its
// extra angle, which stays 0 (a turned picture costs each frame what the
// rest of it does; an input that sets an angle turns it); a text, a shape
// and a picture drawn by its four corners.
void ShowEveryPictureKind(Game_Snapshot& save) {
  Game_PictureRecord& image = save.pictures.pictures[0].saved;
  image.changeTimer = 5;
  image.changeTotal = 10;
  PictureEffects& e = image.effects;
  e.tint = {{0x32C832}, {PICTURE_COLOR_NORMAL}, 10, 20};
  e.shift = {{5, 5}, {0, 0}, 10, 20};
  e.scale = {{20, 20, 150}, {0, 0, 100}, 10, 20};
  e.blink = {PICTURE_COLOR_NORMAL, 10, 3, 0};
  e.beat = {50, 50, 2, 10, 5};
  e.animation = {1, 3, 2, 3, 0, 2};
  e.pivot = {{10, 10}, {0, 0}, 10, 20};
  e.extraZoom = {{150, 150}, {100, 100}, 10, 20};
  e.extraAngle = {{0}, {0}, 10, 20};
  e.extraOpacity = {{50}, {0}, 10, 20};
  image.imageFilters = {{2, 3, 0, 0, 0}};
  Game_Picture shape = PictureAt(3, 120);
  shape.saved.sourceName = "<SQUARE>";
  shape.saved.isFramePicture = 1;
  shape.saved.shapeKind = PICTURE_SHAPE_SQUARE;
  shape.saved.divisionX = shape.saved.divisionY = 20;
  Game_Picture corners = PictureAt(4, 200);
  corners.saved.sourceName = fixture::SMALL_GAME_PICTURE;
  corners.saved.fourCornerMode = 1;
  corners.saved.cornerX.target = {10, 60, 60, 10};
  corners.saved.cornerY.target = {10, 10, 60, 60};
  save.pictures.pictures.push_back(shape);
  save.pictures.pictures.push_back(corners);
}

// The tone, the flash and the map's zoom mid-change.
void ChangeTheScreen(Game_Snapshot& save) {
  Game_System& system = save.system;
  system.tone = {{50, 0, 0}, {0, 0, 0}, 10, 20};
  system.flashColor[0] = 255;
  system.flashCounter = 10;
  system.flashTotal = 20;
  Game_Map& map = save.map;
  map.zoom.target = {100, 80, 150};
  map.zoom.start = {100, 80, 100};
  map.zoom.total = 20;
  map.zoom.left = 10;
  map.reservedValues = {1, 2};
}

// Every list of the file holds at least one value.
void FillTheLists(Game_Snapshot& save) {
  save.system.savedPartyGraphics = {fixture::SMALL_GAME_CHARACTER};
  save.system.followerShadowNumbers = {0, 1};
  save.variables.variableSets = {{1, 2, 3}, {4, 5}};
  save.variables.stringVariables = {"a"};
  save.variables.mapSelfVariables = {{{1, 2}}};
  save.variables.commonSelfStrings.assign(1, {"a"});
  save.variableDatabase.types[0].data.assign(2, Game_DatabaseData{{7}, {"cell"}});
  save.player.steppedThisFrame = 1;
  // As long as the program keeps it: an array of the sweep.
  save.player.followTrail.assign(100, DIR_LEFT);
  save.player.pixelTrailX = {64, 32};
  save.player.pixelTrailY = {64, 64};
}

Game_Snapshot RichSave() {
  Game_Snapshot save = SmallGameSave(fixture::SMALL_GAME_START_MAP);
  SetBusyCharacter(save.map.events[0]);
  SetBusyCharacter(save.player);
  for (Game_Character& follower : save.player.followers) follower.SetGraphic(fixture::SMALL_GAME_CHARACTER);
  SetBusyCharacter(FirstFollower(save));
  ShowEveryPictureKind(save);
  ChangeTheScreen(save);
  FillTheLists(save);
  return save;
}

// Both colour filter stages of the screen turning the hue.
Game_Snapshot FilteredSave() {
  Game_Snapshot save = RichSave();
  Game_System& system = save.system;
  system.filtersActive = 1;
  for (ScreenColorStage* stage : {&system.filter1, &system.filter2}) {
    stage->target = {30, 40, 50};
    stage->start = {10, 20, 30};
    stage->left = 10;
    stage->total = 20;
  }
  return save;
}

// On the looping map, whose layers the load reads again from the map file.
Game_Snapshot LoopingSaveWithoutLayers() {
  Game_Snapshot save = RichSave();
  const Game_Snapshot looping = SmallGameSave(fixture::SMALL_GAME_LOOPING_MAP);
  save.map.mapId = looping.map.mapId;
  save.map.mapData = looping.map.mapData;
  for (size_t i = 0; i < save.map.events.size(); ++i) {
    save.map.events[i].x = looping.map.events[i].x;
    save.map.events[i].y = looping.map.events[i].y;
  }
  save.system.noTileLayersInSave = 1;
  return save;
}

struct SweptSave {
  const char* name;
  Game_Snapshot (*make)();
};

constexpr SweptSave SWEPT_SAVES[] = {
    {"rich", RichSave}, {"filtered", FilteredSave}, {"looping", LoopingSaveWithoutLayers}};

// The site's file from the runtime's root, as the sources name it.
std::string SiteFile(const WriteSite& site) {
  const std::string path = site.file;
  for (const char* folder : RUNTIME_FOLDERS) {
    const size_t at = path.rfind(std::string("/") + folder + "/");
    if (at != std::string::npos) return path.substr(at + 1);
    if (path.starts_with(std::string(folder) + "/")) return path;
  }
  return path;
}

using SiteLine = std::pair<std::string, uint32_t>;
using FieldKey = std::tuple<int32_t, std::string, uint32_t, size_t>;

struct SweptPlace {
  SavedField field;
  size_t place;  // in its run, ARRAY_LAST for an array's last element
};

bool SameSite(const SavedField& a, const SavedField& b) {
  return a.site.line == b.site.line && std::strcmp(a.site.file, b.site.file) == 0;
}

// The keys of the log, each with its places in file order.
std::map<FieldKey, std::vector<SweptPlace>> KeyedPlaces(const SavedFieldLog& log) {
  std::map<FieldKey, std::vector<SweptPlace>> keyed;
  const std::vector<SavedField>& fields = log.fields;
  for (size_t start = 0; start < fields.size();) {
    size_t end = start + 1;
    while (end < fields.size() && SameSite(fields[end], fields[start])) ++end;
    const size_t length = end - start;
    for (size_t i = start; i < end; ++i) {
      const size_t place = i - start;
      if (length > RUN_FIELDS && place != 0 && i + 1 != end) continue;
      const size_t keyPlace = length > RUN_FIELDS && place != 0 ? ARRAY_LAST : place;
      const SavedField& field = fields[i];
      keyed[{field.section, SiteFile(field.site), field.site.line, keyPlace}].push_back({field, keyPlace});
    }
    start = end;
  }
  return keyed;
}

int64_t ReadValue(const std::vector<uint8_t>& file, const SavedField& field) {
  uint32_t bits = 0;
  for (int32_t i = 0; i < field.width; ++i) bits |= static_cast<uint32_t>(file[field.offset + i]) << (8 * i);
  if (field.width == 4) return static_cast<int32_t>(bits);
  if (field.width == 2) return static_cast<int16_t>(bits);
  return bits;
}

std::vector<SweptValue> ValuesOfWidth(int32_t width) {
  if (width == 4) return {std::begin(INT32_VALUES), std::end(INT32_VALUES)};
  if (width == 2) return {std::begin(INT16_VALUES), std::end(INT16_VALUES)};
  return {std::begin(BYTE_VALUES), std::end(BYTE_VALUES)};
}

std::string InputName(const char* saveName, const SweptPlace& place, const char* valueName) {
  const SavedField& field = place.field;
  const std::string stem = std::filesystem::path(field.site.file).stem().string();
  const std::string where = place.place == ARRAY_LAST ? "last" : std::to_string(place.place);
  return std::string("save_") + saveName + "_" + stem + "_" + std::to_string(field.site.line) + "_" + where + "_s" +
         std::to_string(field.section) + "_at" + std::to_string(field.offset) + "_" + valueName;
}

void AddInputs(const char* saveName, const std::vector<uint8_t>& file, const std::vector<SweptPlace>& places,
               std::vector<SweepInput>& inputs) {
  const std::vector<SweptValue> values = ValuesOfWidth(places[0].field.width);
  for (size_t v = 0; v < values.size(); ++v) {
    const SweptPlace& place = places[v % places.size()];
    const SavedField& field = place.field;
    if (values[v].value == ReadValue(file, field)) continue;
    std::vector<uint8_t> bytes = file;
    const uint32_t bits = static_cast<uint32_t>(values[v].value);
    for (int32_t i = 0; i < field.width; ++i) bytes[field.offset + i] = static_cast<uint8_t>(bits >> (8 * i));
    inputs.push_back({InputName(saveName, place, values[v].name), std::move(bytes)});
  }
}

std::vector<std::string> SourceLines(const std::string& relative) {
  std::ifstream source(std::filesystem::path(GAME_SOURCE_DIR) / relative);
  std::vector<std::string> text;
  for (std::string line; std::getline(source, line);) text.push_back(line);
  return text;
}

// Every line of the runtime's save writers that writes a number: the files
// that include the save stream, the numeric writes in them, and the lines
// calling a helper that writes for them (which pass their site on).
std::set<SiteLine> WriterLines() {
  const std::regex write(R"(\bWrite(Byte|Int16|Int32|Fields)\()");
  std::set<SiteLine> lines;
  for (const char* folder : RUNTIME_FOLDERS) {
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(GAME_SOURCE_DIR) / folder)) {
      if (entry.path().extension() != ".cpp") continue;
      const std::string relative = std::string(folder) + "/" + entry.path().filename().string();
      if (relative == STREAM_FILE) continue;
      const std::vector<std::string> text = SourceLines(relative);
      const bool usesStream = std::any_of(text.begin(), text.end(), [](const std::string& line) {
        return line.find("#include \"data/SaveStream.h\"") != std::string::npos;
      });
      if (!usesStream) continue;
      for (size_t n = 0; n < text.size(); ++n) {
        // The code of the line, without its comment.
        const std::string line = text[n].substr(0, text[n].find("//"));
        if (!std::regex_search(line, write) || line.find("site") != std::string::npos ||
            line.find("SaveStream&") != std::string::npos) {
          continue;
        }
        lines.insert({relative, static_cast<uint32_t>(n + 1)});
      }
    }
  }
  return lines;
}

// The count of the sources' writer lines, all swept.
size_t CheckEveryWriterLineIsSwept(const std::set<SiteLine>& swept) {
  const std::set<SiteLine> lines = WriterLines();
  bool missed = false;
  for (const SiteLine& line : lines) {
    if (swept.count(line) != 0) continue;
    std::fprintf(stderr, "no save of the save sweep writes the field of %s:%u\n", line.first.c_str(), line.second);
    missed = true;
  }
  if (missed) std::exit(1);
  return lines.size();
}

}  // namespace

// The unchanged file of each swept save, by its name.
std::map<std::string, std::vector<uint8_t>>& UnchangedSaves() {
  static std::map<std::string, std::vector<uint8_t>> saves;
  return saves;
}

// Every seventh pixel of the back buffer, without its alpha.
std::vector<uint32_t> SampledPixels() {
  const PlatformPixelView view = PlatformGetBackBufferPixels();
  std::vector<uint32_t> sampled;
  for (int32_t y = 0; y < view.height; ++y) {
    for (int32_t x = (y * 3) % 7; x < view.width; x += 7) {
      sampled.push_back(view.pixels[static_cast<size_t>(y) * view.stride + x] & 0xFFFFFFu);
    }
  }
  return sampled;
}

bool WithinTolerance(uint32_t a, uint32_t b) {
  for (const int shift : {16, 8, 0}) {
    const int32_t channelA = static_cast<int32_t>((a >> shift) & 0xFF);
    const int32_t channelB = static_cast<int32_t>((b >> shift) & 0xFF);
    if (std::abs(channelA - channelB) > COLOUR_TOLERANCE) return false;
  }
  return true;
}

// The share, in thousandths, of the back buffer's pixels within the colour
// tolerance of its most common colour, over every seventh pixel.
int32_t MostCommonColourShare() {
  const std::vector<uint32_t> sampled = SampledPixels();
  std::unordered_map<uint32_t, int32_t> counts;
  uint32_t mostCommon = 0;
  int32_t most = 0;
  for (const uint32_t pixel : sampled) {
    const int32_t count = ++counts[pixel];
    if (count > most) {
      most = count;
      mostCommon = pixel;
    }
  }
  const auto near = std::count_if(sampled.begin(), sampled.end(),
                                  [mostCommon](uint32_t pixel) { return WithinTolerance(pixel, mostCommon); });
  return sampled.empty() ? 0 : static_cast<int32_t>(int64_t{near} * 1000 / static_cast<int64_t>(sampled.size()));
}

std::vector<SweepInput> SaveSweepInputs() {
  std::vector<SweepInput> inputs;
  std::map<FieldKey, int64_t> baseValues;
  std::set<SiteLine> sweptLines;
  for (const SweptSave& swept : SWEPT_SAVES) {
    Game_Snapshot save = swept.make();
    SavedFieldLog log;
    const std::vector<uint8_t> file = PlainSaveFile(save, &log);
    UnchangedSaves()[swept.name] = file;
    const bool base = baseValues.empty();
    for (const auto& [key, places] : KeyedPlaces(log)) {
      const int64_t value = ReadValue(file, places[0].field);
      if (base) {
        baseValues[key] = value;
      } else if (baseValues.count(key) != 0 && baseValues[key] == value) {
        continue;
      }
      const SiteLine line = {std::get<1>(key), std::get<2>(key)};
      sweptLines.insert(line);
      AddInputs(swept.name, file, places, inputs);
    }
  }
  const size_t writerLines = CheckEveryWriterLineIsSwept(sweptLines);
  std::printf("the save sweep: %zu writer lines logged, all %zu of the sources among them; %zu inputs\n",
              sweptLines.size(), writerLines, inputs.size());
  return inputs;
}

// A colour filter stage's hue, saturation and brightness within this either
// way change a picture's colours without flattening them.
constexpr int32_t ORDINARY_FILTER_VALUE = 100;

// Whether a colour filter stage is one the filter command makes (it takes any
// values) that may flatten the screen: it sets every pixel's colour, or one
// of its values, where it starts or heads, lies past the ordinary range.
bool FlatteningStage(const ScreenColorStage& stage) {
  const auto far = [](int32_t value) { return value < -ORDINARY_FILTER_VALUE || value > ORDINARY_FILTER_VALUE; };
  return stage.mode == SCREEN_FILTER_MODE_LAST || std::any_of(stage.target.begin(), stage.target.end(), far) ||
         std::any_of(stage.start.begin(), stage.start.end(), far);
}

// Whether the live game's screen state is one an event can make that may
// show one colour: a colour filter flattening it, or the screen's tone at its
// darkest.
bool EventMakesOneColour() {
  const bool colourSet =
      gSystem.filtersActive == 1 && (FlatteningStage(gSystem.filter1) || FlatteningStage(gSystem.filter2));
  const bool darkest = std::all_of(gSystem.toneCurrent.begin(), gSystem.toneCurrent.end(),
                                   [](int16_t channel) { return channel <= -255; });
  return colourSet || darkest;
}

// A save whose map the game does not hold ends the program, as the map's
// load does for any missing map. A loaded save's last frame (drawn once the
// load's fade has ended) of almost one colour where the unchanged save's is
// not, with no event that could make it so (above, or a transition of
// another length: the load fades through the save's), shows a screen state
// the program never makes: a finding. So does an unchanged save's frame of
// one colour.
std::string SaveSweepCheck(const SweepInput& input) {
  const bool gameMap = gMap.mapId >= 0 && gMap.mapId < static_cast<int32_t>(std::size(fixture::SMALL_GAME_MAP_SIZES));
  if (gSceneState.runState == RUN_STATE_QUIT && gameMap) return "the loaded game stopped drawing its frames";
  if (!SmallGameSaveIsLoaded() || EventMakesOneColour()) return {};
  const int32_t share = MostCommonColourShare();
  if (share < ONE_COLOUR_SHARE) return {};
  const int32_t transitionFrames = gSystem.transitionFrames;
  // The unchanged save's last frame, run once for each save.
  struct Unchanged {
    bool oneColour;
    int32_t transitionFrames;
  };
  static std::map<std::string, Unchanged> unchangedRuns;
  const std::string saveName = input.name.substr(5, input.name.find('_', 5) - 5);
  if (unchangedRuns.count(saveName) == 0) {
    const std::vector<uint8_t>& unchanged = UnchangedSaves()[saveName];
    LLVMFuzzerTestOneInput(unchanged.data(), unchanged.size());
    const bool oneColour = MostCommonColourShare() >= ONE_COLOUR_SHARE;
    if (oneColour && !EventMakesOneColour()) return "the unchanged " + saveName + " save's last frame is of one colour";
    unchangedRuns[saveName] = {oneColour, gSystem.transitionFrames};
  }
  const Unchanged& reference = unchangedRuns[saveName];
  if (reference.oneColour || transitionFrames != reference.transitionFrames) return {};
  return "the loaded game's last frame is almost all one colour (" + std::to_string(share / 10) +
         "%), the unchanged save's is not";
}

std::vector<SweepInput> SaveSweepPlantedInputs() {
  Game_Snapshot unchanged = RichSave();
  UnchangedSaves()["rich"] = PlainSaveFile(unchanged);
  Game_Snapshot flashed = RichSave();
  Game_System& system = flashed.system;
  // Each channel is saved 255 above its value: red 1, green and blue 0.
  system.flashColor[0] = 256;
  system.flashColor[1] = system.flashColor[2] = 255;
  system.flashCounter = system.flashTotal = PLANTED_FLASH_FRAMES;
  return {{"save_rich_planted_flash_one_level_off_black", PlainSaveFile(flashed)}};
}
