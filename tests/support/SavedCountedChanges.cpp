/*
 * Builds the table of counted changes held in a save snapshot. Each row gives four plain function
 * pointers: three read a count, its total and its rest from a Game_Snapshot, and one writes a
 * count and a total back. CountedRow and FlashRow are templates over an accessor lambda, so each
 * instantiation's capture-free lambdas can convert to those pointers. Rows whose fields do not
 * follow the left/total pair are written out by hand. SavedCountIsHeld compares a row's count with
 * what HeldSavedCount makes of it, so a test can set a count and then check whether the hold left
 * it alone.
 */
#include "tests/support/SavedCountedChanges.h"

#include "core/FrameChange.h"
#include "map/Game_Event.h"
#include "platform/Saturating.h"
#include "save/Game_Snapshot.h"

namespace {

// A row of a change whose count is named left and its total total, reached
// by change (a generic lambda, for a snapshot const or not).
template <auto change, int32_t rest = 0>
SavedCountedChange CountedRow(const char* name, int32_t width) {
  // The lambdas capture nothing and reach the field only through the template argument change,
  // which is what lets them convert to the struct's function pointers. The rest is also a template
  // argument: 0 unless the row gives -1.
  return {name,
          width,
          [](const Game_Snapshot& s) -> int32_t { return change(s).left; },
          [](const Game_Snapshot& s) -> int32_t { return change(s).total; },
          [](const Game_Snapshot&) { return rest; },
          [](Game_Snapshot& s, int32_t left, int32_t total) {
            auto& counted = change(s);
            // Each cast converts to the field's own type, so one template serves both 2-byte and
            // 4-byte counts.
            counted.left = static_cast<decltype(counted.left)>(left);
            counted.total = static_cast<decltype(counted.total)>(total);
          }};
}

// The rest of the changes that count to 0 or to -1.
int32_t EndsAtZero(const Game_Snapshot&) { return 0; }
// The rest of rows whose ended count sits at -1.
int32_t EndsAtMinusOne(const Game_Snapshot&) { return -1; }

// Takes an auto parameter, so one accessor serves the const snapshot in the readers and the
// mutable one in the setters.
auto& FirstPicture(auto& s) { return s.pictures.pictures[0].saved; }

// A character's flash counts from 0 to below its end; a fade (mode 1) ends
// at its cycle.
template <auto character>
SavedCountedChange FlashRow(const char* name) {
  return {name,
          4,
          [](const Game_Snapshot& s) -> int32_t { return character(s).flashCounter; },
          [](const Game_Snapshot& s) -> int32_t {
            const Game_Character& c = character(s);
            // The total is one below FlashCounterEnd's end, since the counter stays below that
            // end. The result is saturated back into int32.
            return SaturateToInt32(FlashCounterEnd(c.flashMode, c.flashCycle) - 1);
          },
          EndsAtZero,
          [](Game_Snapshot& s, int32_t left, int32_t total) {
            Game_Character& c = character(s);
            c.flashMode = 1;
            // A fade ends at its cycle, so setting the cycle to total + 1 makes the total read
            // back unchanged: total 99 gives cycle 100, end 100, and a read total of 99. Widening
            // to int64 keeps a total of INT32_MAX from wrapping before saturation.
            c.flashCycle = SaturateToInt32(int64_t{total} + 1);
            c.flashCounter = left;
          }};
}

// Used as template arguments: constexpr capture-free lambdas are valid non-type template
// parameters. The auto& return gives a const or a mutable reference to match the snapshot passed
// in.
constexpr auto SCREEN_TONE = [](auto& s) -> auto& { return s.system.tone; };
constexpr auto SCREEN_FILTER_1 = [](auto& s) -> auto& { return s.system.filter1; };
constexpr auto SCREEN_BLUR_1 = [](auto& s) -> auto& { return s.system.blur1; };
constexpr auto SCREEN_FILTER_2 = [](auto& s) -> auto& { return s.system.filter2; };
constexpr auto SCREEN_BLUR_2 = [](auto& s) -> auto& { return s.system.blur2; };
constexpr auto MAP_ZOOM = [](auto& s) -> auto& { return s.map.zoom; };
constexpr auto FIRST_EVENT = [](auto& s) -> auto& { return s.map.events[0]; };
constexpr auto PLAYER = [](auto& s) -> auto& { return s.player; };
constexpr auto FIRST_FOLLOWER = [](auto& s) -> auto& { return s.player.followers[0]; };
constexpr auto EVENT_FADE = [](auto& s) -> auto& { return s.map.events[0].opacityOffset; };
constexpr auto PLAYER_FADE = [](auto& s) -> auto& { return s.player.opacityOffset; };
constexpr auto FOLLOWER_FADE = [](auto& s) -> auto& { return s.player.followers[0].opacityOffset; };
constexpr auto PICTURE_TINT = [](auto& s) -> auto& { return FirstPicture(s).effects.tint; };
constexpr auto PICTURE_SHIFT = [](auto& s) -> auto& { return FirstPicture(s).effects.shift; };
constexpr auto PICTURE_SCALE = [](auto& s) -> auto& { return FirstPicture(s).effects.scale; };
constexpr auto PICTURE_PIVOT = [](auto& s) -> auto& { return FirstPicture(s).effects.pivot; };
constexpr auto PICTURE_EXTRA_ZOOM = [](auto& s) -> auto& { return FirstPicture(s).effects.extraZoom; };
constexpr auto PICTURE_EXTRA_ANGLE = [](auto& s) -> auto& { return FirstPicture(s).effects.extraAngle; };
constexpr auto PICTURE_EXTRA_OPACITY = [](auto& s) -> auto& { return FirstPicture(s).effects.extraOpacity; };

// The screen flash row is written by hand because its count and total are separate int16_t fields
// of the system record, not a counted pair.
const SavedCountedChange SAVED_COUNTED_CHANGES[] = {
    {"screen flash", 2, [](const Game_Snapshot& s) -> int32_t { return s.system.flashCounter; },
     [](const Game_Snapshot& s) -> int32_t { return s.system.flashTotal; }, EndsAtMinusOne,
     [](Game_Snapshot& s, int32_t left, int32_t total) {
       s.system.flashCounter = static_cast<int16_t>(left);
       s.system.flashTotal = static_cast<int16_t>(total);
     }},
    CountedRow<SCREEN_TONE, -1>("screen tone", 2),
    CountedRow<SCREEN_FILTER_1>("screen filter 1", 4),
    CountedRow<SCREEN_BLUR_1>("screen blur 1", 4),
    CountedRow<SCREEN_FILTER_2>("screen filter 2", 4),
    CountedRow<SCREEN_BLUR_2>("screen blur 2", 4),
    CountedRow<MAP_ZOOM>("map zoom", 4),
    CountedRow<EVENT_FADE>("event opacity fade", 4),
    CountedRow<PLAYER_FADE>("player opacity fade", 4),
    CountedRow<FOLLOWER_FADE>("follower opacity fade", 4),
    FlashRow<FIRST_EVENT>("event flash"),
    FlashRow<PLAYER>("player flash"),
    FlashRow<FIRST_FOLLOWER>("follower flash"),
    {"picture change", 4, [](const Game_Snapshot& s) -> int32_t { return FirstPicture(s).changeTimer; },
     [](const Game_Snapshot& s) -> int32_t { return FirstPicture(s).changeTotal; }, EndsAtMinusOne,
     [](Game_Snapshot& s, int32_t left, int32_t total) {
       FirstPicture(s).changeTimer = left;
       FirstPicture(s).changeTotal = total;
     }},
    CountedRow<PICTURE_TINT>("picture tint", 4),
    CountedRow<PICTURE_SHIFT>("picture shift", 4),
    CountedRow<PICTURE_SCALE>("picture scale", 4),
    CountedRow<PICTURE_PIVOT>("picture pivot", 4),
    CountedRow<PICTURE_EXTRA_ZOOM>("picture extra zoom", 4),
    CountedRow<PICTURE_EXTRA_ANGLE>("picture extra angle", 4),
    CountedRow<PICTURE_EXTRA_OPACITY>("picture extra opacity", 4),
    // A saw blink's phase runs to one below its period.
    {"picture blink phase", 4, [](const Game_Snapshot& s) -> int32_t { return FirstPicture(s).effects.blink.phase; },
     [](const Game_Snapshot& s) -> int32_t { return FirstPicture(s).effects.blink.LastPhase(); }, EndsAtZero,
     [](Game_Snapshot& s, int32_t left, int32_t total) {
       // A period of total + 1 makes LastPhase read back as total, since the phase runs to one
       // below the period. Widening to int64 keeps a total of INT32_MAX from overflowing.
       FirstPicture(s).effects.blink = {PICTURE_COLOR_NORMAL, SaturateToInt32(int64_t{total} + 1), left, 1};
     }},
    // A beat's phase runs down from two periods to the end of its pause.
    {"picture beat phase", 4, [](const Game_Snapshot& s) -> int32_t { return FirstPicture(s).effects.beat.phase; },
     [](const Game_Snapshot& s) -> int32_t { return FirstPicture(s).effects.beat.FirstPhase(); },
     [](const Game_Snapshot& s) -> int32_t { return FirstPicture(s).effects.beat.LastPhase(); },
     [](Game_Snapshot& s, int32_t left, int32_t total) {
       // A beat's first phase is two periods, so the period is (total + 1) / 2, which rounds an
       // odd total up: total 100 and total 99 both give period 50. The pause is set to 1.
       FirstPicture(s).effects.beat = {50, 50, left, static_cast<int32_t>((int64_t{total} + 1) / 2), 1};
     }},
    // The countdown runs from the interval to 1.
    {"picture animation countdown", 4,
     [](const Game_Snapshot& s) -> int32_t { return FirstPicture(s).effects.animation.countdown; },
     [](const Game_Snapshot& s) -> int32_t { return FirstPicture(s).effects.animation.interval; },
     [](const Game_Snapshot& s) -> int32_t { return FirstPicture(s).effects.animation.LastCountdown(); },
     [](Game_Snapshot& s, int32_t left, int32_t total) {
       // The countdown and interval come straight from left and total. Every other field is set to
       // 1.
       FirstPicture(s).effects.animation = {1, 1, left, total, 1, 1};
     }},
};

}  // namespace

// The array converts to a span over all its rows.
std::span<const SavedCountedChange> SavedCountedChanges() { return SAVED_COUNTED_CHANGES; }

bool SavedCountIsHeld(const SavedCountedChange& change, const Game_Snapshot& save) {
  const int32_t left = change.left(save);
  // Held means the hold would leave the count as it is. With total 10 and rest 0, a count of 10 is
  // held, but 11 is not, because it would become 10.
  return left == HeldSavedCount(left, change.total(save), change.rest(save));
}
