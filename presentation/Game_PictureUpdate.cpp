// The per-frame update of one picture: queued operations that fall due,
// the effect counters, and the change timer.
#include <cstdlib>

#include "core/DebugWindow.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "platform/PlatformMovie.h"
#include "platform/Saturating.h"
#include "presentation/Game_Picture.h"
#include "presentation/PictureImageCache.h"

namespace {

// Rebuilds a show from a queued entry. op[0] holds the remaining delay and op[1] the show kind,
// and the values start at op[2]: first the two divisions, then either four corner pairs or one x,
// y pair, then ten fixed fields. A plain show therefore takes 16 ints and a four-corner show 22.
// The delay is set to 0 so the re-issued show runs at once instead of queueing again.
PictureShowParams ShowFromQueue(const std::vector<int32_t>& op) {
  PictureShowParams show;
  show.kind = op[1];
  show.delay = 0;
  const int32_t* v = op.data() + 2;
  show.divisionX = v[0];
  show.divisionY = v[1];
  size_t at = 2;
  if (show.kind == PICTURE_SHOW_FOUR_CORNER) {
    for (int i = 0; i < 4; ++i) {
      show.cornerX[i] = v[at++];
      show.cornerY[i] = v[at++];
    }
  } else {
    show.x = v[at++];
    show.y = v[at++];
  }
  show.pattern = v[at++];
  show.opacity = v[at++];
  show.flags = v[at++];
  show.frames = v[at++];
  show.zoomX = v[at++];
  show.zoomY = v[at++];
  show.angle = v[at++];
  show.anchor = v[at++];
  show.colorCode = v[at++];
  show.relative = v[at++];
  return show;
}

// Same layout as a queued show, except there are no division values, so the fields start directly
// at op[2]. The corner form is chosen by the entry's kind in op[1].
PictureMoveParams MoveFromQueue(const std::vector<int32_t>& op) {
  PictureMoveParams move;
  move.delay = 0;
  const int32_t* v = op.data() + 2;
  size_t at = 0;
  if (op[1] == PICTURE_OP_MOVE_FOUR_CORNER) {
    for (int i = 0; i < 4; ++i) {
      move.cornerX[i] = v[at++];
      move.cornerY[i] = v[at++];
    }
  } else {
    move.x = v[at++];
    move.y = v[at++];
  }
  move.pattern = v[at++];
  move.opacity = v[at++];
  move.blend = v[at++];
  move.frames = v[at++];
  move.zoomX = v[at++];
  move.zoomY = v[at++];
  move.angle = v[at++];
  move.colorCode = v[at++];
  move.relative = v[at++];
  return move;
}

}  // namespace

// Entries with op[0] >= 1 count down by gFrameTicks and stay in the queue. An entry at 0 or below
// is removed and run, and i stays put because the next entry slides into its place. With
// gFrameTicks 1, an entry queued with 2 becomes 1, then 0, and runs on the third update.
void Game_Picture::RunDueOperations() {
  for (size_t i = 0; i < saved.delayedOps.size();) {
    if (saved.delayedOps[i][0] >= 1) {
      saved.delayedOps[i][0] -= gFrameTicks;
      ++i;
      continue;
    }
    // delayedOps and delayedTexts are parallel vectors with one index per entry. Both are taken
    // out before dispatch, so the operation that runs sees a queue without itself. Show kinds
    // expect at least one text.
    const std::vector<int32_t> op = std::move(saved.delayedOps[i]);
    const std::vector<std::string> texts = std::move(saved.delayedTexts[i]);
    saved.delayedOps.erase(saved.delayedOps.begin() + static_cast<std::ptrdiff_t>(i));
    saved.delayedTexts.erase(saved.delayedTexts.begin() + static_cast<std::ptrdiff_t>(i));
    switch (op[1]) {
      case PICTURE_SHOW_IMAGE:
      case PICTURE_SHOW_SHAPE: ShowImage(ShowFromQueue(op), texts[0]); break;
      case PICTURE_SHOW_FOUR_CORNER: ShowFourCorner(ShowFromQueue(op), texts[0]); break;
      case PICTURE_SHOW_TEXT: ShowText(ShowFromQueue(op), texts[0]); break;
      case PICTURE_OP_MOVE: Move(MoveFromQueue(op)); break;
      case PICTURE_OP_MOVE_FOUR_CORNER: MoveFourCorner(MoveFromQueue(op)); break;
      case PICTURE_OP_ERASE: Erase(op[2], 0, op[3]); break;
      default: break;
    }
    // An optional second text is a debug line, written after the operation has run.
    if (texts.size() > 1 && !texts[1].empty()) AppendDebugTextLine(texts[1]);
  }
}

// Every effect steps once per update; a once-through animation shows its
// patterns as the picture's own.
void Game_Picture::UpdateEffects() {
  PictureEffects& e = saved.effects;
  e.flash.Step();
  e.pulse.Step();
  e.tint.Step();
  e.shift.Step();
  e.shake.Step();
  // The scale's centre keeps its start when the change ends.
  if (e.scale.Step()) e.scale.start[PICTURE_SCALE_PERCENT] = e.scale.target[PICTURE_SCALE_PERCENT];
  e.blink.Step();
  e.beat.Step();
  // When the animation's step reports true, its current frame replaces the pattern target.
  if (e.animation.Step()) saved.pattern.target = e.animation.current;
  // The active flags are read before this update's step, so a change that ends in this step still
  // counts as active for this frame.
  e.pivotActive = !e.pivot.RestsAt(0);
  if (e.pivot.Step()) e.pivot.Settle();
  e.extraZoomActive = !e.extraZoom.RestsAt(100);
  if (e.extraZoom.Step()) e.extraZoom.Settle();
  if (e.extraAngle.Step()) e.extraAngle.Settle();
  if (e.extraOpacity.Step()) e.extraOpacity.Settle();
  // False only when both counters have no frames left and both targets rest at 0.
  e.extraAngleOpacityActive = !(e.extraAngle.left == 0 && e.extraOpacity.left == 0 && e.extraAngle.target[0] == 0 &&
                                e.extraOpacity.target[0] == 0);
}

void Game_Picture::UpdateMovie() {
  // This flag is set on the movie pictures when the images are reloaded after a graphics reset.
  if (live.movieRestorePending == 1) {
    // After a load: the movie as it was saved.
    live.movieRestorePending = 0;
    PlatformSeekMovie(live.imageHandle, saved.moviePosition);
    // The speed is kept as a percentage: 100 becomes 1.0.
    PlatformSetMovieSpeed(live.imageHandle, saved.movieSpeed * 0.01);
    // The 64-bit product keeps the scaled volume from overflowing. For example, a movie volume of
    // 80 with BGM at 50 percent gives 40 before MovieVolumeScale.
    PlatformSetMovieVolume(live.imageHandle, MovieVolumeScale(static_cast<int32_t>(int64_t{saved.movieVolume} *
                                                                                   gSystem.bgmVolumePercent / 100)));
    if (saved.moviePlaying == 1) {
      PlatformPlayMovie(live.imageHandle);
    } else {
      PlatformPauseMovie(live.imageHandle);
    }
  }
  if (!live.isMovie) return;
  const int32_t wasPlaying = saved.moviePlaying;
  saved.moviePosition = PlatformGetMovieTime(live.imageHandle);
  saved.moviePlaying = PlatformIsMoviePlaying(live.imageHandle);
  // A looping movie that was playing at the last update and has stopped now is rewound to 0 and
  // started again.
  if (saved.movieLoops == 1 && wasPlaying == 1 && saved.moviePlaying == 0) {
    PlatformSeekMovie(live.imageHandle, 0);
    saved.moviePosition = 0;
    PlatformPlayMovie(live.imageHandle, 1, 0);
    saved.moviePlaying = 1;
  }
}

void Game_Picture::Update() {
  // Due operations run first, so an operation that falls due in this frame takes effect before the
  // typing, the effects and the timer advance.
  if (!saved.delayedOps.empty()) RunDueOperations();
  if (saved.isStringPicture) live.text.AdvanceTyping();
  UpdateEffects();
  if (live.movieRestorePending == 1 || live.isMovie) UpdateMovie();
  if (!saved.erasing) {
    TickTimer();
  } else {
    // While erasing, the change timer counts down without wrapping, and the picture is released
    // once it drops below 1.
    saved.changeTimer = SaturatingSubtract32(saved.changeTimer, gFrameTicks);
    if (saved.changeTimer < 1) Release();
  }
}
