// Map events as the map builds them from its file: position, half-tile
// placement and the page choice.
#include "map/Game_Event.h"

#include "core/Globals.h"

Game_Event::Game_Event() { through = 1; }

Game_Event::Game_Event(int32_t eventMapId, const Game_MapEventData& eventRecord)
    : mapId(eventMapId), record(eventRecord) {
  id = record.id;
  through = 1;
  SetPosition(record.x, record.y, 0);
  // The page that would show decides the half-tile placement; page 0 when
  // none holds, nothing for a record without pages.
  int32_t page = ChoosePage();
  if (page < 0) page = 0;
  if (static_cast<size_t>(page) < record.pages.size()) {
    const Game_MoveRoute& pageRoute = record.pages[static_cast<size_t>(page)].route;
    if (pageRoute.IsHalfTileUp()) {
      y = 2 * record.y - 1;
      drawY = static_cast<int32_t>(static_cast<int64_t>(y) * gChipSize * 2);
    }
    if (pageRoute.IsHalfTileLeft()) {
      x = 2 * record.x - 1;
      drawX = static_cast<int32_t>(static_cast<int64_t>(x) * gChipSize * 2);
    }
  }
  Refresh();
}

int32_t Game_Event::ChoosePage() const {
  if (erased) return -1;
  for (int32_t page = static_cast<int32_t>(record.pages.size()) - 1; page >= 0; --page) {
    if (record.pages[static_cast<size_t>(page)].conditions.AreMet(id)) return page;
  }
  return -1;
}

void Game_Event::Update() {
  Game_Character::Update();
  pixelMoved = 0;
  cellCrossed = 0;
  pixelRequestX = pixelRequestY = 0;
  pixelMovedX = pixelMovedY = 0;
}

int32_t Game_Event::RequestStart() {
  if (!commands.empty() && eraseTotal == -1) startRequested = 1;
  return static_cast<int32_t>(commands.size());
}

void Game_Event::TurnTowardPlayerOnStart() {
  if (turnedToPlayer) return;
  savedDirection = direction;
  TurnTowardPlayer();
  turnedToPlayer = 1;
}

void Game_Event::RestoreDirectionAfterRun() {
  if (!turnedToPlayer) return;
  turnedToPlayer = 0;
  if (!directionFixed && savedDirection != 0) direction = savedDirection;
}
