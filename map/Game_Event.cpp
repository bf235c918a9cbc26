// Map events as the map builds them from its file: position, half-tile
// placement, the page choice and the applying of a page, and the event's
// frame: erase fade, autonomous movement, start triggers and parallel page.
#include "map/Game_Event.h"

#include <algorithm>
#include <cstdlib>

#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/Random.h"
#include "data/CommandListEdits.h"
#include "data/Game_BasicData.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "platform/Saturating.h"

namespace {

// Page byte list: shadow number, horizontal and vertical touch range.
constexpr size_t PAGE_BYTE_TOUCH_X = 1;
// GetTouchRange reads these bytes only when the page's option list reaches this index, so a list
// of two bytes or fewer gives both ranges 0.
constexpr size_t PAGE_BYTE_TOUCH_Y = 2;
// Graphic option bytes of a page.
constexpr size_t GRAPHIC_DIRECTION = 0;
constexpr size_t GRAPHIC_PATTERN = 1;
constexpr size_t GRAPHIC_OPACITY = 2;
constexpr size_t GRAPHIC_BLEND = 3;
// Autonomous moves wait moveFrequency squared times this many ticks.
constexpr int32_t MOVE_FREQUENCY_TICKS = 20;
// UpdateApproachMove compares the sum of the shortest column and row differences with this; at 20
// or more apart the event only moves randomly.
constexpr int32_t APPROACH_DISTANCE = 20;

// A fresh draw of the game's generator, 0 .. 5.
int32_t RandomOfSix() { return static_cast<int32_t>(static_cast<uint32_t>(Random(RANDOM_NEXT)) % 6u); }

}  // namespace

// A new event's lists may stand where a copied list stood.
Game_Event::Game_Event() {
  CountCommandListEdit();
  // Passable, as ClearPage also leaves a page-less event.
  through = 1;
}

Game_Event::Game_Event(int32_t eventMapId, const Game_MapEventData& eventRecord)
    : mapId(eventMapId), record(eventRecord) {
  CountCommandListEdit();
  id = record.id;
  through = 1;
  // Placed at the record's cell before any page is chosen, so ChoosePage and the half-tile shift
  // below work from the file position.
  SetPosition(record.x, record.y, 0);
  // The page that would show decides the half-tile placement, half a tile
  // before the position just held on the map; page 0 when none holds,
  // nothing for a record without pages.
  int32_t page = ChoosePage();
  // Page 0 stands in only for the placement; the page actually shown is still chosen by Refresh
  // below.
  if (page < 0) page = 0;
  if (static_cast<size_t>(page) < record.pages.size()) {
    const Game_MoveRoute& pageRoute = record.pages[static_cast<size_t>(page)].route;
    if (pageRoute.IsHalfTileUp()) {
      // Computed in 64 bits so that subtracting one from the lowest int32 cell cannot overflow
      // before HeldCharacterCell takes the value.
      y = HeldCharacterCell(int64_t{y} - 1);
      drawY = DrawnCellPosition(y);
    }
    if (pageRoute.IsHalfTileLeft()) {
      x = HeldCharacterCell(int64_t{x} - 1);
      drawX = DrawnCellPosition(x);
    }
  }
  // activePage is still -1 here, so a holding page is always applied; when none holds, ChoosePage
  // also gives -1, Refresh returns early and the event keeps the passable, page-less state set
  // above.
  Refresh();
}

int32_t Game_Event::ChoosePage() const {
  if (erased) return -1;
  // Searches from the last page down, so the highest-numbered page whose conditions hold wins:
  // with pages 0 and 2 both met, page 2 is chosen.
  for (int32_t page = static_cast<int32_t>(record.pages.size()) - 1; page >= 0; --page) {
    if (record.pages[static_cast<size_t>(page)].conditions.AreMet(id)) return page;
  }
  return -1;
}

void Game_Event::Refresh() {
  const int32_t page = ChoosePage();
  // The same page keeps everything, even a graphic a route changed since.
  if (page == activePage) return;
  // The page is applied from a copy held by the event, so record keeps the file's pages unchanged.
  if (page >= 0) pageCopy = record.pages[static_cast<size_t>(page)];
  activePage = page;
  // A pending start from the old page is dropped before ApplyPage's closing CheckAutoStart can set
  // a new one.
  ClearStartRequest();
  if (page < 0) {
    ClearPage();
  } else {
    ApplyPage(pageCopy);
  }
}

void Game_Event::ClearPage() {
  tileGraphic = -1;
  SetGraphic("");
  SetOverlayGraphic("", 1);
  through = 1;
  moveType = MOVE_TYPE_NONE;
  trigger = EVENT_TRIGGER_CONFIRM_KEY;
  // With no commands, RequestStart can never set the start request for this event.
  commands.clear();
  CountCommandListEdit();
  ownInterpreter.reset();
}

void Game_Event::ApplyPage(const Game_EventPage& page) {
  const Game_MoveRoute& pageRoute = page.route;
  const auto& look = page.graphic.options;
  // Taken even during a reload, unlike the graphic and motion values below.
  tileGraphic = page.graphic.number;
  // After a load the character keeps what it shows and how it moves.
  if (!gReloadInProgress) {
    SetGraphic(page.graphic.fileName);
    walkAnimation = pageRoute.IsWalkAnimation();
    stepAnimation = pageRoute.IsStepAnimation();
    opacity = look[GRAPHIC_OPACITY];
    blendMode = look[GRAPHIC_BLEND];
    moveType = pageRoute.moveType;
    animationSpeed = pageRoute.animationSpeed;
    moveSpeed = pageRoute.moveSpeed;
    moveFrequency = pageRoute.moveFrequency;
  }
  // Direction is reset only when the page's direction differs from the last applied one;
  // savedDirection 0 keeps RestoreDirectionAfterRun from turning back to an older facing.
  if (look[GRAPHIC_DIRECTION] != pageDirection) {
    direction = pageDirection = look[GRAPHIC_DIRECTION];
    savedDirection = 0;
  }
  if (look[GRAPHIC_PATTERN] != basePattern) pattern = basePattern = look[GRAPHIC_PATTERN];
  // A forced route goes on; the page route waits behind it.
  if (routeForced) {
    // The page route restarts from step 0 when the forced route hands back to it.
    savedRoute = pageRoute;
    savedRouteIndex = 0;
  } else {
    route = pageRoute;
    routeIndex = 0;
  }
  // Setting both to -1 makes IsErasing false, so a page change cancels a running fade.
  eraseRemaining = eraseTotal = -1;
  tallCollision = pageRoute.IsTallCollision();
  directionFixed = pageRoute.IsDirectionFixed();
  through = pageRoute.IsThrough();
  aboveAll = pageRoute.IsAboveAll();
  trigger = page.conditions.leadingByte;
  commands = page.commands;
  CountCommandListEdit();
  extraBytes = page.options;
  // extraBytes is never empty: a page without options gets the single byte 0.
  if (extraBytes.empty()) extraBytes.push_back(0);
  // With the whole-tile option at 1 each step covers two half-tile cells, and BeforeStep looks
  // that far ahead.
  stepSize = gBasicData.Option(BASIC_OPTION_WHOLE_TILE_STEPS) == 1 ? 2 : 1;
  ownInterpreter.reset();
  // Reset first, so a change to another parallel page starts a fresh interpreter; other triggers
  // keep none.
  if (trigger == EVENT_TRIGGER_PARALLEL) ownInterpreter = MakeMapEventRunner();
  CheckAutoStart();
}

void Game_Event::Update() {
  UpdateEraseFade();
  Game_Character::Update();
  if ((gSystem.moveDuringEvents || IsMainInterpreterIdle()) &&
      idleTime > static_cast<int64_t>(moveFrequency) * moveFrequency * MOVE_FREQUENCY_TICKS) {
    switch (moveType) {
      case MOVE_TYPE_CUSTOM: RunCustomRoute(); break;
      case MOVE_TYPE_RANDOM: UpdateRandomMove(); break;
      case MOVE_TYPE_APPROACH: UpdateApproachMove(); break;
      default: break;
    }
  }
  CheckDiagonalPixelTouch();
  WrapCellsIntoLoopingMap();
  CheckAutoStart();
  UpdateParallelPage();
  // The frame's pixel movement values are cleared only after the touch checks above have read
  // them.
  pixelMoved = 0;
  cellCrossed = 0;
  pixelRequestX = pixelRequestY = 0;
  pixelMovedX = pixelMovedY = 0;
}

void Game_Event::UpdateEraseFade() {
  if (!IsErasing() || erased) return;
  // When the fade has run out the event is marked erased and Refresh finds no page, so ClearPage
  // removes graphic, commands and interpreter.
  if (eraseRemaining < 1) {
    erased = 1;
    Refresh();
  }
  eraseRemaining -= gFrameTicks;
  // The fade's last frames would give a negative opacity; the figure stays
  // at 0.
  const int64_t faded = static_cast<int64_t>(eraseStartOpacity) * eraseRemaining / (eraseTotal != 0 ? eraseTotal : 1);
  opacity = static_cast<int16_t>(std::clamp<int64_t>(faded, 0, INT16_MAX));
}

void Game_Event::CheckDiagonalPixelTouch() {
  // Only a move requested on both axes at once is checked here.
  if (pixelRequestX == 0 || pixelRequestY == 0) return;
  // The cell one ahead on each axis; going left from x 10 gives 9, or 10 when the pixel offset is
  // at least 1.
  const int32_t cellX = pixelRequestX > 0 ? x + 1 : x - 1 + (pixelOffsetX >= 1 ? 1 : 0);
  const int32_t cellY = pixelRequestY > 0 ? y + 1 : y - 1 + (pixelOffsetY >= 1 ? 1 : 0);
  CheckTouchAt(cellX, cellY);
}

void Game_Event::UpdateParallelPage() {
  if (!ownInterpreter || IsErasing()) return;
  // Restarted whenever it has stopped, so the parallel page runs again each time it finishes, and
  // not at all while erasing.
  if (!ownInterpreter->IsRunning()) ownInterpreter->Start(commands, id, activePage);
  ownInterpreter->Update();
}

int32_t Game_Event::RequestStart() {
  if (!commands.empty() && !IsErasing()) startRequested = 1;
  // The count is returned even when no request was set: an erasing event with 5 commands gives 5.
  return static_cast<int32_t>(commands.size());
}

void Game_Event::TurnTowardPlayerOnStart() {
  // The flag keeps a second call from overwriting the direction saved by the first.
  if (turnedToPlayer) return;
  savedDirection = direction;
  TurnTowardPlayer();
  turnedToPlayer = 1;
}

void Game_Event::RestoreDirectionAfterRun() {
  if (!turnedToPlayer) return;
  turnedToPlayer = 0;
  // A saved direction of 0 means none was kept, and a fixed direction is never changed back.
  if (!directionFixed && savedDirection != 0) direction = savedDirection;
}

void Game_Event::StartErase(int32_t frames) {
  eraseStartOpacity = opacity;
  eraseRemaining = eraseTotal = frames;
  // For frames of 1 or more opacity is unchanged; frames 0 gives opacity 0 and remaining 0, so the
  // next UpdateEraseFade erases at once.
  opacity = static_cast<int16_t>(static_cast<int64_t>(frames) * opacity / std::max(frames, 1));
}

int32_t Game_Event::GetTouchRange(bool vertical) const {
  // Ranges come from the record's page, not from the extraBytes copy.
  if (activePage < 0 || static_cast<size_t>(activePage) >= record.pages.size()) return 0;
  const std::vector<uint8_t>& bytes = record.pages[static_cast<size_t>(activePage)].options;
  if (bytes.size() <= PAGE_BYTE_TOUCH_Y) return 0;
  return bytes[vertical ? PAGE_BYTE_TOUCH_Y : PAGE_BYTE_TOUCH_X];
}

bool Game_Event::IsWalkOnto() const {
  // A shown graphic blocks walking onto the event unless the event is through.
  if (ShowsGraphic() && !through) return false;
  return gMap.IsPassable(x, y, 0, 0, gBasicData.Option(BASIC_OPTION_WHOLE_TILE_STEPS) + 1);
}

void Game_Event::CheckTouchAt(int32_t cellX, int32_t cellY) {
  if (!IsMainInterpreterIdle()) return;
  // The ranges are read from the map's event with this id, and no touch starts when the map holds
  // none.
  const Game_Event* self = gMap.FindEvent(id);
  if (self == nullptr || trigger != EVENT_TRIGGER_EVENT_TOUCH) return;
  const Game_Player& player = gPlayer;
  const int32_t pt = player.tallCollision ? 1 : 0;
  const int32_t rx = self->GetTouchRange(false);
  const int32_t ry = self->GetTouchRange(true);
  // Rows from cellY - tall - ry to cellY + ry + tall, columns one wider than the range each side:
  // cellX 10, rx 0 accepts player columns 9 to 11. Only solid events start here; walk-onto events
  // start in CheckAutoStart.
  if (player.y >= cellY - pt - ry && player.y - pt <= cellY + ry && player.x >= cellX - rx - 1 &&
      player.x <= cellX + rx + 1 && !IsJumping() && !IsWalkOnto()) {
    RequestStart();
  }
}

void Game_Event::CheckAutoStart() {
  // An auto-run page asks to start on every call; RequestStart alone decides whether the request
  // is set.
  if (trigger == EVENT_TRIGGER_AUTO_RUN) {
    RequestStart();
    return;
  }
  if (trigger != EVENT_TRIGGER_EVENT_TOUCH || !IsMainInterpreterIdle()) return;
  const Game_Player& player = gPlayer;
  const int32_t pt = player.tallCollision ? 1 : 0;
  const int32_t rx = GetTouchRange(false);
  const int32_t ry = GetTouchRange(true);
  // Walk-onto events start when the player overlaps them: y 5, ry 0 and a tall player give rows 4
  // to 6, or 4 to 5 when the event itself is tall.
  if (player.y >= y - pt - ry && player.y - (tallCollision ? 0 : pt) <= y + ry && player.x >= x - rx - 1 &&
      player.x <= x + rx + 1 && !IsJumping() && IsWalkOnto()) {
    RequestStart();
  }
}

void Game_Event::BeforeStep(int32_t dir) {
  if (!touchSteps_) return;
  // Outside a touch scope no check is made; inside it, the target cell is checked when the step is
  // blocked or the event has any touch range.
  if (!CanMove(x, y, dir) || GetTouchRange(false) != 0 || GetTouchRange(true) != 0) {
    CheckTouchAt(x + DirectionStepX(dir, stepSize), y + DirectionStepY(dir, stepSize));
  }
}

namespace {

// Steps taken inside a scope go through the event's touch checks.
class TouchStepScope {
 public:
  // The previous value is kept and restored, so a nested scope leaves the flag set until the
  // outermost scope ends.
  explicit TouchStepScope(bool& flag) : flag_(flag), kept_(flag) { flag_ = true; }
  ~TouchStepScope() { flag_ = kept_; }
  TouchStepScope(const TouchStepScope&) = delete;
  TouchStepScope& operator=(const TouchStepScope&) = delete;

 private:
  bool& flag_;
  bool kept_;
};

}  // namespace

bool Game_Event::MoveWithTouch(int32_t dir, bool turnFirst) {
  TouchStepScope scope(touchSteps_);
  return MoveInDirection(dir, turnFirst);
}

void Game_Event::MoveRandom() {
  TouchStepScope scope(touchSteps_);
  Game_Character::MoveRandom();
}

void Game_Event::MoveTowardPlayer() {
  TouchStepScope scope(touchSteps_);
  Game_Character::MoveTowardPlayer();
}

void Game_Event::MoveForward() {
  TouchStepScope scope(touchSteps_);
  Game_Character::MoveForward();
}

void Game_Event::RunCustomRoute() {
  // Only the steps of the route check touches; moving away and backward have
  // no touch form.
  TouchStepScope scope(touchSteps_);
  RunRoute(false, true);
}

void Game_Event::UpdateRandomMove() {
  const int32_t draw = RandomOfSix();
  // Draws 0 to 3 (four in six) move randomly, 4 moves forward, and 5 resets idleTime, so the event
  // waits a full interval before its next try.
  if (draw <= 3) {
    MoveRandom();
  } else if (draw == 4) {
    MoveForward();
  } else {
    idleTime = 0;
  }
}

void Game_Event::UpdateApproachMove() {
  // Differences use the map's shortest distance, which on a looping map can be across the edge.
  const int32_t dx = gMap.ShortestDifferenceX(x - gPlayer.x);
  const int32_t dy = gMap.ShortestDifferenceY(y - gPlayer.y);
  if (std::llabs(dx) + std::llabs(dy) >= APPROACH_DISTANCE) {
    MoveRandom();
    return;
  }
  const int32_t draw = RandomOfSix();
  // Near the player: four in six toward the player, one random, one forward.
  if (draw <= 3) {
    MoveTowardPlayer();
  } else if (draw == 4) {
    MoveRandom();
  } else {
    MoveForward();
  }
}
