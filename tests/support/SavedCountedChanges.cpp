#include "tests/support/SavedCountedChanges.h"

#include "core/FrameChange.h"
#include "map/Game_Event.h"
#include "save/Game_Snapshot.h"

namespace {

// A row of a change whose count is named left and its total total, reached
// by change (a generic lambda, for a snapshot const or not).
template <auto change>
SavedCountedChange CountedRow(const char* name, const char* written, int32_t rest, int32_t width) {
  return {name,
          written,
          rest,
          width,
          [](const Game_Snapshot& s) -> int32_t { return change(s).left; },
          [](const Game_Snapshot& s) -> int32_t { return change(s).total; },
          [](Game_Snapshot& s, int32_t left, int32_t total) {
            auto& counted = change(s);
            counted.left = static_cast<decltype(counted.left)>(left);
            counted.total = static_cast<decltype(counted.total)>(total);
          }};
}

auto& FirstPicture(auto& s) { return s.pictures.pictures[0].saved; }

const SavedCountedChange SAVED_COUNTED_CHANGES[] = {
    {"screen flash", "flashCounter", -1, 2, [](const Game_Snapshot& s) -> int32_t { return s.system.flashCounter; },
     [](const Game_Snapshot& s) -> int32_t { return s.system.flashTotal; },
     [](Game_Snapshot& s, int32_t left, int32_t total) {
       s.system.flashCounter = static_cast<int16_t>(left);
       s.system.flashTotal = static_cast<int16_t>(total);
     }},
    CountedRow < [](auto& s) -> auto& {return s.system.tone;
}  // namespace
> ("screen tone", "system.tone.left", -1, 2), CountedRow < [](auto& s) -> auto& { return s.system.filter1; }
> ("screen filter 1", "filter.left", 0, 4), CountedRow < [](auto& s) -> auto& { return s.system.blur1; }
> ("screen blur 1", "blur.left", 0, 4), CountedRow < [](auto& s) -> auto& { return s.system.filter2; }
> ("screen filter 2", "filter.left", 0, 4), CountedRow < [](auto& s) -> auto& { return s.system.blur2; }
> ("screen blur 2", "blur.left", 0, 4), CountedRow < [](auto& s) -> auto& { return s.map.zoom; }
> ("map zoom", "zoom.left", 0, 4), CountedRow < [](auto& s) -> auto& { return s.map.events[0].opacityOffset; }
> ("event opacity fade", "opacityOffset.left", 0, 4), CountedRow < [](auto& s) -> auto& {
  return s.player.opacityOffset;
}
> ("player opacity fade", "opacityOffset.left", 0, 4), CountedRow < [](auto& s) -> auto& {
  return s.player.followers[0].opacityOffset;
}
> ("follower opacity fade", "opacityOffset.left", 0, 4),
    {"picture change",
     "changeTimer",
     -1,
     4,
     [](const Game_Snapshot& s) -> int32_t { return FirstPicture(s).changeTimer; },
     [](const Game_Snapshot& s) -> int32_t { return FirstPicture(s).changeTotal; },
     [](Game_Snapshot& s, int32_t left, int32_t total) {
       FirstPicture(s).changeTimer = left;
       FirstPicture(s).changeTotal = total;
     }},
    CountedRow < [](auto& s) -> auto& {
  return FirstPicture(s).effects.tint;
}
> ("picture tint", "e.tint.left", 0, 4), CountedRow < [](auto& s) -> auto& { return FirstPicture(s).effects.shift; }
> ("picture shift", "e.shift.left", 0, 4), CountedRow < [](auto& s) -> auto& { return FirstPicture(s).effects.scale; }
> ("picture scale", "e.scale.left", 0, 4), CountedRow < [](auto& s) -> auto& { return FirstPicture(s).effects.pivot; }
> ("picture pivot", "e.pivot.left", 0, 4), CountedRow < [](auto& s) -> auto& {
  return FirstPicture(s).effects.extraZoom;
}
> ("picture extra zoom", "e.extraZoom.left", 0, 4), CountedRow < [](auto& s) -> auto& {
  return FirstPicture(s).effects.extraAngle;
}
> ("picture extra angle", "e.extraAngle.left", 0, 4), CountedRow < [](auto& s) -> auto& {
  return FirstPicture(s).effects.extraOpacity;
}
> ("picture extra opacity", "e.extraOpacity.left", 0, 4),
}
;

}  // namespace

std::span<const SavedCountedChange> SavedCountedChanges() { return SAVED_COUNTED_CHANGES; }

bool SavedCountIsHeld(const SavedCountedChange& change, const Game_Snapshot& save) {
  const int32_t left = change.left(save);
  return left == HeldSavedCount(left, change.total(save), change.rest);
}
