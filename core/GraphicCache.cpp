/*
 * Loads images from the data path into a cache keyed by file name. Each entry is a handle list:
 * its first handle is the whole image and the rest are its cells, row by row. ReloadGraphicCache
 * rebuilds the entries from their files, ClearGraphicCache deletes every handle, and
 * LoadGraphicHandle loads outside the cache, leaving the handles to its caller.
 */
#include "core/GraphicCache.h"

#include <cstdint>

#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "core/FilesAndPaths.h"
#include "core/Globals.h"
#include "core/text/FormatText.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformImage.h"

namespace {

using MessageCatalogue::Translate;

// The opened file's bytes; the handle is closed.
void ReadOpenedFile(uint32_t file, std::vector<uint8_t>& bytes) {
  const int64_t size = PlatformGetOpenFileSize(file);
  // An unknown or negative size reads nothing, and the second resize drops any bytes the read did
  // not fill.
  bytes.resize(static_cast<size_t>(size > 0 ? size : 0));
  const int64_t read = PlatformReadFile(bytes.data(), static_cast<int64_t>(bytes.size()), file);
  PlatformCloseFile(file);
  bytes.resize(static_cast<size_t>(read > 0 ? read : 0));
}

int32_t ImageFromFile(uint32_t file) {
  std::vector<uint8_t> bytes;
  ReadOpenedFile(file, bytes);
  return PlatformCreateImageFromMemory(bytes.data(), bytes.size());
}

// Appends the cells of image to handles, row by row. Pixels left over at the
// right and bottom belong to no cell; a cell size of 0 gives no cells.
void AppendCells(int32_t image, int32_t across, int32_t down, std::vector<int32_t>& handles) {
  if (image == -1 || across <= 0 || down <= 0) return;
  int32_t width = 0;
  int32_t height = 0;
  PlatformGetImageSize(image, &width, &height);
  // A 100 x 64 image cut 3 across and 2 down gives 33 x 32 cells at x 0, 33 and 66; the last pixel
  // column belongs to no cell.
  const int32_t cellWidth = width / across;
  const int32_t cellHeight = height / down;
  // Counts larger than the image's pixel size give a cell size of 0.
  if (cellWidth <= 0 || cellHeight <= 0) return;
  for (int32_t y = 0; y < down; ++y) {
    for (int32_t x = 0; x < across; ++x) {
      handles.push_back(PlatformDeriveImage(x * cellWidth, y * cellHeight, cellWidth, cellHeight, image));
    }
  }
}

// Cell counts from cell sizes in pixels; a size of 0 or less gives none.
void CountsFromCellSizes(int32_t image, int32_t& across, int32_t& down) {
  int32_t width = 0;
  int32_t height = 0;
  PlatformGetImageSize(image, &width, &height);
  // For a 100-pixel width with 32-pixel cells, across becomes 3.
  across = across > 0 ? width / across : 0;
  down = down > 0 ? height / down : 0;
}

void DeleteHandles(std::vector<int32_t>& handles) {
  for (const int32_t handle : handles) PlatformDeleteImage(handle);
  handles.clear();
}

}  // namespace

bool LoadGraphicToCache(int32_t across, int32_t down, int32_t sizesGiven, std::string name) {
  // An empty name, or one already cached, counts as success without the file being touched.
  if (name.empty() || GraphicCache::indexByName.contains(name)) return true;
  const std::string path = gDataPath + name;
  const uint32_t file = PlatformOpenFile(path, 0, IMAGE_FILE_MAX_BYTES);
  if (file == 0) {
    const std::string location = FormatText(Translate(u"■エラー:「%s」が見つかりません\n"), path.c_str());
    ReportErrorAt(Translate(u"■LoadGraphic error:以下のファイルが見つかりません"), location,
                  Translate(u"ファイル読み込みエラー　※このままプレイを続行すると強制終了の恐れがあります"));
    return false;
  }
  const int32_t image = ImageFromFile(file);
  if (image == -1) {
    if (IsMovieFileName(name)) {
      ReportErrorAt(Translate(u"■LoadGraphic error:動画ファイルは読み込めません"), name, "");
    } else {
      const std::string message = Translate(u"【アクセスエラー】ファイルにアクセスできませんでした。 ");
      ReportErrorAt(message,
                    Translate(u"WindowsVistaの場合「管理者として実行」でゲームを起動することで問題が解消されます。"),
                    name);
    }
    return false;
  }
  // When sizesGiven is 1, the arguments are cell sizes in pixels. The entry stores the derived
  // counts, which ReloadGraphicCache reuses to cut the image again.
  if (sizesGiven == 1) CountsFromCellSizes(image, across, down);

  // The index is taken before the push, so it equals the new entry's position in the three lists.
  GraphicCache::indexByName[name] = static_cast<int32_t>(GraphicCache::handleLists.size());
  GraphicCache::divisionsAcross.push_back(across);
  GraphicCache::divisionsDown.push_back(down);
  std::vector<int32_t>& handles = GraphicCache::handleLists.emplace_back(1, image);
  AppendCells(image, across, down, handles);
  return true;
}

bool ReloadGraphicCache(int32_t mode) {
  // The loop stops at the first missing file. Entries before it in name order have been reloaded,
  // while later ones keep their old handles.
  for (const auto& [name, index] : GraphicCache::indexByName) {
    if (name.empty()) continue;
    const std::string path = gDataPath + name;
    const uint32_t file = PlatformOpenFile(path, 0, IMAGE_FILE_MAX_BYTES);
    if (file == 0) {
      ReportErrorAt(
          FormatText(Translate(u"■ReLoadGraphic error:ファイル %s が見つかりません\n%s"), path.c_str(), name.c_str()),
          Translate(u"ファイル読み込みエラー"), "");
      return false;
    }
    std::vector<int32_t>& handles = GraphicCache::handleLists[static_cast<size_t>(index)];
    // Mode 1 deletes the whole image and its cells, then creates and cuts a new image. Mode 0 only
    // recreates the front handle in place. Any other mode reads the file and changes nothing.
    if (mode == 1) DeleteHandles(handles);
    std::vector<uint8_t> bytes;
    ReadOpenedFile(file, bytes);
    if (mode == 0 && !handles.empty()) {
      PlatformRecreateImageFromMemory(bytes.data(), bytes.size(), handles.front());
    } else if (mode == 1) {
      const int32_t image = PlatformCreateImageFromMemory(bytes.data(), bytes.size());
      handles.push_back(image);
      AppendCells(image, GraphicCache::divisionsAcross[static_cast<size_t>(index)],
                  GraphicCache::divisionsDown[static_cast<size_t>(index)], handles);
    }
  }
  return true;
}

bool ClearGraphicCache() {
  for (std::vector<int32_t>& handles : GraphicCache::handleLists) DeleteHandles(handles);
  GraphicCache::handleLists.clear();
  GraphicCache::indexByName.clear();
  GraphicCache::divisionsAcross.clear();
  GraphicCache::divisionsDown.clear();
  return true;
}

int32_t LoadGraphicHandle(int32_t across, int32_t down, std::vector<int32_t>* cells, bool quiet, std::string name) {
  if (name.empty()) return -1;
  const std::string path = gDataPath + name;
  const uint32_t file = PlatformOpenFile(path, 0, IMAGE_FILE_MAX_BYTES);
  if (file == 0) {
    if (!quiet) {
      ReportErrorAt(FormatText(Translate(u"■ファイル %s (分割 %d,%d)が見つかりません\n"), path.c_str(), across, down),
                    Translate(u"ファイル読み込みエラー"), "");
    }
    return -1;
  }
  int32_t image = -1;
  // In test play the bytes are read through the handle that is already open.
  if (gTestPlay) {
    image = ImageFromFile(file);
  } else {
    // Outside test play the open only tests that the file is there.
    PlatformCloseFile(file);
    image = PlatformLoadImage(path, 0);
  }
  // A failed load is reported but still returned as -1. A requested cell list then holds only -1,
  // because AppendCells skips that image.
  if (image == -1) {
    ReportErrorAt(FormatText(Translate(u"【ERROR】 ファイル[ %s ]が正常に読み込めませんでした。"), name.c_str()), "",
                  ErrorLocation());
  }
  // The cell list is rebuilt only when there is more than one cell, with the whole image first, as
  // in the cache.
  if (cells != nullptr && (across > 1 || down > 1)) {
    cells->clear();
    cells->push_back(image);
    AppendCells(image, across, down, *cells);
  }
  return image;
}
