// The player's record with its party: placement, the follower trail and the
// player's save section.
#include "map/Game_Player.h"

#include <algorithm>

#include "core/Game_System.h"
#include "core/Globals.h"
#include "data/SaveStream.h"
#include "data/SaveVersions.h"
#include "map/Game_Map.h"
#include "platform/Saturating.h"

namespace {

// GatherParty fills the step trail with this many direction-0 entries.
constexpr size_t FOLLOW_TRAIL_LENGTH = 100;
// Written as the follower count; LoadState accepts any non-negative count.
constexpr int32_t SAVED_FOLLOWER_COUNT = 5;
// Pixel trail entries kept per unit of follower spacing.
constexpr int64_t PIXEL_TRAIL_PER_SPACING = 18;
// Follower i reads the pixel trail (i + 1) * 3 * spacing entries back, so with five followers the
// furthest entry, 15 * spacing, stays inside the 18 * spacing entries kept.
constexpr int32_t PIXEL_ENTRIES_PER_SPACING = 3;

}  // namespace

// The tag constructor reads nothing from gSystem, unlike the default one, which copies the
// player's shadow number.
Game_Player gPlayer{CharacterDefaultsOnly{}};

Game_Player::Game_Player() {
  SetUpParty();
  extraBytes[0] = static_cast<uint8_t>(gSystem.playerShadowNumber);
}

Game_Player::Game_Player(CharacterDefaultsOnly tag)
    : Game_Character(tag),
      followers{Game_Character(tag), Game_Character(tag), Game_Character(tag), Game_Character(tag),
                Game_Character(tag)} {
  SetUpParty();
}

void Game_Player::SetUpParty() {
  id = CHARACTER_ID_PLAYER;
  isPlayer = 1;
  slideAlways = 1;
  for (int32_t i = 0; i < CHARACTER_FOLLOWER_COUNT; ++i) {
    Game_Character& follower = followers[static_cast<size_t>(i)];
    // Follower ids count down from CHARACTER_ID_FIRST_FOLLOWER: the second follower gets that id
    // minus 1. Each follower is marked through.
    follower.id = CHARACTER_ID_FIRST_FOLLOWER - i;
    follower.through = 1;
    follower.isFollower = 1;
  }
}

void Game_Player::Refresh() {
  // Only opacity and blend mode are reset.
  opacity = 255;
  blendMode = 0;
}

Game_Character* Game_Player::GetFollower(int32_t index) {
  // Null for an index outside the party.
  return index >= 0 && index < CHARACTER_FOLLOWER_COUNT ? &followers[static_cast<size_t>(index)] : nullptr;
}

void Game_Player::MoveToAndCentre(int32_t cellX, int32_t cellY) {
  SetPosition(cellX, cellY, 1);
  CenterScrollOn(cellX, cellY);
}

void Game_Player::GatherParty() {
  for (Game_Character& follower : followers) {
    follower.x = x;
    follower.y = y;
    follower.drawX = drawX;
    follower.drawY = drawY;
    follower.pixelOffsetX = pixelOffsetX;
    follower.pixelOffsetY = pixelOffsetY;
  }
  // Direction 0 is also what UpdateFollowers uses when no entry lies far enough back; the pixel
  // trails start empty.
  followTrail.assign(FOLLOW_TRAIL_LENGTH, 0);
  pixelTrailX.clear();
  pixelTrailY.clear();
}

bool Game_Player::RecordStep(int32_t dir) {
  // In copy mode every follower repeats this one direction; otherwise the newest step goes to the
  // front, so older steps lie further back. UpdateFollowers consumes steppedThisFrame.
  if (stepCopyMode) {
    copiedStepDirection = dir;
  } else {
    followTrail.insert(followTrail.begin(), dir);
  }
  steppedThisFrame = 1;
  return true;
}

void Game_Player::RecordPixelMove(int32_t dx, int32_t dy) {
  pixelTrailPending = 0;
  // A zero move adds nothing and leaves no move pending.
  if (dx == 0 && dy == 0) return;
  pixelTrailX.insert(pixelTrailX.begin(), dx);
  pixelTrailY.insert(pixelTrailY.begin(), dy);
  pixelTrailPending = 1;
}

void Game_Player::UpdateFollowers() {
  const int32_t spacing = gSystem.followerSpacing;
  // A spacing below 1 reads as 1 entry per follower. With spacing 2, follower 0 reads step entry 2
  // and follower 1 reads entry 4, entry 0 being the newest.
  const size_t stepSpacing = static_cast<size_t>(std::max(1, static_cast<int32_t>(spacing)));
  const size_t pixelSpacing = static_cast<size_t>(std::max(1, PIXEL_ENTRIES_PER_SPACING * spacing));
  const bool following = gSystem.followersFollow != 0;
  for (size_t i = 0; i < followers.size(); ++i) {
    Game_Character& follower = followers[i];
    if (following) follower.moveSpeed = moveSpeed;
    if (follower.extraBytes.empty()) follower.extraBytes.push_back(0);
    // A shadow number of -1, or a follower without one, copies the player's; any lower value gives
    // 255.
    const int32_t shadow = i < gSystem.followerShadowNumbers.size() ? gSystem.followerShadowNumbers[i] : -1;
    if (shadow == -1) {
      follower.extraBytes[0] = extraBytes.empty() ? 0 : extraBytes[0];
    } else {
      follower.extraBytes[0] = shadow < -1 ? 255 : static_cast<uint8_t>(shadow);
    }
    if (following && steppedThisFrame) {
      int32_t dir = 0;
      if (stepCopyMode) {
        dir = copiedStepDirection;
      } else if (stepSpacing * (i + 1) < followTrail.size()) {
        dir = followTrail[stepSpacing * (i + 1)];
      }
      follower.MoveInDirection(dir, true);
    }
    if (following && pixelTrailPending) {
      const size_t entry = stepCopyMode ? 0 : (i + 1) * pixelSpacing;
      // In copy mode every follower replays the newest entry, but only once at least two are
      // recorded.
      const bool exists = stepCopyMode ? pixelTrailX.size() >= 2 : entry < pixelTrailX.size();
      if (exists) {
        follower.MoveByPixels(pixelTrailX[entry], pixelTrailY[entry]);
        follower.FaceMovement(pixelTrailX[entry], pixelTrailY[entry]);
      }
    }
    follower.Update();
    follower.WrapCellsIntoLoopingMap();
  }
  // Each recorded step inserts one entry and this drops one, so the step trail keeps the length it
  // had before the step.
  if (steppedThisFrame && !stepCopyMode && !followTrail.empty()) followTrail.pop_back();
  // A negative spacing keeps no pixel trail rather than an endless one.
  const size_t pixelLimit = static_cast<size_t>(PIXEL_TRAIL_PER_SPACING * std::max<int32_t>(0, spacing));
  // At most one pixel entry is dropped per frame, and only in a frame that recorded one.
  if (pixelTrailPending && !stepCopyMode && pixelTrailX.size() > pixelLimit) {
    pixelTrailX.pop_back();
    pixelTrailY.pop_back();
  }
  // Cleared so that each step and each pixel move moves the followers once.
  pixelTrailPending = 0;
  steppedThisFrame = 0;
}

void Game_Player::WrapIntoLoopingMap() {
  if (!gMap.loopX && !gMap.loopY) return;
  // With the scroll locked only the cells wrap; otherwise the scroll shifts by the same amount as
  // the drawn position, summed in 64 bits and then narrowed.
  if (gSystem.scrollLocked) {
    WrapCellsIntoLoopingMap();
    return;
  }
  // The scroll moves with the player, so the view does not jump.
  const int32_t keptX = drawX;
  const int32_t keptY = drawY;
  WrapCellsIntoLoopingMap();
  gMap.scrollX = static_cast<int32_t>(static_cast<int64_t>(gMap.scrollX) + drawX - keptX);
  gMap.scrollY = static_cast<int32_t>(static_cast<int64_t>(gMap.scrollY) + drawY - keptY);
}

void Game_Player::SaveState(SaveStream& stream) const {
  Game_Character::SaveState(stream);
  stream.WriteInt32(SAVED_FOLLOWER_COUNT);
  for (const Game_Character& follower : followers) follower.SaveState(stream);
  stream.WriteByte(stepCopyMode);
  stream.WriteByte(steppedThisFrame);
  // Pixel moves follow as x, y pairs, which is why LoadState counts 8 bytes per entry.
  stream.WriteInt32(static_cast<int32_t>(followTrail.size()));
  for (const int32_t dir : followTrail) stream.WriteInt32(dir);
  stream.WriteInt32(static_cast<int32_t>(pixelTrailX.size()));
  for (size_t i = 0; i < pixelTrailX.size(); ++i) {
    stream.WriteInt32(pixelTrailX[i]);
    stream.WriteInt32(pixelTrailY[i]);
  }
}

namespace {

// A count the bytes left cannot hold, or a negative one, marks the stream.
bool ReadCount(SaveStream& stream, int32_t& count, int32_t bytesEach) {
  if (!stream.ReadInt32(count)) return false;
  // Example: a count of 100 with 4 bytes each needs 400 bytes left.
  if (count < 0 || static_cast<int64_t>(count) * bytesEach > stream.End() - stream.Position()) {
    stream.SetOverrun();
    return false;
  }
  return true;
}

}  // namespace

bool Game_Player::LoadState(SaveStream& stream) {
  if (!Game_Character::LoadState(stream)) return false;
  int32_t count = 0;
  if (!stream.ReadInt32(count)) return false;
  // Only a negative follower count is refused here.
  if (count < 0) {
    stream.SetOverrun();
    return false;
  }
  // The party has five followers: records beyond them are read and dropped,
  // missing ones keep their values.
  for (int32_t i = 0; i < count; ++i) {
    if (i < CHARACTER_FOLLOWER_COUNT) {
      if (!followers[static_cast<size_t>(i)].LoadState(stream)) return false;
    } else {
      // A record beyond the party is read into a throwaway character so that the stream stays in
      // step.
      Game_Character dropped{CharacterDefaultsOnly{}};
      if (!dropped.LoadState(stream)) return false;
    }
  }
  if (!stream.ReadByte(stepCopyMode) || !stream.ReadByte(steppedThisFrame)) return false;
  int32_t trailCount = 0;
  if (!ReadCount(stream, trailCount, 4)) return false;
  followTrail.assign(static_cast<size_t>(trailCount), 0);
  for (int32_t& dir : followTrail) {
    if (!stream.ReadInt32(dir)) return false;
  }
  // Saves older than the pixel-trail version leave both pixel trails empty.
  pixelTrailX.clear();
  pixelTrailY.clear();
  if (stream.Version() < SAVE_VERSION_PIXEL_TRAILS) return true;
  int32_t pixelCount = 0;
  if (!ReadCount(stream, pixelCount, 8)) return false;
  pixelTrailX.resize(static_cast<size_t>(pixelCount));
  pixelTrailY.resize(static_cast<size_t>(pixelCount));
  for (int32_t i = 0; i < pixelCount; ++i) {
    if (!stream.ReadInt32(pixelTrailX[static_cast<size_t>(i)]) ||
        !stream.ReadInt32(pixelTrailY[static_cast<size_t>(i)])) {
      return false;
    }
  }
  return true;
}
