#pragma once
// Every picture of the game, sorted by number (any int32; at most one live
// picture per number, though a picture being replaced may stand next to its
// erased predecessor until the next update), with a small sampled index:
// indexKeys[i] is the number at position indexCount * (i + 1) / 32.
//
// The range operations expect first <= last (the command swaps a reversed
// range). Shows create the missing numbers of their range; every other
// operation walks only the pictures that exist.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "presentation/Game_Picture.h"

class SaveStream;

inline constexpr int32_t PICTURE_INDEX_KEYS = 31;
// A show over more numbers than this warns but runs.
inline constexpr int64_t PICTURE_RANGE_WARNING = 9999;
// A show or copy over more numbers than this is refused: the pictures could
// not be held.
inline constexpr int64_t PICTURE_RANGE_LIMIT = 1000000;
// The save's picture count is 16 bits.
inline constexpr size_t PICTURE_SAVE_COUNT_LIMIT = 32767;

// Drawing bands: layer -2 numbers up to -100000, -1 from -99999 to -1,
// 0 from 0 to 99999 (PICTURE_LAYER_NORMAL), 1 from 100000 up.
inline constexpr int32_t PICTURE_LAYER_BELOW_TILES = -2;
inline constexpr int32_t PICTURE_LAYER_BELOW_CHARACTERS = -1;
inline constexpr int32_t PICTURE_LAYER_NORMAL = 0;
inline constexpr int32_t PICTURE_LAYER_ABOVE_WINDOWS = 1;

// Effect codes handled by the list itself.
inline constexpr int32_t PICTURE_EFFECT_COPY = 15;
inline constexpr int32_t PICTURE_EFFECT_MOVE_TO = 16;
inline constexpr int32_t PICTURE_EFFECT_MASK_ON = 1001;
inline constexpr int32_t PICTURE_EFFECT_MASK_OFF = 1002;

class Game_Pictures {
 public:
  Game_Pictures() { Reset(false); }

  // Empties the list and the index; with releaseImages also the image cache.
  void Reset(bool releaseImages);
  // First position whose number is at least number (the size when none).
  size_t FindIndex(int32_t number) const;
  void RebuildIndex();
  // The picture with exactly that number (the first one), or null.
  Game_Picture* Find(int32_t number);
  const Game_Picture* Find(int32_t number) const;

  void ShowImageRange(int32_t first, int32_t last, const std::string& source, const PictureShowParams& show);
  void ShowFileRange(int32_t first, int32_t last, const std::string& source, const PictureShowParams& show);
  void ShowTextRange(int32_t first, int32_t last, const std::string& text, const PictureShowParams& show);
  void MoveRange(int32_t first, int32_t last, const PictureMoveParams& move);
  void MoveRangeEx(int32_t first, int32_t last, const PictureMoveParams& move);
  void EraseRange(int32_t first, int32_t last, int32_t frames, int32_t delay, int32_t colorCode);
  void ClearDelayedRange(int32_t first, int32_t last);
  // Codes 15 and 16 copy and move picture p1; 1001 and 1002 switch the mask;
  // the others are the pictures' own effects.
  void ApplyEffectRange(int32_t first, int32_t last, int32_t code, int32_t p1, int32_t p2, int32_t p3, int32_t frames);
  void CopyToRange(int32_t first, int32_t last, int32_t sourceNumber, bool move);
  // An information kind of a picture; without one 0 for kind 9, else -1.
  int32_t GetPictureInfo(int32_t number, int32_t kind);

  void UpdateAll();
  void DrawLayer(int32_t layer);
  // After a graphics reset: mode 0 image contents were lost, 1 the handles.
  void ReloadImages(int32_t mode);

  // Save section 5. SaveState refuses (with a report) a list whose count the
  // section cannot hold.
  bool SaveState(SaveStream& stream) const;
  bool LoadState(SaveStream& stream, bool applyImages);

  std::vector<Game_Picture> pictures;
  int32_t indexCount = 0;
  std::array<int32_t, PICTURE_INDEX_KEYS> indexKeys{};

 private:
  // Makes sure pictures first..last exist; false (after a report) when the
  // range is too large. Calls show on each, then records who showed it.
  template <typename Show>
  void ShowRange(int32_t first, int32_t last, Show show);
  template <typename Visit>
  void ForEachInRange(int32_t first, int32_t last, Visit visit);
};

extern Game_Pictures gPictures;

// The running event as a picture's shownBy / movedBy values.
std::array<int32_t, 4> PictureRunningEvent();
