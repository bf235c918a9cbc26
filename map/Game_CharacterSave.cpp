// The character's save form, kept inside the map and player sections. Items
// added by later save versions are read only from those versions; absent
// items keep the values the record had.
#include <algorithm>

#include "core/Globals.h"
#include "data/SaveStream.h"
#include "data/SaveVersions.h"
#include "map/Game_Character.h"

namespace {

// A save copied from elsewhere may hold any position and step. Events can
// set any position too, so the program holds every position an event sets
// as a load holds a saved one (CHARACTER_CELL_LIMIT cells either way): a
// saved position reads back unchanged. A step is held to the one or two
// cells the program takes.
constexpr int32_t STEP_CELLS_MIN = 1;
constexpr int32_t STEP_CELLS_MAX = 2;

// A saved flash is held to what the flash command and the frames make: mode
// 0 or 1, each colour channel 0..200, the counter within its run (0 when it
// does not step). The cycle is any the command takes.
constexpr int32_t FLASH_MODE_LAST = 1;
constexpr uint32_t FLASH_CHANNEL_MAX = 200;

uint32_t HeldFlashColour(uint32_t packed) {
  uint32_t held = 0;
  for (const int shift : {16, 8, 0}) held |= std::min((packed >> shift) & 0xFF, FLASH_CHANNEL_MAX) << shift;
  return held;
}

void HoldLoadedFlash(Game_Character& c) {
  c.flashMode = std::clamp(c.flashMode, 0, FLASH_MODE_LAST);
  c.flashColor = HeldFlashColour(c.flashColor);
  const int64_t last = std::max<int64_t>(0, FlashCounterEnd(c.flashMode, c.flashCycle) - 1);
  c.flashCounter = static_cast<int32_t>(std::clamp<int64_t>(c.flashCounter, 0, last));
}

// A pixel move keeps the offset within the cell the character stands in,
// from 0 up to half a chip less a pixel; a loaded one is held there.
int32_t HeldPixelOffset(int32_t offset) { return std::clamp(offset, 0, std::max(gChipSize / 2 - 1, 0)); }

bool ReadFlag(SaveStream& stream, uint8_t& value) { return stream.ReadByte(value); }

bool ReadInt16(SaveStream& stream, int16_t& value) { return stream.ReadInt16(value); }

// A count that the bytes left cannot hold marks the stream and is refused.
bool ReadBoundedCount(SaveStream& stream, int32_t count, int32_t bytesEach) {
  if (count < 0 || static_cast<int64_t>(count) * bytesEach > stream.End() - stream.Position()) {
    stream.SetOverrun();
    return false;
  }
  return true;
}

}  // namespace

void Game_Character::SaveState(SaveStream& stream) const {
  stream.WriteInt32(id);
  stream.WriteInt32(x);
  stream.WriteInt32(y);
  stream.WriteInt32(heightOffset);
  stream.WriteByte(erased);
  stream.WriteInt32(tileGraphic);
  stream.WriteString16(graphicName);
  for (const int16_t value : {opacity, blendMode, direction, pattern}) stream.WriteInt16(value);
  stream.WriteByte(routeForced);
  stream.WriteByte(through);
  route.SaveState(stream);
  savedRoute.SaveState(stream);
  for (const int16_t value : {moveType, moveSpeed, moveFrequency, animationSpeed}) stream.WriteInt16(value);
  stream.WriteInt16(routeIndex);
  stream.WriteInt16(savedRouteIndex);
  stream.WriteByte(directionFixed);
  stream.WriteByte(aboveAll);
  stream.WriteByte(turnedToPlayer);
  stream.WriteInt32(static_cast<int32_t>(reservedValues.size()));
  for (const int32_t value : reservedValues) stream.WriteInt32(value);
  stream.WriteByte(walkAnimation);
  stream.WriteByte(stepAnimation);
  stream.WriteInt32(static_cast<int32_t>(flashColor));
  stream.WriteInt32(flashCycle);
  stream.WriteInt32(flashCounter, SAVED_FIELD_COUNTER);
  stream.WriteInt32(flashMode);
  stream.WriteInt32(stepSize);
  stream.WriteInt32(opacityOffset.target[0]);
  stream.WriteInt32(opacityOffset.total);
  stream.WriteInt32(opacityOffset.left, SAVED_FIELD_COUNTER);
  stream.WriteInt16(static_cast<int16_t>(std::min<size_t>(overlayNames.size(), CHARACTER_MAX_OVERLAYS)));
  for (size_t i = 0; i < overlayNames.size() && i < CHARACTER_MAX_OVERLAYS; ++i) stream.WriteString16(overlayNames[i]);
  stream.WriteInt32(fixedFrame);
  stream.WriteByte(useScreenMask);
  stream.WriteInt32(pixelOffsetX);
  stream.WriteInt32(pixelOffsetY);
  stream.WriteInt32(animateAlways);
}

bool Game_Character::LoadState(SaveStream& stream) {
  if (!stream.ReadInt32(id) || !stream.ReadInt32(x) || !stream.ReadInt32(y) || !stream.ReadInt32(heightOffset) ||
      !ReadFlag(stream, erased)) {
    return false;
  }
  x = HeldCharacterCell(x);
  y = HeldCharacterCell(y);
  drawX = DrawnCellPosition(x);
  drawY = DrawnCellPosition(y);
  std::string name;
  if (!stream.ReadInt32(tileGraphic) || !stream.ReadString16(name)) return false;
  SetGraphic(name);
  if (!ReadInt16(stream, opacity) || !ReadInt16(stream, blendMode) || !ReadInt16(stream, direction) ||
      !ReadInt16(stream, pattern) || !ReadFlag(stream, routeForced) || !ReadFlag(stream, through) ||
      !route.LoadState(stream) || !savedRoute.LoadState(stream) || !ReadInt16(stream, moveType) ||
      !ReadInt16(stream, moveSpeed) || !ReadInt16(stream, moveFrequency) || !ReadInt16(stream, animationSpeed) ||
      !ReadInt16(stream, routeIndex) || !ReadInt16(stream, savedRouteIndex) || !ReadFlag(stream, directionFixed) ||
      !ReadFlag(stream, aboveAll) || !ReadFlag(stream, turnedToPlayer)) {
    return false;
  }
  int32_t reservedCount = 0;
  if (!stream.ReadInt32(reservedCount) || !ReadBoundedCount(stream, reservedCount, 4)) return false;
  reservedValues.assign(static_cast<size_t>(reservedCount), 0);
  for (int32_t& value : reservedValues) {
    if (!stream.ReadInt32(value)) return false;
  }
  const int16_t version = stream.Version();
  if (version >= SAVE_VERSION_ANIMATION_FLAGS &&
      (!ReadFlag(stream, walkAnimation) || !ReadFlag(stream, stepAnimation))) {
    return false;
  }
  if (version >= SAVE_VERSION_FLASH) {
    int32_t color = 0;
    if (!stream.ReadInt32(color) || !stream.ReadInt32(flashCycle) || !stream.ReadInt32(flashCounter) ||
        !stream.ReadInt32(flashMode)) {
      return false;
    }
    flashColor = static_cast<uint32_t>(color);
    HoldLoadedFlash(*this);
  }
  if (version >= SAVE_VERSION_STEP_SIZE && !stream.ReadInt32(stepSize)) return false;
  stepSize = std::clamp(stepSize, STEP_CELLS_MIN, STEP_CELLS_MAX);
  if (version >= SAVE_VERSION_OPACITY_OFFSET &&
      (!stream.ReadInt32(opacityOffset.target[0]) || !stream.ReadInt32(opacityOffset.total) ||
       !stream.ReadInt32(opacityOffset.left))) {
    return false;
  }
  // Frames left past the total would fade the character far beyond its start.
  opacityOffset.HoldSavedCount();
  if (version >= SAVE_VERSION_OVERLAYS) {
    int16_t overlayCount = 0;
    if (!stream.ReadInt16(overlayCount) || !ReadBoundedCount(stream, overlayCount, 2)) return false;
    for (int32_t i = 0; i < overlayCount; ++i) {
      std::string overlay;
      if (!stream.ReadString16(overlay)) return false;
      SetOverlayGraphic(overlay, i + 1);
    }
    if (!stream.ReadInt32(fixedFrame) || !ReadFlag(stream, useScreenMask) || !stream.ReadInt32(pixelOffsetX) ||
        !stream.ReadInt32(pixelOffsetY)) {
      return false;
    }
    pixelOffsetX = HeldPixelOffset(pixelOffsetX);
    pixelOffsetY = HeldPixelOffset(pixelOffsetY);
    drawX = DrawnCellPosition(x, pixelOffsetX);
    drawY = DrawnCellPosition(y, pixelOffsetY);
  }
  if (version >= SAVE_VERSION_ANIMATE_ALWAYS && !stream.ReadInt32(animateAlways)) return false;
  return true;
}
