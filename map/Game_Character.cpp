// The character record: construction, the per-frame update with its
// animation, jump and effect timers, and the screen positions.
#include "map/Game_Character.h"

#include <algorithm>
#include <cstdlib>

#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "data/Game_BasicData.h"
#include "data/Game_MapData.h"
#include "map/Game_Map.h"
#include "platform/Saturating.h"
#include "platform/WholePeriods.h"

namespace {

constexpr int BASIC_OPTION_TALL_COLLISION = 9;
constexpr int BASIC_OPTION_ONE_WAY_PATTERNS = 34;
constexpr int32_t ANIMATION_WAIT_COUNT = 7;
constexpr int32_t ENDLESS_SWINGS = 100000;

int32_t gAnimationWaits[ANIMATION_WAIT_COUNT] = {0, 6, 10, 16, 24, 60, 84};
bool gAnimationWaitsAdapted = false;

// Five-pattern sheets animate twice as fast; the table changes once per run.
void AdaptAnimationWaitsOnce() {
  if (gAnimationWaitsAdapted) return;
  gAnimationWaitsAdapted = true;
  if (gBasicData.Option(BASIC_OPTION_ANIMATION_PATTERNS) != 5) return;
  for (int i = 1; i <= 4; ++i) gAnimationWaits[i] /= 2;
  gAnimationWaits[5] = gAnimationWaits[5] * 2 / 3;
  gAnimationWaits[6] = gAnimationWaits[6] * 3 / 4;
}

// Quarter pixels to pixels, rounded up for every sign.
int32_t CeilQuarter(int64_t quarters) { return static_cast<int32_t>((quarters + 3) >> 2); }

// Moves value toward target by at most step.
int32_t Approach(int32_t value, int32_t target, int32_t step) {
  if (value < target) return std::min<int64_t>(static_cast<int64_t>(value) + step, target);
  return std::max<int64_t>(static_cast<int64_t>(value) - step, target);
}

int32_t ShareOf(int32_t distance, int32_t percent) {
  return std::max<int32_t>(1, static_cast<int32_t>(static_cast<int64_t>(distance) * percent / 100));
}

}  // namespace

// A held cell at the largest chip leaves 2^29 quarter pixels of the int32
// range (over five million cells) for pixel offsets, moves and jumps.
static_assert(int64_t{CHARACTER_CELL_LIMIT} * 2 * MAP_LARGEST_CHIP + (int64_t{1} << 29) - 1 <= INT32_MAX);

int32_t DrawnCellPosition(int32_t cell, int32_t pixelOffset) {
  return SaturateToInt32((int64_t{cell} * gChipSize + 2LL * pixelOffset) * 2);
}

int32_t CharacterAnimationWait(int32_t speed) {
  return gAnimationWaits[std::clamp(speed, 0, ANIMATION_WAIT_COUNT - 1)];
}

int32_t CharacterMoveSpeedValue(int32_t speed, bool party) {
  const int32_t level = std::clamp(speed, 0, 6);
  return gBasicData.Setting(BASIC_SETTING_FIRST_SPEED + level * 2 + (party ? 0 : 1));
}

int16_t CharacterSheetKind(const std::string& name) {
  int16_t kind = 0;
  if (name.find("T.png") != std::string::npos || name.find("T.PNG") != std::string::npos) kind = 1;
  if (name.find("TX.png") != std::string::npos || name.find("TX.PNG") != std::string::npos) kind = 2;
  if (name.find("$.png") != std::string::npos || name.find("$.PNG") != std::string::npos) kind = -1;
  return kind;
}

Game_Character::Game_Character() {
  if (gBasicData.Option(BASIC_OPTION_ANIMATION_PATTERNS) == 5) pattern = 2;
  eightDirectionSheet = gBasicData.Option(BASIC_OPTION_EIGHT_DIRECTION_CHARACTERS) == 8;
  SetGraphic("");
  ApplyBasicSettings();
}

void Game_Character::ApplyBasicSettings() {
  tallCollision = gBasicData.Option(BASIC_OPTION_TALL_COLLISION) == 1;
  stepSize = gBasicData.Option(BASIC_OPTION_WHOLE_TILE_STEPS) == 1 ? 2 : 1;
  const uint8_t patterns = gBasicData.Option(BASIC_OPTION_ANIMATION_PATTERNS);
  if (patterns == 3) patternCentre = basePattern = 1;
  if (patterns == 5) patternCentre = basePattern = 2;
}

bool Game_Character::CheckMoving() {
  const int64_t cell = static_cast<int64_t>(gChipSize) * 2;
  moving = drawX - 4LL * pixelOffsetX != x * cell || drawY - 4LL * pixelOffsetY != y * cell;
  return moving;
}

void Game_Character::ResetAnimation() {
  if (walkAnimation || stepAnimation) pattern = basePattern;
  savedDirection = 0;
  animationTimer = 0.0;
}

int32_t Game_Character::GetTileTag() const { return gMap.GetTileTag(x, y); }

void Game_Character::SetGraphic(const std::string& name) {
  graphicName = name;
  sheetKind = CharacterSheetKind(name);
}

void Game_Character::SetOverlayGraphic(const std::string& name, int32_t slot) {
  const size_t index = static_cast<size_t>(std::clamp<int32_t>(slot, 1, CHARACTER_MAX_OVERLAYS));
  if (overlayNames.size() < index) overlayNames.resize(index);
  overlayNames[index - 1] = name;
  overlayChanged = 1;
  while (!overlayNames.empty() && overlayNames.back().empty()) overlayNames.pop_back();
}

void Game_Character::SetColorTone(uint32_t packedRgb, int32_t frames) {
  toneTarget = packedRgb;
  toneTotal = toneRemaining = frames;
}

void Game_Character::StartShake(int32_t amplitudeX, int32_t amplitudeY, int32_t swings, int32_t frames) {
  shakeAmplitudeX = amplitudeX;
  shakeAmplitudeY = amplitudeY;
  shakeSwings = swings;
  shakeFrames = std::max(1, frames);
  shakeRemaining = SaturatingMultiply32(shakeFrames, 2);
}

void Game_Character::StartFlash(uint32_t packedRgb, int32_t mode, int32_t frames) {
  flashColor = packedRgb;
  flashCycle = frames;
  flashCounter = 0;
  flashMode = mode;
}

int32_t Game_Character::GetOpacityOffset() const { return opacityOffset.Current(); }

void Game_Character::ChangeOpacityOffset(int32_t target, int32_t frames) { opacityOffset.Retarget({target}, frames); }

void Game_Character::Update() {
  AdaptAnimationWaitsOnce();
  if (IsJumping()) {
    UpdateJump();
  } else if (CheckMoving() || pixelMoved) {
    UpdateMove();
  } else {
    UpdateStand();
  }
  if (toneRemaining > 0) --toneRemaining;
  const int64_t flashEnd = FlashCounterEnd(flashMode, flashCycle);
  if (flashEnd > 0) flashCounter = static_cast<int32_t>((flashCounter + 1LL) % flashEnd);
  UpdateShakeEffect();
  opacityOffset.Step();
  if (animationTimer > CharacterAnimationWait(animationSpeed)) {
    if (stepAnimation || idleTime <= gFrameTicks || animateAlways != 0) {
      AdvancePattern();
    } else {
      pattern = basePattern;
      animationStep = 0;
    }
    animationTimer = 0.0;
  }
  if (waitTime > 0) {
    waitTime -= gFrameTicks;
  } else if (!isPlayer && routeForced) {
    RunMoveRoute();
  }
  movingTwoBefore = movingBefore;
  movingBefore = moving;
  pixelMovedTwoBeforeX = pixelMovedBeforeX;
  pixelMovedTwoBeforeY = pixelMovedBeforeY;
  pixelMovedBeforeX = pixelMovedX;
  pixelMovedBeforeY = pixelMovedY;
}

void Game_Character::UpdateJump() {
  jumpRemaining = std::max(0, jumpRemaining - gFrameTicks);
  const int64_t r = jumpRemaining;
  const int64_t targetX = DrawnCellPosition(x, pixelOffsetX);
  const int64_t targetY = DrawnCellPosition(y, pixelOffsetY);
  drawX = static_cast<int32_t>((drawX * r + targetX) / (r + 1));
  drawY = static_cast<int32_t>((drawY * r + targetY) / (r + 1));
}

void Game_Character::UpdateMove() {
  const int32_t step = gFrameTicks * CharacterMoveSpeedValue(moveSpeed, IsPlayerOrFollower());
  const int32_t targetX = DrawnCellPosition(x, pixelOffsetX);
  const int32_t targetY = DrawnCellPosition(y, pixelOffsetY);
  // A diagonal moves each axis by its share of the straight distance.
  if (drawY < targetY) {
    drawY = Approach(drawY, targetY, drawX == targetX ? step : ShareOf(step, gSystem.diagonalPercentY));
  }
  if (drawX != targetX) {
    drawX = Approach(drawX, targetX, drawY == targetY ? step : ShareOf(step, gSystem.diagonalPercentX));
  }
  if (drawY > targetY) {
    drawY = Approach(drawY, targetY, drawX == targetX ? step : ShareOf(step, gSystem.diagonalPercentY));
  }
  if (drawY == targetY && drawX > targetX) slideThisMove = 0;
  if (drawX == targetX && drawY == targetY) idleTime += gFrameTicks;
  if (walkAnimation) {
    animationTimer += gFrameTicks;
  } else if (stepAnimation) {
    animationTimer += 0.75 * gFrameTicks;
  }
}

void Game_Character::UpdateStand() {
  if (animateAlways == 1 && walkAnimation) {
    animationTimer += gFrameTicks;
  } else if (stepAnimation) {
    animationTimer += 0.75 * gFrameTicks;
  } else if (pattern != basePattern) {
    animationTimer += gFrameTicks;
  }
  idleTime += gFrameTicks;
}

void Game_Character::UpdateShakeEffect() {
  if (shakeSwings < 1) {
    shakeOffsetX = shakeOffsetY = 0;
    return;
  }
  const int64_t r = shakeRemaining;
  const int64_t f = std::max(1, shakeFrames);
  auto envelope = [&](int64_t amplitude) {
    return static_cast<int32_t>(r < f ? amplitude * r / f : amplitude - amplitude * (r - f) / f);
  };
  const int32_t sign = (shakeSwings % 2 != 0) ? 1 : -1;
  shakeOffsetX = SaturatingMultiply32(sign, envelope(shakeAmplitudeX));
  shakeOffsetY = SaturatingMultiply32(sign, envelope(shakeAmplitudeY));
  if (--shakeRemaining <= 0) {
    // An endless shake alternates between two swing counts for ever.
    if (shakeSwings >= ENDLESS_SWINGS && shakeSwings % 2 == 0) ++shakeSwings;
    --shakeSwings;
    shakeRemaining = SaturateToInt32(2 * f);
  }
}

void Game_Character::AdvancePattern() {
  const int32_t patterns = gBasicData.Option(BASIC_OPTION_ANIMATION_PATTERNS) == 5 ? 5 : 3;
  const int32_t centre = patternCentre;
  int32_t s = animationStep;
  if (gBasicData.Option(BASIC_OPTION_ONE_WAY_PATTERNS) != 0) {
    s = (s + 1) % patterns;
    pattern = static_cast<int16_t>((centre + s) % patterns);
  } else if (patterns == 3) {
    s = (s + 1) % 4;
    pattern = static_cast<int16_t>(s < 2 ? centre + s : centre - s + 2);
  } else {
    s = (s + 1) % 8;
    pattern = static_cast<int16_t>(s < 5 ? centre - std::abs(2 - s) + 2 : std::abs(6 - s) - 2 + centre);
  }
  animationStep = static_cast<int16_t>(s);
}

void Game_Character::HoldCell() {
  const int64_t cellQuarters = 2LL * gChipSize;
  auto hold = [cellQuarters](int32_t& cell, int32_t& drawn) {
    const int32_t held = HeldCharacterCell(cell);
    drawn = SaturateToInt32(drawn + (int64_t{held} - cell) * cellQuarters);
    cell = held;
  };
  hold(x, drawX);
  hold(y, drawY);
}

void Game_Character::WrapCellsIntoLoopingMap() {
  auto wrap = [](int32_t& cell, int32_t& drawn, int32_t offset, int32_t size) {
    const int64_t columns = 2LL * size;
    const int64_t cellQuarters = 2LL * gChipSize;
    if (columns <= 0) return;
    // Where the figure stands once it arrives: its cell and pixel offset.
    const int64_t standing = cell * cellQuarters + 4LL * offset;
    const bool beyond = cell >= columns && drawn <= standing;
    const bool before = cell < 0 && drawn >= standing;
    if (!beyond && !before) return;
    const int64_t shift = FloorDiv(cell, columns) * columns;
    cell = static_cast<int32_t>(cell - shift);
    // A figure sent far off may be drawn more than a lap from its cell: it
    // is brought next to the cell by whole laps, which the screen does not
    // show, so that it arrives and wraps again as it walks on.
    const int64_t lap = columns * cellQuarters;
    const int64_t wrappedStanding = cell * cellQuarters + 4LL * offset;
    const int64_t apart =
        RaiseByPeriods(LowerByPeriods(drawn - shift * cellQuarters - wrappedStanding, lap, lap), -lap, lap);
    const int64_t shifted = wrappedStanding + apart;
    // A drawn position still past the range (the largest chips) is placed
    // on the wrapped cell, as a load places it.
    drawn = shifted == SaturateToInt32(shifted) ? static_cast<int32_t>(shifted) : DrawnCellPosition(cell, offset);
  };
  if (gMap.loopX) wrap(x, drawX, pixelOffsetX, gMap.GetWidth());
  if (gMap.loopY) wrap(y, drawY, pixelOffsetY, gMap.GetHeight());
}

int32_t Game_Character::GetScreenX(bool wrap) const {
  const int32_t mapWidthPx = SaturatingMultiply32(gMap.GetWidth(), gChipSize);
  const int32_t screenWidth = gScreenWidth / std::max(1, gScreenScale);
  int64_t value = CeilQuarter(static_cast<int64_t>(drawX) - gMap.scrollX) + gChipSize / 2;
  if (gMap.loopX && mapWidthPx > 0) {
    if (wrap) value = RaiseByPeriods(value, 0, mapWidthPx);
    // Far to the right as far to the left: by whole map widths.
    value = LowerByPeriods(value, screenWidth + std::max(0, (mapWidthPx - screenWidth) / 2), mapWidthPx);
  }
  return SaturateToInt32(value + shakeOffsetX);
}

namespace {

// The lowest screen Y a character is drawn at: rows above the screen count
// when the map draws beyond its top edge.
int32_t ScreenLowerBound() {
  if (gSystem.extendedView < 1) return 0;
  return std::min(0, SaturateToInt32(int64_t{4} * gChipSize * (int64_t{gSceneState.rowDrawState[1]} + 1)));
}

}  // namespace

int32_t Game_Character::GetScreenY(bool wrap) const {
  const int64_t peak = jumpPeak;
  const int64_t k = std::abs(static_cast<int64_t>(jumpRemaining) - peak);
  const int64_t arc = ((k * k - peak * peak) * 3) / std::max(1, 160 / std::max(1, gChipSize));
  int64_t value = arc + CeilQuarter(static_cast<int64_t>(drawY) - gMap.scrollY) - heightOffset + gChipSize;
  const int32_t mapHeightPx = SaturatingMultiply32(gMap.GetHeight(), gChipSize);
  const int32_t lower = ScreenLowerBound();
  if (gMap.loopY && mapHeightPx > 0) {
    // A figure below the map is drawn a height further up. One that would
    // still not be shown (its feet two chips or more below the screen) is
    // first brought up by whole heights, as one far above is brought down.
    if (wrap) value = RaiseByPeriods(value, lower, mapHeightPx);
    const int64_t lastShown = int64_t{gScreenHeight / std::max(1, gScreenScale)} + 2LL * gChipSize - 1;
    value = LowerByPeriods(value, lastShown + mapHeightPx, mapHeightPx);
    if (value > mapHeightPx) value -= mapHeightPx;
    value = RaiseByPeriods(value, int64_t{lower} + 1, mapHeightPx);
  }
  return SaturateToInt32(value + shakeOffsetY);
}

int32_t Game_Character::GetScreenBaseY() const {
  int64_t value = CeilQuarter(static_cast<int64_t>(drawY) - gMap.scrollY) + gChipSize;
  const int32_t mapHeightPx = SaturatingMultiply32(gMap.GetHeight(), gChipSize);
  if (gMap.loopY && mapHeightPx > 0) {
    const int32_t lower = ScreenLowerBound();
    if (value > int64_t{mapHeightPx} - gMap.scrollY / 4) value -= mapHeightPx;
    value = LowerByPeriods(RaiseByPeriods(value, lower, mapHeightPx), mapHeightPx, mapHeightPx);
  }
  return SaturateToInt32(value + shakeOffsetY);
}
