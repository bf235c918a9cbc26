/*
 * Keeps the game's one list of pictures, sorted by number, and finds positions through FindIndex's
 * sampled index followed by a short linear correction. Range shows insert the numbers they lack
 * and rebuild the index. Copies are inserted in front of the erased picture they replace, leaving
 * the index stale until the next update. UpdateAll runs every picture, drops erased ones that have
 * no queued operations, rebuilds the index and releases the images marked for release. DrawLayer
 * draws the pictures of one number band in ascending order.
 */
#include "presentation/Game_Pictures.h"

#include <algorithm>
#include <cstdlib>

#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "core/Globals.h"
#include "presentation/Game_ScreenMask.h"
#include "presentation/PictureImageCache.h"
#include "presentation/PictureMapLink.h"
#include "presentation/PictureReports.h"

Game_Pictures gPictures;

namespace {

// Numbers in first..last as a 64-bit count (the span of two int32 can pass
// INT32_MAX).
int64_t RangeCount(int32_t first, int32_t last) {
  // Counts in 64 bits: the range INT32_MIN..INT32_MAX counts 4294967296 numbers.
  return std::llabs(static_cast<int64_t>(last) - static_cast<int64_t>(first)) + 1;
}

std::string RangeText(int32_t first, int32_t last) { return std::to_string(first) + " - " + std::to_string(last); }

// Warns above ten thousand numbers; refuses what could not be held.
bool RangeAllowed(int32_t first, int32_t last) {
  const int64_t count = RangeCount(first, last);
  // Up to 10000 numbers pass silently; 10001 reports a warning.
  if (count - 1 <= PICTURE_RANGE_WARNING) return true;
  ReportErrorAt(
      MessageCatalogue::Translate(
          u"[ピクチャ表示] 10000枚以上のピクチャを同時表示しようとしています！　クラッシュの危険性があります！"),
      PictureLocation(), RangeText(first, last));
  // After the warning, ranges of up to 1,000,000 numbers still run.
  return count <= PICTURE_RANGE_LIMIT;
}

}  // namespace

std::array<int32_t, 4> PictureRunningEvent() {
  // The current map, the running map event, the running common event and the running line.
  return {PictureMapId(), gRunningMapEventId, gRunningCommonEventId, gRunningLine};
}

void Game_Pictures::Reset(bool releaseImages) {
  pictures.clear();
  indexCount = 0;
  indexKeys.fill(0);
  if (releaseImages) ClearPictureImageCache();
}

// Walks the 31 keys while each is below number, so start ends at the sampled position of the last
// such key. For example, with 64 pictures, if keys 0 to 4 are below number and key 5 is not, start
// is 64 * 5 / 32 = 10. The two loops then correct start to the exact answer.
size_t Game_Pictures::FindIndex(int32_t number) const {
  size_t start = 0;
  for (int32_t i = 0; i < PICTURE_INDEX_KEYS; ++i) {
    if (indexKeys[i] >= number) break;
    start = static_cast<size_t>(static_cast<int64_t>(indexCount) * (i + 1) / 32);
  }
  // The keys may be stale (copies inserted since the last rebuild): never
  // start past the end, and step back while the start overshoots.
  start = std::min(start, pictures.size());
  while (start > 0 && pictures[start - 1].saved.number >= number) --start;
  while (start < pictures.size() && pictures[start].saved.number < number) ++start;
  // The lowest position whose number is at least number. When a copy stands in front of its erased
  // predecessor, this is the copy.
  return start;
}

void Game_Pictures::RebuildIndex() {
  indexCount = static_cast<int32_t>(pictures.size());
  // An empty list keeps its old keys; the clamp in FindIndex keeps such stale keys harmless.
  if (indexCount <= 0) return;
  for (int32_t i = 0; i < PICTURE_INDEX_KEYS; ++i) {
    const size_t position = static_cast<size_t>(static_cast<int64_t>(indexCount) * (i + 1) / 32);
    indexKeys[i] = pictures[std::min(position, pictures.size() - 1)].saved.number;
  }
}

Game_Picture* Game_Pictures::Find(int32_t number) {
  const size_t position = FindIndex(number);
  // An erased picture still waiting on queued operations can be returned too.
  if (position >= pictures.size() || pictures[position].saved.number != number) return nullptr;
  return &pictures[position];
}

// Forwards to the non-const Find, which changes nothing.
const Game_Picture* Game_Pictures::Find(int32_t number) const { return const_cast<Game_Pictures*>(this)->Find(number); }

template <typename Show>
void Game_Pictures::ShowRange(int32_t first, int32_t last, Show show) {
  // A refused range changes nothing.
  if (!RangeAllowed(first, last)) return;
  const int64_t count = RangeCount(first, last);
  size_t position = FindIndex(first);
  // Positions advance one per number because, after number n is handled, the picture at position
  // has number n. Any erased predecessor of n behind it is skipped on the next turn.
  for (int64_t k = 0; k < count; ++k, ++position) {
    const int32_t number = static_cast<int32_t>(first + k);
    // Erased predecessors of copies stand behind the live picture of their number.
    while (position < pictures.size() && pictures[position].saved.number < number) ++position;
    if (position >= pictures.size() || pictures[position].saved.number != number) {
      Game_Picture picture;
      picture.saved.number = number;
      // The reference is taken only after the insert, since inserting can reallocate the vector.
      // The index is rebuilt once at the end, so FindIndex is not called again inside the loop.
      pictures.insert(pictures.begin() + static_cast<std::ptrdiff_t>(position), std::move(picture));
    }
    Game_Picture& picture = pictures[position];
    show(picture);
    // Recorded even when the show was only queued because of its delay.
    picture.saved.shownBy = PictureRunningEvent();
  }
  RebuildIndex();
}

void Game_Pictures::ShowImageRange(int32_t first, int32_t last, const std::string& source,
                                   const PictureShowParams& show) {
  ShowRange(first, last, [&](Game_Picture& picture) { picture.ShowImage(show, source); });
}

void Game_Pictures::ShowFileRange(int32_t first, int32_t last, const std::string& source,
                                  const PictureShowParams& show) {
  ShowRange(first, last, [&](Game_Picture& picture) { picture.ShowFourCorner(show, source); });
}

void Game_Pictures::ShowTextRange(int32_t first, int32_t last, const std::string& text, const PictureShowParams& show) {
  ShowRange(first, last, [&](Game_Picture& picture) { picture.ShowText(show, text); });
}

template <typename Visit>
void Game_Pictures::ForEachInRange(int32_t first, int32_t last, Visit visit) {
  // Visits only existing pictures, including erased ones still in the list. The visitor must not
  // add or remove pictures, because the loop indexes the vector directly.
  for (size_t position = FindIndex(first); position < pictures.size(); ++position) {
    Game_Picture& picture = pictures[position];
    if (picture.saved.number < first) continue;
    if (picture.saved.number > last) break;
    visit(picture);
  }
}

void Game_Pictures::MoveRange(int32_t first, int32_t last, const PictureMoveParams& move) {
  ForEachInRange(first, last, [&](Game_Picture& picture) {
    picture.Move(move);
    picture.saved.movedBy = PictureRunningEvent();
  });
}

void Game_Pictures::MoveRangeEx(int32_t first, int32_t last, const PictureMoveParams& move) {
  ForEachInRange(first, last, [&](Game_Picture& picture) {
    picture.MoveFourCorner(move);
    picture.saved.movedBy = PictureRunningEvent();
  });
}

void Game_Pictures::EraseRange(int32_t first, int32_t last, int32_t frames, int32_t delay, int32_t colorCode) {
  ForEachInRange(first, last, [&](Game_Picture& picture) { picture.Erase(frames, delay, colorCode); });
}

void Game_Pictures::ClearDelayedRange(int32_t first, int32_t last) {
  ForEachInRange(first, last, [](Game_Picture& picture) {
    picture.saved.delayedOps.clear();
    picture.saved.delayedTexts.clear();
  });
}

void Game_Pictures::ApplyEffectRange(int32_t first, int32_t last, int32_t code, int32_t p1, int32_t p2, int32_t p3,
                                     int32_t frames) {
  switch (code) {
    case PICTURE_EFFECT_COPY: CopyToRange(first, last, p1, false); break;
    case PICTURE_EFFECT_MOVE_TO: CopyToRange(first, last, p1, true); break;
    case PICTURE_EFFECT_MASK_ON:
    case PICTURE_EFFECT_MASK_OFF: {
      // Code 1001 sets useMask to 1 and 1002 sets it to 0.
      const int32_t use = code == PICTURE_EFFECT_MASK_ON ? 1 : 0;
      ForEachInRange(first, last, [use](Game_Picture& picture) { picture.saved.useMask = use; });
      break;
    }
    default:
      ForEachInRange(first, last, [&](Game_Picture& picture) { picture.AddEffect(code, p1, p2, p3, frames); });
      break;
  }
}

void Game_Pictures::CopyToRange(int32_t first, int32_t last, int32_t sourceNumber, bool move) {
  Game_Picture* source = Find(sourceNumber);
  // A missing source makes this do nothing. Unlike a show, a range over the warning size but under
  // the limit runs without a report.
  if (source == nullptr) return;
  if (RangeCount(first, last) > PICTURE_RANGE_LIMIT) {
    RangeAllowed(first, last);  // reports the range
    return;
  }
  // The copy is taken before anything is inserted, because an insert can move the vector and leave
  // source dangling.
  const Game_Picture copy = *source;
  // For a move, the source is erased at once and stays in the list until UpdateAll removes it.
  if (move) source->Erase(0, 0, 0);

  const int64_t count = RangeCount(first, last);
  size_t position = FindIndex(first);
  position = position > 0 ? position - 1 : 0;
  // k advances only when a copy is inserted. For example, with [5] and a copy to 5..6: number 5
  // replaces, giving [5 copy, 5 old] and position 2. Number 6 is then past the end, giving [5
  // copy, 5 old, 6 copy]. The index is not rebuilt here; FindIndex corrects for the stale keys.
  for (int64_t k = 0; k < count;) {
    const int32_t number = static_cast<int32_t>(first + k);
    const bool pastEnd = position >= pictures.size();
    if (!pastEnd && pictures[position].saved.number < number) {
      // Numbers below the range, and erased predecessors already passed.
      ++position;
      continue;
    }
    const bool replaces = !pastEnd && pictures[position].saved.number == number;
    // The old picture is erased with zero frames and no delay. The copy goes in front of it, hence
    // the step of 2.
    if (replaces) pictures[position].Erase(0, 0, 0);
    Game_Picture inserted = copy;
    inserted.saved.number = number;
    inserted.saved.shownBy = PictureRunningEvent();
    pictures.insert(pictures.begin() + static_cast<std::ptrdiff_t>(position), std::move(inserted));
    position += replaces ? 2 : 1;
    ++k;
  }
}

int32_t Game_Pictures::GetPictureInfo(int32_t number, int32_t kind) {
  Game_Picture* picture = Find(number);
  if (picture == nullptr) return kind == 9 ? 0 : -1;
  return picture->GetInfo(kind);
}

void Game_Pictures::UpdateAll() {
  for (Game_Picture& picture : pictures) picture.Update();
  // An erased picture with queued operations stays, so that those operations can still run.
  std::erase_if(pictures,
                [](const Game_Picture& picture) { return picture.saved.erased && picture.saved.delayedOps.empty(); });
  RebuildIndex();
  // Runs after the erased pictures are dropped, so images they marked for release go in this same
  // update.
  ReleaseMarkedPictureImages();
}

void Game_Pictures::DrawLayer(int32_t layer) {
  int32_t low = 0;
  int32_t high = 0;
  switch (layer) {
    case PICTURE_LAYER_BELOW_TILES:
      low = INT32_MIN;
      high = -100000;
      break;
    case PICTURE_LAYER_BELOW_CHARACTERS:
      low = -99999;
      high = -1;
      break;
    case PICTURE_LAYER_NORMAL:
      low = 0;
      high = 99999;
      break;
    case PICTURE_LAYER_ABOVE_WINDOWS:
      low = 100000;
      high = INT32_MAX;
      break;
    // Any other layer draws nothing and leaves the mask screen alone.
    default: return;
  }
  ForEachInRange(low, high, [](Game_Picture& picture) { picture.Draw(); });
  // Turns the mask screen off after the layer is drawn.
  gScreenMask.SetUse(-1);
}
