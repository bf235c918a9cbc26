#pragma once
// The game screen: the frame loop with its pacing, the frame's update and
// drawing in their fixed orders, and the two-entry table of run-state handlers
// that the run-state loop calls. One instance, owned by RunMain for the whole
// run.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/CharacterDrawOrder.h"
#include "app/FramePacing.h"
#include "map/CharacterSprite.h"
#include "map/MapImageLayer.h"
#include "map/TileMapRenderer.h"
#include "presentation/Game_ChoiceWindow.h"
#include "presentation/Game_MessageWindow.h"

class Game_Scene {
 public:
  Game_Scene();
  ~Game_Scene();
  Game_Scene(const Game_Scene&) = delete;
  Game_Scene& operator=(const Game_Scene&) = delete;

  // Calls the handler of the current run state: nothing for RUN_STATE_RESET,
  // the frame loop for RUN_STATE_RUNNING.
  void RunState();

  // Runs frames until the run state leaves RUN_STATE_RUNNING or the window is
  // asked to close.
  void RunGameLoop();

  // One frame: the reload path when one is pending, the update in the data
  // version's order and, when the frame is to be drawn, the drawing.
  void UpdateFrame();

  // At each reset point: the windows closed and their graphics loaded
  // again; the mask screen exists, masking off.
  void ResetWindows();
  // The character sprites and map-drawing records for the current map and
  // party, built anew.
  void RebuildSprites();
  // The distant view's and the fog's scroll of this frame.
  void UpdateLayers();
  // The map scene: the frame cleared where the distant view leaves it
  // uncovered, distant view, pictures below the map, tiles, characters row
  // by row with the row-priority tiles, tiles above all, fog.
  void DrawMapScene();

  // The map scene's drawing records. Sprites are held by pointer: each
  // character keeps a link to its own.
  std::unique_ptr<CharacterSprite> playerSprite;
  std::vector<std::unique_ptr<CharacterSprite>> followerSprites;
  std::unique_ptr<TileMapRenderer> tileMap;
  DistantViewLayer distantView;
  FogLayer fog;
  std::vector<std::unique_ptr<CharacterSprite>> eventSprites;
  CharacterDrawOrder drawOrder;
  FramePacing pacing;
  Game_MessageWindow messageWindow;
  Game_ChoiceWindow choiceWindow;

 private:
  using StateHandler = void (*)(Game_Scene& scene);

  // The frame's update in its order. False when the frame ends early (a load,
  // a pending reload or a quit), without timing or drawing.
  bool UpdateInOrder();
  void RunReloadPath();
  void UpdateWindows();
  void TransferPlayer();
  void EndReplay();
  void StopSoundsAtLoopEnd();
  void FollowReplayButtons();

  void DrawFrame();
  void DrawSceneLayers();
  void DrawCharacterEntry(int32_t entry);
  void ReloadChangedTiles();
  void FollowScrollAndSprites();
  void ForgetSpriteLinks();

  StateHandler stateTable_[2];
  PacingClock* clock_;
};
