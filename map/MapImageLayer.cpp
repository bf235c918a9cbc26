// Loading, scrolling and wrap drawing of the distant view and the fog.
#include "map/MapImageLayer.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "core/FilesAndPaths.h"
#include "core/GameSettings.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/GraphicCache.h"
#include "core/text/FormatText.h"
#include "data/Game_Database.h"
#include "map/CharacterSprite.h"
#include "map/Game_Map.h"
#include "map/MapDrawing.h"
#include "platform/PlatformImage.h"
#include "presentation/CompiledText.h"

namespace {

constexpr int32_t LAYER_IMAGE_TYPE = 13;  // System DB type of the distant views and fogs
constexpr int32_t LAYER_NONE = -1;
// -1 is no image. -2 is the image named by the layer's text rather than a database entry.
constexpr int32_t LAYER_BY_FILE = -2;
// Bounds a parallax divisor read from layer text.
constexpr int32_t PARALLAX_LIMIT = 999;
// Scroll positions and offsets are held in eighths of a pixel.
constexpr int32_t EIGHTHS = 8;
// Blend codes that SetBlend maps to platform modes; any code of 3 or more multiplies.
constexpr int32_t FOG_BLEND_ADD = 1;
constexpr int32_t FOG_BLEND_SUBTRACT = 2;
constexpr int32_t FOG_BLEND_MULTIPLY = 3;

// Carriage returns are dropped first. Even empty text gives one line, so lines[0] always exists,
// and a trailing newline adds an empty last line.
std::vector<std::string> SplitLines(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

}  // namespace

// These accessors return references, so writes through them change the fog's or the distant view's
// fields in the shared records.
int32_t& MapImageLayer::SystemNumber() const { return fog_ ? gSystem.fogNumber : gSystem.distantViewNumber; }
int32_t& MapImageLayer::SpeedX() const { return fog_ ? gSystem.fogScrollX : gSystem.distantViewScrollX; }
int32_t& MapImageLayer::SpeedY() const { return fog_ ? gSystem.fogScrollY : gSystem.distantViewScrollY; }
int32_t& MapImageLayer::Parallax() const { return fog_ ? gSystem.fogParallax : gSystem.distantViewParallax; }
std::string& MapImageLayer::FileText() const { return fog_ ? gSystem.systemTextB : gSystem.systemTextA; }
bool& MapImageLayer::TextChanged() const {
  return fog_ ? gSceneState.requests.fogChanged : gSceneState.requests.distantViewChanged;
}

void MapImageLayer::Init() {
  number = LAYER_NONE;
  imageSlot = -1;
  imageWidth = imageHeight = 0;
  offsetX = offsetY = positionX = positionY = 0;
  // Only the fog resets its parallax in the system record.
  if (fog_) gSystem.fogParallax = 0;
}

void MapImageLayer::ClearImage() {
  offsetX = offsetY = positionX = positionY = 0;
  imageSlot = -1;
  imageWidth = imageHeight = 2;
}

// Names come from the game's data and events: one that could leave the game
// folder is refused like a missing file.
bool MapImageLayer::LoadImage(const std::string& name) {
  // The name must pass the path check and load into the cache before its slot and size are taken.
  if (!IsSafeRelativePath(name, 1) || !LoadGraphicToCache(1, 1, 0, name)) return false;
  const auto found = GraphicCache::indexByName.find(name);
  if (found == GraphicCache::indexByName.end()) return false;
  imageSlot = found->second;
  PlatformGetImageSize(CachedCellHandle(imageSlot, 0), &imageWidth, &imageHeight);
  return true;
}

void MapImageLayer::LoadByNumber() {
  ClearImage();
  const int32_t wanted = SystemNumber();
  if (wanted == LAYER_NONE) {
    FileText().clear();
    number = LAYER_NONE;
    Update();
    return;
  }
  std::string name;
  if (wanted == LAYER_BY_FILE) {
    name = RestoreEscapeText(FileText());
  } else if (wanted >= 0) {
    // A database entry gives the name in string 0 and the speeds in numbers 1 and 2. Number 3, the
    // parallax, is read only when the type has four items or more.
    name = gSystemDatabase.GetString(LAYER_IMAGE_TYPE, wanted, 0);
    SpeedX() = gSystemDatabase.GetNumber(LAYER_IMAGE_TYPE, wanted, 1);
    SpeedY() = gSystemDatabase.GetNumber(LAYER_IMAGE_TYPE, wanted, 2);
    if (gSystemDatabase.GetItemCount(LAYER_IMAGE_TYPE) >= 4) {
      Parallax() = gSystemDatabase.GetNumber(LAYER_IMAGE_TYPE, wanted, 3);
    }
  }
  // An empty name, including a negative number other than -1 or -2, leaves the layer loaded as
  // that number with no image.
  if (name.empty()) {
    FileText().clear();
    number = wanted;
    Update();
    return;
  }
  // The number is still taken on failure, so LoadChanged does not try the same missing image every
  // frame; with no slot, nothing is drawn.
  if (!LoadImage(name)) {
    ClearImage();
    const char16_t* message = fog_ ? u"フォグ画像%d番に変更されましたが、画像がありません！"
                                   : u"遠景画像%d番に変更されましたが、画像がありません！";
    ReportErrorAt(FormatText(MessageCatalogue::Translate(message), wanted), name, "");
    FileText().clear();
    number = wanted;
    return;
  }
  FileText() = name;
  number = wanted;
  Update();
}

void MapImageLayer::LoadByFile() {
  // The flag is cleared first so a failing load is not retried each frame.
  TextChanged() = false;
  std::string name;
  const std::string text = FileText();
  if (text.find('\n') != std::string::npos) {
    const std::vector<std::string> lines = SplitLines(text);
    name = RestoreEscapeText(lines[0]);
    // Multi-line text gives the name, speed x, speed y and a parallax clamped to ±999. The text is
    // then cut down to the name alone, so later reads see one line.
    FileText() = name;
    if (lines.size() > 1) SpeedX() = std::atoi(lines[1].c_str());
    if (lines.size() > 2) SpeedY() = std::atoi(lines[2].c_str());
    if (lines.size() > 3) Parallax() = std::clamp(std::atoi(lines[3].c_str()), -PARALLAX_LIMIT, PARALLAX_LIMIT);
  } else {
    name = RestoreEscapeText(text);
  }
  if (name.empty()) {
    // Setting the system number to -1 makes the next LoadChanged take the number branch and switch
    // the layer off.
    SystemNumber() = LAYER_NONE;
    return;
  }
  if (!LoadImage(name)) {
    imageSlot = -1;
    const char16_t* message = fog_ ? u"フォグ画像が変更されましたが、以下の画像はありません！"
                                   : u"遠景画像が変更されましたが、以下の画像はありません！";
    ReportErrorAt(MessageCatalogue::Translate(message), name, "");
    return;
  }
  const int32_t screenW = LogicalScreenWidth();
  const int32_t screenH = LogicalScreenHeight();
  // A layer image smaller than the logical screen is reported but still used.
  if (imageWidth < screenW || imageHeight < screenH) {
    const char16_t* message =
        fog_ ? u"変更されたフォグ画像が、１画面以上のサイズになっていません！ > 横%d 縦%d (必須 %dx%d以上)"
             : u"変更された遠景画像が、１画面以上のサイズになっていません！ > 横%d 縦%d (必須 %dx%d以上)";
    ReportErrorAt(
        FormatText(MessageCatalogue::Translate(message), imageWidth, imageHeight, screenW, screenH), name,
        MessageCatalogue::Translate(u"このままでは正常に表示されません、画像のサイズを１画面分に増やしてください"));
  }
  offsetX = offsetY = positionX = positionY = 0;
  SystemNumber() = LAYER_BY_FILE;
  number = LAYER_BY_FILE;
}

void MapImageLayer::Update() {
  if (number == LAYER_NONE || imageSlot < 0 || imageWidth <= 0 || imageHeight <= 0) return;
  const int64_t w = static_cast<int64_t>(imageWidth) * EIGHTHS;
  const int64_t h = static_cast<int64_t>(imageHeight) * EIGHTHS;
  // A tick count below 1 counts as 1. The fog divides its speed by the ticks, while the distant
  // view multiplies it: speed 8 at 2 ticks adds 4 and 16 eighths.
  const int32_t ticks = std::max(1, gFrameTicks);
  int64_t x = positionX;
  int64_t y = positionY;
  if (fog_) {
    x += SpeedX() / ticks;
    y += SpeedY() / ticks;
  } else {
    x += static_cast<int64_t>(ticks) * SpeedX();
    y += static_cast<int64_t>(ticks) * SpeedY();
  }
  const int32_t divisor = Parallax();
  // A divisor of 0 means no parallax. Scroll 400 with divisor 2 gives -400 eighths.
  const int64_t parallaxX = divisor != 0 ? -2LL * gMap.scrollX / divisor : 0;
  const int64_t parallaxY = divisor != 0 ? -2LL * gMap.scrollY / divisor : 0;
  // The own scroll is kept within one period both ways, so that it neither
  // grows without bound nor turns the offset negative.
  positionX = static_cast<int32_t>(FloorMod(x, w));
  positionY = static_cast<int32_t>(FloorMod(y, h));
  // Offset is shake plus own scroll plus parallax, wrapped into [0, width in eighths).
  offsetX = static_cast<int32_t>(FloorMod(gMap.shakeOffsetX + w + positionX + parallaxX, w));
  offsetY = static_cast<int32_t>(FloorMod(gMap.shakeOffsetY + h + positionY + parallaxY, h));
}

void MapImageLayer::SetBlend() const {
  // In soft mode the distant view blends at 254 and fog opacity is capped at 254. Fog opacity
  // always stays within 0 to 255.
  const int32_t soft = gGameSettings.SoftModeFlag == 1 ? 1 : 0;
  if (!fog_) {
    PlatformSetBlendMode(soft ? BLEND_MODE_ALPHA : BLEND_MODE_NONE, soft ? 254 : 255);
    return;
  }
  const int32_t alpha = std::max(0, std::min(gSystem.fogOpacity, 255 - soft));
  const int32_t blend = gSystem.fogBlendMode;
  const int32_t mode = blend >= FOG_BLEND_MULTIPLY   ? BLEND_MODE_MULTIPLY
                       : blend == FOG_BLEND_SUBTRACT ? BLEND_MODE_SUBTRACT
                       : blend == FOG_BLEND_ADD      ? BLEND_MODE_ADD
                                                     : BLEND_MODE_ALPHA;
  PlatformSetBlendMode(mode, alpha);
}

void MapImageLayer::LoadChanged() {
  // The number is checked before the text, so a text change made in the same frame loads last.
  if (number != SystemNumber()) LoadByNumber();
  if (TextChanged()) LoadByFile();
}

void MapImageLayer::Draw() {
  LoadChanged();
  DrawLoaded();
}

void MapImageLayer::DrawOnFreshFrame() {
  LoadChanged();
  ClearUncovered();
  DrawLoaded();
}

// Only a plain copy (the distant view outside soft mode, unzoomed at the
// screen scale 1) replaces what lies below it; the platform knows which of
// the image's rows are opaque.
void MapImageLayer::ClearUncovered() const {
  const int32_t image = number != LAYER_NONE && imageSlot >= 0 ? CachedCellHandle(imageSlot, 0) : -1;
  const bool copied = !fog_ && gGameSettings.SoftModeFlag != 1;
  const bool plain = CurrentMapZoom().IsIdentity() && gScreenScale <= 1;
  if (image <= 0 || !copied || !plain || imageHeight <= 0) {
    PlatformClearDrawScreen();
    return;
  }
  // The starting image row is the vertical offset in whole pixels, wrapped to the image height.
  PlatformClearDrawScreenUnder(image, offsetY / EIGHTHS % imageHeight);
}

void MapImageLayer::DrawLoaded() const {
  if (number == LAYER_NONE || imageSlot < 0) return;
  SetBlend();
  DrawPieces();
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
}

void MapImageLayer::DrawPieces() const {
  const int32_t image = CachedCellHandle(imageSlot, 0);
  if (image <= 0) return;
  const int32_t w = imageWidth;
  const int32_t h = imageHeight;
  const MapZoom zoom = CurrentMapZoom();
  const bool plain = zoom.IsIdentity() && gScreenScale <= 1;
  // Scaled drawing cannot place half pixels: offsets from half a pixel on
  // count as the next whole one.
  const int32_t round = plain ? 0 : EIGHTHS / 2;
  // Example: an offset of 20 eighths becomes 2 pixels plain, or (20 + 4) / 8 = 3 scaled.
  const int32_t ox = (offsetX + round) / EIGHTHS % w;
  const int32_t oy = (offsetY + round) / EIGHTHS % h;
  struct Piece {
    int32_t sourceX, sourceY, width, height, x, y;
  };
  // The image's top-left part goes at (ox, oy), and the right strip, bottom strip and bottom-right
  // corner wrap to the left edge, top edge and corner. Together they fill one image-sized area
  // from the origin; with ox or oy at 0 the wrapped pieces have no size and are skipped.
  const Piece pieces[4] = {{0, 0, w - ox, h - oy, ox, oy},
                           {w - ox, h - oy, ox, oy, 0, 0},
                           {w - ox, 0, ox, h - oy, 0, oy},
                           {0, h - oy, w - ox, oy, ox, 0}};
  for (const Piece& piece : pieces) {
    if (piece.width <= 0 || piece.height <= 0) continue;
    if (plain) {
      PlatformDrawImagePart(piece.x, piece.y, piece.sourceX, piece.sourceY, piece.width, piece.height, image, 1);
      continue;
    }
    // Each corner goes through the zoom on its own, so neighbouring pieces still meet after
    // zooming.
    DrawMapImagePart(image, piece.sourceX, piece.sourceY, piece.width, piece.height, zoom.X(piece.x), zoom.Y(piece.y),
                     zoom.X(piece.x + piece.width), zoom.Y(piece.y + piece.height), false);
  }
}
