// The game scene's map side: the character sprites and map-drawing records,
// the layers' update and the drawing of the map scene in its order.
#include <algorithm>

#include "app/Game_Scene.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "platform/PlatformImage.h"
#include "presentation/Game_Pictures.h"
#include "presentation/ScreenEffects.h"

namespace {

// The phases passed to the tile renderer: tiles below the characters, one map row of row-priority
// tiles, and tiles above all.
constexpr int32_t TILE_PHASE_BELOW = 0;
constexpr int32_t TILE_PHASE_ROW = 1;
constexpr int32_t TILE_PHASE_ABOVE = 2;

}  // namespace

// Characters keep links to their sprites, so the links are cleared before the sprites they point
// to are replaced or destroyed.
void Game_Scene::ForgetSpriteLinks() {
  gPlayer.sprite = nullptr;
  for (Game_Character& follower : gPlayer.followers) follower.sprite = nullptr;
  for (Game_Event& event : gMap.events) event.sprite = nullptr;
}

void Game_Scene::RebuildSprites() {
  ForgetSpriteLinks();
  playerSprite = std::make_unique<CharacterSprite>(&gPlayer);
  gPlayer.appliedShadow = -1;
  followerSprites.clear();
  for (Game_Character& follower : gPlayer.followers) {
    followerSprites.push_back(std::make_unique<CharacterSprite>(&follower));
    follower.appliedShadow = -1;
  }
  eventSprites.clear();
  // One sprite per event index, so draw entry i draws eventSprites[i].
  for (Game_Event& event : gMap.events) eventSprites.push_back(std::make_unique<CharacterSprite>(&event));
  // Cleared before the renderer is replaced, so the scene state never holds the old one.
  if (gSceneState.activeTileRenderer == tileMap.get()) gSceneState.activeTileRenderer = nullptr;
  tileMap = std::make_unique<TileMapRenderer>();
  distantView.Init();
  fog.Init();
}

void Game_Scene::UpdateLayers() {
  distantView.Update();
  fog.Update();
}

// The tile set changed since the last frame.
void Game_Scene::ReloadChangedTiles() {
  if (!gSceneState.requests.tileGraphicsChanged) return;
  gSceneState.requests.tileGraphicsChanged = false;
  if (tileMap) tileMap->ReloadTiles();
}

// After the update: the tiles take the map's scroll, and the event sprites
// their changed graphics (the flag is cleared when a frame is drawn, so an
// undrawn frame refreshes them again).
void Game_Scene::FollowScrollAndSprites() {
  if (tileMap) {
    // The map's scroll values are divided by 4 here, as MapSceneScrollOffset also does.
    tileMap->drawScrollX = gMap.scrollX / 4;
    tileMap->drawScrollY = gMap.scrollY / 4;
  }
  if (gSceneState.requests.spriteGraphicsChanged) {
    for (const auto& sprite : eventSprites) sprite->RefreshGraphic();
  }
}

// Maps a draw entry to its sprite or tile row. For example, -13 is follower 2 and -1019 is tile
// row 19. An event index without a sprite, or a follower without one, draws nothing.
void Game_Scene::DrawCharacterEntry(int32_t entry) {
  if (entry >= 0) {
    if (static_cast<size_t>(entry) < eventSprites.size()) eventSprites[static_cast<size_t>(entry)]->Draw();
  } else if (entry == DRAW_ENTRY_PLAYER) {
    if (playerSprite) playerSprite->Draw();
  } else if (entry <= DRAW_ENTRY_FIRST_FOLLOWER && entry >= DRAW_ENTRY_LAST_FOLLOWER) {
    const size_t k = static_cast<size_t>(DRAW_ENTRY_FIRST_FOLLOWER - entry);
    if (k < followerSprites.size()) followerSprites[k]->Draw();
  } else if (entry <= -20 && tileMap) {
    tileMap->Draw(TILE_PHASE_ROW, DRAW_ENTRY_TILE_ROW - entry);
  }
}

void Game_Scene::DrawMapScene() {
  // With no tile renderer, the frame is only cleared.
  if (!tileMap) {
    PlatformClearDrawScreen();
    return;
  }
  DimByColorTone(gSystem);
  distantView.DrawOnFreshFrame();
  gPictures.DrawLayer(PICTURE_LAYER_BELOW_TILES);
  DimByColorTone(gSystem);
  // With float drawing on, only the lower tiles use anisotropic filtering; the mode is then set
  // back to gDrawMode.
  if (gSystem.mapFloatDrawing == 1) PlatformSetDrawMode(DRAW_MODE_ANISOTROPIC);
  gSceneState.rowDrawState[0] = SCENE_NOT_COMPUTED;
  tileMap->Draw(TILE_PHASE_BELOW, -1);
  PlatformSetDrawMode(gDrawMode);
  gPictures.DrawLayer(PICTURE_LAYER_BELOW_CHARACTERS);
  PlatformSetDrawMode(DRAW_MODE_NEAREST);
  if (gSystem.mapFloatDrawing == 1) PlatformSetDrawMode(DRAW_MODE_BILINEAR);
  DimByColorTone(gSystem);
  drawOrder.Build();
  // The toned brightness is set again before every entry, so each one starts from it.
  int32_t bright[3] = {255, 255, 255};
  DimByColorTone(gSystem, bright);
  // Computed once, so every entry in this frame's walk uses the same scroll offset.
  const int32_t offset = MapSceneScrollOffset();
  for (;;) {
    PlatformSetDrawBright(bright[0], bright[1], bright[2]);
    const int32_t entry = drawOrder.Next(offset);
    if (entry == DRAW_ENTRY_END) break;
    DrawCharacterEntry(entry);
  }
  // The tiles above all and the fog come after every character and tile row.
  tileMap->Draw(TILE_PHASE_ABOVE, -1);
  fog.Draw();
}
