#pragma once
// One numbered picture: an image file, a movie, a screen capture, a drawn
// shape, a nine-part frame image or a string of text, placed on the screen and
// changing smoothly over a number of frames. The record and its vocabulary
// are in Game_PictureRecord.h, the live images and the last draw's results
// in Game_PictureLive.h; the draw is planned from the record alone in
// Game_PicturePlan.cpp and drawn in Game_PictureDraw.cpp.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "presentation/Game_PictureLive.h"
#include "presentation/Game_PictureRecord.h"

class SaveStream;

// The parameters every show takes, as the command gives them.
struct PictureShowParams {
  int32_t divisionX = 1;
  int32_t divisionY = 1;
  int32_t x = 0;
  int32_t y = 0;
  int32_t pattern = 1;
  int32_t opacity = 255;
  int32_t flags = 0;
  int32_t frames = 0;
  int32_t zoomX = 100;
  int32_t zoomY = 100;
  int32_t angle = 0;
  int32_t anchor = 0;
  int32_t colorCode = PICTURE_COLOR_NORMAL;
  int32_t delay = 0;
  int32_t relative = 0;
  int32_t kind = PICTURE_SHOW_IMAGE;
  // Four-corner shows: top-left, top-right, bottom-left, bottom-right.
  std::array<int32_t, 4> cornerX{};
  std::array<int32_t, 4> cornerY{};
};

// The parameters of a move; blend 15 keeps the blend.
struct PictureMoveParams {
  int32_t x = 0;
  int32_t y = 0;
  int32_t pattern = PICTURE_VALUE_KEEP;
  int32_t opacity = PICTURE_VALUE_KEEP;
  int32_t blend = PICTURE_BLEND_KEEP;
  int32_t frames = 0;
  int32_t zoomX = PICTURE_VALUE_KEEP;
  int32_t zoomY = PICTURE_VALUE_KEEP;
  int32_t angle = PICTURE_VALUE_KEEP;
  int32_t colorCode = PICTURE_COLOR_KEEP;
  int32_t delay = 0;
  int32_t relative = 0;
  std::array<int32_t, 4> cornerX{};
  std::array<int32_t, 4> cornerY{};
};

struct PictureDrawPlan;

// A show's position after map following: the point, or the four corners.
struct PictureShowPosition {
  double x = 0, y = 0;
  std::array<double, 4> cornerX{}, cornerY{};
};

// A picture's record and its live part side by side: the save writes the
// record, copies copy both (the live part by its own rule for shared images).
class Game_Picture {
 public:
  Game_PictureRecord saved;
  Game_PictureLive live;

  void TickTimer();
  bool ChangeRuns() const { return saved.changeTimer >= 1; }

  // The value drawn now of a pair.
  int32_t Interpolate(int32_t target, int32_t start) const;
  double Interpolate(double target, double start) const;
  template <typename Value>
  Value Interpolate(const ChangePair<Value>& pair) const {
    return Interpolate(pair.target, pair.start);
  }

  void ShowImage(const PictureShowParams& show, const std::string& source);
  void ShowFourCorner(const PictureShowParams& show, const std::string& source);
  // A string picture: the compiled text laid out by the text object.
  void ShowText(const PictureShowParams& show, const std::string& text);
  void Move(const PictureMoveParams& move);
  void MoveFourCorner(const PictureMoveParams& move);
  void Erase(int32_t frames, int32_t delay, int32_t colorCode);
  void Release();
  void Update();
  // Draws the picture as it stands this frame.
  void Draw();
  // Works out the drawn rectangle and corners now, as a draw would, without
  // drawing (the mouse test reads them).
  void RefreshDrawnGeometry();
  // Starts a picture effect (codes of the effect command).
  void AddEffect(int32_t code, int32_t p1, int32_t p2, int32_t p3, int32_t frames);
  // One entry of imageFilters applied to the private filter copy.
  void ApplyImageFilter(const std::vector<int32_t>& filter);
  void PrepareFilterCopy();
  // Every entry of imageFilters again, on a fresh copy of the image shown.
  void ReapplyImageFilters();
  // The value of an information kind as drawn this frame.
  int32_t GetInfo(int32_t kind);
  // The trace line of a delayed operation (0 show, 1 move, 2 erase) of a
  // watched picture; empty otherwise.
  std::string FormatWatchLine(int32_t kind) const;

  // Loads the file as an image of this picture alone, divided as asked.
  bool LoadUncachedImage(int32_t divisionX, int32_t divisionY, const std::string& fileName);
  // The filter copy and the filters applied to it go: a show, an erase at
  // once and a release start the picture without them. Reloads of the image
  // drop only the copy (the live part's) and apply the list again.
  void DropFilterCopy();
  // Every image filter off: the shared image and its cells shown again.
  void DropImageFilters();

  bool SaveState(SaveStream& stream) const;
  bool LoadState(SaveStream& stream, bool applyImages);

 private:
  // The record as this frame's draw takes it, then the plan from it; false
  // when the picture shows nothing. The drawn geometry is kept in the live part.
  bool PlanDraw(PictureDrawPlan& plan);
  void HoldStillForDraw();
  void KeepDrawnGeometry(const PictureDrawPlan& plan);

  // Steps of the shows and moves.
  void QueueShow(const PictureShowParams& show, const std::string& source);
  void ResetForShow(const PictureShowParams& show);
  PictureShowPosition FollowMapPosition(const PictureShowParams& show);
  bool TakeShowSource(const PictureShowParams& show, const std::string& source);
  void PlaceForShow(const PictureShowParams& show, const PictureShowPosition& at);
  void StartAsNewPicture(const PictureShowParams& show);
  void QueueMove(const PictureMoveParams& move, int32_t kind);
  bool DivisionAllowed(PictureShowParams& show);
  void FollowMap(const PictureShowParams& show, double* xs, double* ys, int count);
  bool TakeSource(const PictureShowParams& show, std::string& source);
  bool TakeImageSource(const PictureShowParams& show, std::string& source);
  bool TakeShapeSource(const PictureShowParams& show, const std::string& source);
  void SwitchSourceName(const std::string& source);
  void CarryStarts(bool keepOpacityStart);
  void CarryCornerStarts();
  void SettleSharedStarts();
  void CarrySharedStarts();
  void SetCornersToCentre(double centreX, double centreY, bool relative);
  void CompensateAnchorChange(int32_t newAnchor);
  void SetTargets(int32_t newPattern, int32_t newOpacity, int32_t newBlend, int32_t newZoomX, int32_t newZoomY,
                  int32_t newAngle, int32_t colorCode, bool zoomsTogether);
  bool PatternAllowed() const;
  void TakeText(const std::string& source);
  void MeasureTextSize();
  void TakeRectangleAsCorners();
  void RunDueOperations();
  void UpdateEffects();
  void UpdateMovie();

  // The cells cut again from the image shown.
  void DeriveCells();
  // Whether the mouse is over the picture as drawn this frame.
  bool MouseOver();
};

// "# PictureWatch=> N <word>" and the running event, in UTF-8.
std::string PictureWatchLine(int32_t number, const std::string& word);

// Colour offset of a percentage: (percent - 100) * 2.55, truncated.
int32_t PictureColorOffset(int32_t percent);
// The three offsets of a colour code (red from bits 16 up, green 8-15, blue 0-7).
std::array<int32_t, 3> PictureColorOffsets(int32_t colorCode);
