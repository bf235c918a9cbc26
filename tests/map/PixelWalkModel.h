#pragma once
// A plain walk by pixels, for holding the map's walk to: half a chip at a
// time, the tiles of every cell and every figure looked at on every step,
// cells, drawn positions and the scroll in 64 bits; no laps, no index, no
// holds, no sums of many steps in one. It reads a copy of the map and
// shares nothing with the walk it checks but the map's constants and the
// whole-period helpers.
#include <array>
#include <cstdint>
#include <vector>

class Game_Character;

namespace pixel_walk_model {

// A figure as the passability rules see it.
struct Figure {
  int32_t id = 0;
  int64_t x = 0;
  int64_t y = 0;
  bool tall = false;
  bool through = false;
  bool showsGraphic = false;
};

// What a walk reads: the map's tiles and flags, its figures, the screen and
// the camera settings. Tiles are column by column (x * height + y).
struct Scene {
  int32_t width = 0;
  int32_t height = 0;
  bool loopX = false;
  bool loopY = false;
  int32_t chip = 32;
  std::array<std::vector<int32_t>, 3> layers;
  std::vector<int32_t> flags;
  std::vector<Figure> events;
  Figure player;
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  int32_t cameraOffsetX = 0;
  int32_t cameraOffsetY = 0;
  bool scrollLocked = false;
  // The lowest screen Y a figure is drawn at (pixels).
  int64_t lowerBound = 0;
};

// The walker and where it stands; drawn positions in quarter pixels.
struct Walker {
  Figure figure;
  bool isPlayer = false;
  // The player or a follower: events without a graphic let it pass.
  bool party = false;
  int64_t offsetX = 0;
  int64_t offsetY = 0;
  int64_t drawX = 0;
  int64_t drawY = 0;
};

// Where a walk ends, with the map's scroll (quarter pixels).
struct WalkEnd {
  Walker walker;
  int64_t scrollX = 0;
  int64_t scrollY = 0;
};

// The map, its figures and the screen as the program holds them now.
Scene CaptureScene();
Walker CaptureWalker(const Game_Character& character);

// Walks dx pixels across, then dy down; the player's camera follows.
WalkEnd Walk(const Scene& scene, const Walker& walker, int64_t scrollX, int64_t scrollY, int32_t dx, int32_t dy);
// The camera after a walk of the player from drawn position (fromX, fromY).
void FollowCamera(const Scene& scene, int64_t fromX, int64_t fromY, WalkEnd& end);
// A figure standing on a cell beyond a looping map, brought onto it by whole
// widths and heights with its drawn position, as a frame brings an event.
void WrapOntoMap(const Scene& scene, Walker& walker);

// A cell taken round a looping axis; on another it stays.
int64_t AroundX(const Scene& scene, int64_t cellX);
int64_t AroundY(const Scene& scene, int64_t cellY);

// Screen positions (pixels) of a drawn position under a scroll. Across, a
// figure left of the screen is raised by whole map widths, one past the line
// past which a looping map is drawn again lowered by them. Down, it is raised
// by whole map heights from below the lowest screen row, then lowered by one
// map height above it and raised by one at the lowest row.
int64_t ScreenX(const Scene& scene, int64_t drawX, int64_t scrollX);
int64_t ScreenY(const Scene& scene, int64_t drawY, int64_t scrollY);
// Whether a screen Y lies on the screen or in the rows round it that are
// drawn: where one map height's lowering leaves a figure far below (a walk
// laps after laps off it), the rule above gives no sound place.
bool OnScreenY(const Scene& scene, int64_t screenY);

}  // namespace pixel_walk_model
