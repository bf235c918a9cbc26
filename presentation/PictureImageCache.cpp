/*
 * Keeps one loaded image per source name and division pair, cut into cell images, and hands these
 * entries to pictures. LoadPictureImage looks an entry up; otherwise it makes the image from a
 * screen capture or a file, starts it as a movie where it is one, cuts it and stores it. Names can
 * be marked and released together by ReleaseMarkedPictureImages, or dropped at once by
 * ReleasePictureImage, which reloads the pictures using them. ClearPictureImageCache empties
 * everything.
 */
#include "presentation/PictureImageCache.h"

#include <algorithm>

#include "core/FilesAndPaths.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformMovie.h"
#include "presentation/Game_Picture.h"
#include "presentation/Game_Pictures.h"
#include "presentation/PictureReports.h"
#include "presentation/ScreenCapture.h"

PictureImageCache gPictureImageCache;

namespace {

// The capture images belong to the screen-capture state (ScreenCaptureState),
// which renews them; only a reset (which replaces that state too) deletes
// them with the cache.
void DeleteEntryImages(PictureCacheEntry& entry, bool capturesToo) {
  for (const int32_t cell : entry.patterns) PlatformDeleteImage(cell);
  // A capture entry's handle (a name starting with "<") is kept unless capturesToo; its cell
  // images are deleted either way.
  if (capturesToo || !entry.name.starts_with("<")) PlatformDeleteImage(entry.handle);
  entry.patterns.clear();
  entry.handle = -1;
}

// Removes every entry the test accepts, deleting its images.
template <typename Test>
void ReleaseEntries(Test test) {
  std::vector<PictureCacheEntry>& entries = gPictureImageCache.entries;
  // Images are deleted inside the predicate, just before erase_if drops the entry.
  std::erase_if(entries, [&](PictureCacheEntry& entry) {
    if (!test(entry)) return false;
    DeleteEntryImages(entry, false);
    return true;
  });
}

// A linear search with an exact, case-sensitive name; the same file under other divisions is a
// separate entry with its own image. The pointer is into the vector, so a later push_back can
// invalidate it.
PictureCacheEntry* FindEntry(const std::string& name, int32_t divisionX, int32_t divisionY) {
  for (PictureCacheEntry& entry : gPictureImageCache.entries) {
    if (entry.name == name && entry.divisionX == divisionX && entry.divisionY == divisionY) return &entry;
  }
  return nullptr;
}

// The image of a source name: a capture as it is, or a file. -1 when none.
int32_t MakeSourceImage(Game_Picture& picture, const std::string& name, bool& made) {
  made = false;
  if (name.starts_with("<")) {
    // Only the two capture words name images; any other word is refused.
    if (name == "<SCREENSHOT>") {
      // made is true for either capture word whatever handle the capture returns, so a -1 capture
      // still makes an entry, one with no cells.
      made = true;
      return ReadCaptureImage(gScreenCaptureState, SCREEN_CAPTURE_FULL);
    }
    if (name == "<MAP_SCREENSHOT>") {
      made = true;
      return ReadCaptureImage(gScreenCaptureState, SCREEN_CAPTURE_MAP);
    }
    return -1;
  }
  const int32_t image = OpenPictureFile(name, gDataFromArchive != 0);
  // isMovie is set from the file name alone, before the open is known to succeed.
  picture.live.isMovie = IsMovieFileName(name) ? 1 : 0;
  made = image != -1;
  return image;
}

void TakeEntry(Game_Picture& picture, const PictureCacheEntry& entry) {
  picture.live.imageHandle = entry.handle;
  picture.live.patternHandles = entry.patterns;
  // Settling first keeps the previous cell size as the change's start, with the entry's size as
  // its new target.
  picture.saved.cellWidth.Settle();
  picture.saved.cellHeight.Settle();
  picture.saved.cellWidth.target = entry.cellWidth;
  picture.saved.cellHeight.target = entry.cellHeight;
  picture.saved.divisionX = entry.divisionX;
  picture.saved.divisionY = entry.divisionY;
  picture.saved.shapeKind = PICTURE_SHAPE_NONE;
  picture.saved.shapeFilled = 1;
}

// A movie starts from its beginning at the music volume; other images mark
// the picture as no looping movie.
void StartMovie(Game_Picture& picture, int32_t image, const std::string& name) {
  if (PlatformPlayMovie(image) != 0) {
    picture.saved.movieLoops = -1;
    return;
  }
  PlatformSeekMovie(image, 0);
  PlatformSetMovieVolume(image, MovieVolumeScale(gSystem.bgmVolumePercent));
  picture.saved.moviePosition = 0;
  picture.saved.moviePlaying = 1;
  // Only the exact spellings "_loop." and "_LOOP." make a looping movie.
  picture.saved.movieLoops =
      name.find("_loop.") != std::string::npos || name.find("_LOOP.") != std::string::npos ? 1 : 0;
  picture.saved.movieVolume = 100;
  picture.saved.movieSpeed = 100;
}

bool EqualNoCase(const std::string& a, const std::string& b) { return PlatformStrCompareNoCase(a, b) == 0; }

}  // namespace

int32_t OpenPictureFile(const std::string& name, bool fromMemory) {
  const std::string path = ResolveEventFilePath(name);
  if (path.empty()) {
    ReportRefusedEventFileName(name, PictureLocation());
    return -1;
  }
  const std::string shownPath = gDataPath + name;
  const bool movie = IsMovieFileName(name);
  // Movies are never read into memory; they, and every file when fromMemory is false, load from
  // the path.
  const bool inMemory = fromMemory && !movie;
  // The most the load that follows reads.
  const int64_t limit = movie ? MOVIE_FILE_MAX_BYTES : inMemory ? FILE_WHOLE_READ_LIMIT : IMAGE_FILE_MAX_BYTES;
  const uint32_t file = PlatformOpenFile(path, 0, limit);
  if (file == 0) {
    ReportPictureFileMissing(name, shownPath);
    return -1;
  }
  int32_t image = -1;
  if (inMemory) {
    std::vector<uint8_t> bytes;
    const int64_t size = PlatformGetOpenFileSize(file);
    // An empty file or one over the limit leaves image at -1, reported below as unreadable.
    if (size > 0 && size <= FILE_WHOLE_READ_LIMIT) {
      bytes.resize(static_cast<size_t>(size));
      const int64_t read = PlatformReadFile(bytes.data(), size, file);
      // The buffer shrinks to what was read; a negative read leaves it empty.
      bytes.resize(static_cast<size_t>(std::max<int64_t>(read, 0)));
      image = PlatformCreateImageFromMemory(bytes.data(), bytes.size());
    }
    PlatformCloseFile(file);
  } else {
    PlatformCloseFile(file);
    image = PlatformLoadImage(path);
  }
  if (image == -1) ReportPictureFileUnreadable(shownPath);
  return image;
}

std::vector<int32_t> DerivePictureCells(int32_t image, int32_t divisionX, int32_t divisionY) {
  int32_t width = 0;
  int32_t height = 0;
  PlatformGetImageSize(image, &width, &height);
  divisionX = std::max(divisionX, 1);
  divisionY = std::max(divisionY, 1);
  // For example a 100 x 50 image in 3 x 2 gives six 33 x 25 cells in row order, and its last pixel
  // column is in none.
  const int32_t cellWidth = width / divisionX;
  const int32_t cellHeight = height / divisionY;
  std::vector<int32_t> cells;
  cells.reserve(static_cast<size_t>(divisionX) * static_cast<size_t>(divisionY));
  for (int32_t row = 0; row < divisionY; ++row) {
    for (int32_t column = 0; column < divisionX; ++column) {
      cells.push_back(PlatformDeriveImage(column * cellWidth, row * cellHeight, cellWidth, cellHeight, image));
    }
  }
  return cells;
}

void CutCacheEntry(PictureCacheEntry& entry, bool report) {
  int32_t width = 0;
  int32_t height = 0;
  PlatformGetImageSize(entry.handle, &width, &height);
  int32_t across = std::max(entry.divisionX, 1);
  int32_t down = std::max(entry.divisionY, 1);
  // A division from a damaged save could ask for millions of cells; it is cut
  // whole like one larger than the image.
  const bool tooManyCells = static_cast<int64_t>(across) * down >= PICTURE_DIVISION_LIMIT;
  // A 40-pixel-wide image asked for 50 columns, or any division of PICTURE_DIVISION_LIMIT cells or
  // more, is cut as one cell; a -1 handle gets no cells.
  if (entry.handle != -1 && (width < entry.divisionX || height < entry.divisionY || tooManyCells)) {
    if (report) ReportPictureDivisionTooLarge(entry.divisionX, entry.divisionY, width, height);
    across = 1;
    down = 1;
  }
  entry.cellWidth = width / across;
  entry.cellHeight = height / down;
  entry.patterns.clear();
  if (entry.handle != -1) entry.patterns = DerivePictureCells(entry.handle, across, down);
}

int32_t MovieVolumeScale(int32_t percent) {
  // Beyond 0..100 percent the curve leaves the platform's range anyway.
  const int64_t quiet = 100 - std::clamp(percent, 0, 100);
  // Percent 100 gives 10000, 50 gives 10000 - 125000 / 100 = 8750, and 0 gives 0.
  return static_cast<int32_t>(10000 - quiet * quiet * quiet / 100);
}

bool LoadPictureImage(Game_Picture& picture, int32_t divisionX, int32_t divisionY, const std::string& name) {
  // A cached entry is handed over without starting a movie again.
  if (const PictureCacheEntry* entry = FindEntry(name, divisionX, divisionY)) {
    TakeEntry(picture, *entry);
    return true;
  }
  bool made = false;
  const int32_t image = MakeSourceImage(picture, name, made);
  // On failure the picture keeps its image; only live.isMovie may have changed.
  if (!made) return false;
  StartMovie(picture, image, name);

  PictureCacheEntry entry;
  entry.name = name;
  entry.handle = image;
  entry.divisionX = divisionX;
  entry.divisionY = divisionY;
  CutCacheEntry(entry, true);
  gPictureImageCache.entries.push_back(std::move(entry));
  // The entry was moved into the vector, so the stored copy is the one handed over.
  TakeEntry(picture, gPictureImageCache.entries.back());
  return true;
}

void MarkPictureImageForRelease(const std::string& name, int32_t mode, int32_t pictureNumber) {
  if (name.empty()) return;
  if (mode == -1) {
    // Unmarking leaves any exemption recorded for the name; modes other than -1 and 0 mark without
    // recording one.
    gPictureImageCache.releaseMarks.erase(name);
    return;
  }
  gPictureImageCache.releaseMarks.insert(name);
  if (mode == 0) gPictureImageCache.releaseExemptPicture[name] = pictureNumber;
}

void ReleaseMarkedPictureImages() {
  PictureImageCache& cache = gPictureImageCache;
  if (cache.releaseMarks.empty()) return;
  for (const std::string& name : cache.releaseMarks) {
    const auto exempt = cache.releaseExemptPicture.find(name);
    // INT32_MIN is used when no exemption is recorded, so every picture with that exact source
    // name counts as using it.
    const int32_t exemptNumber = exempt != cache.releaseExemptPicture.end() ? exempt->second : INT32_MIN;
    const bool inUse = std::ranges::any_of(gPictures.pictures, [&](const Game_Picture& picture) {
      return picture.saved.sourceName == name && picture.saved.number != exemptNumber;
    });
    if (!inUse) ReleaseEntries([&](const PictureCacheEntry& entry) { return entry.name == name; });
  }
  cache.releaseMarks.clear();
  cache.releaseExemptPicture.clear();
}

void ReleasePictureImage(std::string name) {
  // A leading data folder name, in any case, is stripped so a full data path matches the cached
  // names.
  if (name.size() >= gDataFolderName.size() && EqualNoCase(name.substr(0, gDataFolderName.size()), gDataFolderName)) {
    name.erase(0, gDataFolderName.size());
  }
  ReleaseEntries([&](const PictureCacheEntry& entry) { return EqualNoCase(entry.name, name); });
  std::erase_if(gPictureImageCache.releaseMarks, [&](const std::string& mark) { return EqualNoCase(mark, name); });
  for (Game_Picture& picture : gPictures.pictures) {
    if (picture.saved.sourceName.empty() || !EqualNoCase(picture.saved.sourceName, name)) continue;
    // The filter copy is dropped before the reload, and the filters are applied again to the new
    // image afterwards.
    picture.live.DropFilterCopy();
    // A frame picture is reloaded as 3 x 3 cells, then its own divisions are put back because
    // TakeEntry overwrites them.
    if (picture.saved.isFramePicture) {
      const int32_t divisionX = picture.saved.divisionX;
      const int32_t divisionY = picture.saved.divisionY;
      LoadPictureImage(picture, 3, 3, picture.saved.sourceName);
      picture.saved.divisionX = divisionX;
      picture.saved.divisionY = divisionY;
    } else {
      LoadPictureImage(picture, picture.saved.divisionX, picture.saved.divisionY, picture.saved.sourceName);
    }
    picture.ReapplyImageFilters();
  }
}

void ClearPictureImageCache() {
  for (PictureCacheEntry& entry : gPictureImageCache.entries) DeleteEntryImages(entry, true);
  // Assigning a default cache also clears the release marks and exemptions.
  gPictureImageCache = PictureImageCache();
}

std::string GetPictureSourceName(int32_t number) {
  const Game_Picture* picture = gPictures.Find(number);
  // An unknown number gives "<<NotFound>>"; a string picture gives its text instead of a source
  // name.
  if (picture == nullptr) return "<<NotFound>>";
  return picture->saved.isStringPicture ? picture->saved.stringText : picture->saved.sourceName;
}
