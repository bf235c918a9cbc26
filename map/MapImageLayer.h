#pragma once
// The two full-screen image layers of the map scene: the distant view, drawn
// first behind everything, and the fog, drawn last over the tiles. Each shows
// one image (at least a screen in size) repeated with wrap-around, moving by
// its own scroll speed and, with a parallax divisor, with the map scroll.
// Which image is shown lives in the game system; the layer notices a change
// and loads it. The two are twins; MapImageLayer is what they share.
//
// Offsets and positions are in eighths of a pixel.
#include <cstdint>
#include <string>

class MapImageLayer {
 public:
  void Init();
  // The game system's image number differs from the layer's.
  void LoadByNumber();
  // The game system's file text changed.
  void LoadByFile();
  void Update();
  void Draw();
  // Draws the layer as the first drawing of a frame: the frame is cleared
  // first, all but the rows the layer will cover with opaque pixels.
  void DrawOnFreshFrame();

  int32_t number = -1;  // -1 none, -2 given by file
  int32_t imageSlot = -1;
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  int32_t positionX = 0;
  int32_t positionY = 0;

 protected:
  explicit MapImageLayer(bool fog) : fog_(fog) {}

 private:
  // The game-system settings of this layer.
  int32_t& SystemNumber() const;
  int32_t& SpeedX() const;
  int32_t& SpeedY() const;
  int32_t& Parallax() const;
  std::string& FileText() const;
  bool& TextChanged() const;

  void ClearImage();
  bool LoadImage(const std::string& name);
  // The image the layer's game-system settings ask for, if it changed.
  void LoadChanged();
  void ClearUncovered() const;
  void DrawLoaded() const;
  void SetBlend() const;
  void DrawPieces() const;

  bool fog_;
};

class DistantViewLayer : public MapImageLayer {
 public:
  DistantViewLayer() : MapImageLayer(false) {}
};

class FogLayer : public MapImageLayer {
 public:
  FogLayer() : MapImageLayer(true) {}
};
