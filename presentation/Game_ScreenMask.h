#pragma once
// The screen mask: the platform's per-pixel mask screen over the frame, which
// limits where later drawing shows while it is in use. Events fill it and
// stamp mask images into it; pictures, tiles and characters switch its use
// around their own drawing. The platform loses the mask when its graphics are
// reset, so every fill and stamp is recorded and replayed afterwards.
// One instance, gScreenMask, for the whole run.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A recorded operation: a stamp at its final screen position with its mode,
// or a fill (x = SCREEN_MASK_FILL_MARK) with the fill value in the third place.
struct ScreenMaskOperation {
  int32_t x = 0;
  int32_t y = 0;
  int32_t value = 0;
};

inline constexpr int32_t SCREEN_MASK_FILL_MARK = -9999;
inline constexpr int32_t SCREEN_MASK_RECORD_FILL = -1;
inline constexpr int32_t SCREEN_MASK_RECORD_IMAGE = 1;

class Game_ScreenMask {
 public:
  // Nothing recorded, no mask screen and no mask images.
  Game_ScreenMask();

  // Kind SCREEN_MASK_RECORD_FILL starts the record anew with one fill;
  // kind SCREEN_MASK_RECORD_IMAGE appends a stamp. Nothing during a replay.
  void RecordOperation(int32_t kind, int32_t x, int32_t y, int32_t value, const std::string& name);
  // Makes the mask screen (all drawing passes) and records that fill.
  void Create();
  // Drops the loaded mask images; an existing mask is filled with 0.
  void Clear();
  // 0 lets everything through, any other value blocks everything.
  void Fill(int32_t value);
  // Stamps the mask image named (below the data folder) at (x, y) in game
  // pixels, centred on it when centred is 1; mode 0 ANDs, 1 ORs it in. Other
  // modes do nothing.
  void DrawMaskImage(int32_t x, int32_t y, int32_t mode, int32_t centred, const std::string& name);
  // 1 switches masking on, 0 or -1 off; nothing before the mask exists.
  void SetUse(int32_t state);
  // After a graphics reset: the mask made again from the record.
  void Replay();

  int32_t created = 0;
  std::map<std::string, int32_t> maskImages;  // -1: the file failed and is not tried again
  std::vector<ScreenMaskOperation> operations;
  std::vector<std::string> operationNames;  // empty for a fill
  int32_t recording = 1;

 private:
  void Stamp(int32_t screenX, int32_t screenY, int32_t mode, int32_t handle, const std::string& name);
  int32_t MaskHandleOf(const std::string& name);
};

extern Game_ScreenMask gScreenMask;
