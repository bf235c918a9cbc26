// Save section 4 in the layout the player's own record will write: the
// player, the follower count and each follower, the two step bytes, the
// follow trail and (from version 138) the pixel trails. The player record
// does not hold the step bytes and trails yet: they are written empty and
// skipped when read.
#include "save/PlayerSection.h"

#include "data/SaveStream.h"
#include "map/Game_Player.h"

namespace {

constexpr int16_t SAVE_VERSION_PIXEL_TRAILS = 138;

// Skips a count and count entries of entryBytes; false past the end.
bool SkipCountedList(SaveStream& stream, int32_t entryBytes) {
  int32_t count = 0;
  if (!stream.ReadInt32(count)) return false;
  if (count < 0 || static_cast<int64_t>(count) * entryBytes > static_cast<int64_t>(stream.End()) - stream.Position()) {
    stream.SetOverrun();
    return false;
  }
  stream.SetPosition(stream.Position() + count * entryBytes);
  return true;
}

}  // namespace

void WritePlayerSection(SaveStream& stream, const Game_Player& player) {
  player.Game_Character::SaveState(stream);
  stream.WriteInt32(static_cast<int32_t>(player.followers.size()));
  for (const Game_Character& follower : player.followers) follower.SaveState(stream);
  stream.WriteByte(0);
  stream.WriteByte(0);
  stream.WriteInt32(0);
  stream.WriteInt32(0);
}

void ReadPlayerSection(SaveStream& stream, Game_Player& player) {
  if (!player.Game_Character::LoadState(stream)) return;
  int32_t count = 0;
  if (!stream.ReadInt32(count)) return;
  // The fewest bytes a saved character takes bound the count.
  constexpr int32_t characterMinBytes = 60;
  if (count < 0 || count > (stream.End() - stream.Position()) / characterMinBytes) {
    stream.SetOverrun();
    return;
  }
  for (int32_t index = 0; index < count; ++index) {
    Game_Character spare(CharacterDefaultsOnly{});
    Game_Character& follower = index < static_cast<int32_t>(player.followers.size())
                                   ? player.followers[static_cast<size_t>(index)]
                                   : spare;
    if (!follower.LoadState(stream)) return;
  }
  uint8_t stepBytes[2];
  if (!stream.ReadBlock(stepBytes, 2) || !SkipCountedList(stream, 4)) return;
  if (stream.Version() >= SAVE_VERSION_PIXEL_TRAILS) SkipCountedList(stream, 8);
}
