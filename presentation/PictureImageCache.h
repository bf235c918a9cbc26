#pragma once
// Shares loaded picture images between pictures. An image (a file or a
// screen capture) shown with a given division is loaded and cut into cells
// once; every picture that shows the same name with the same division uses
// the same handles. Images go when no picture uses them any more (pictures
// mark them, the marks are processed once a frame), when a name is released
// (a capture renewed, a file replaced) and all at once at a reset.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class Game_Picture;

struct PictureCacheEntry {
  std::string name;  // relative to the data folder, or "<SCREENSHOT>" / "<MAP_SCREENSHOT>"
  int32_t handle = -1;
  std::vector<int32_t> patterns;  // row by row
  int32_t divisionX = 1;          // as requested: the key together with the name
  int32_t divisionY = 1;
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
};

struct PictureImageCache {
  std::vector<PictureCacheEntry> entries;  // in load order
  std::set<std::string> releaseMarks;
  std::map<std::string, int32_t> releaseExemptPicture;  // name -> the picture that does not count as a user
};

extern PictureImageCache gPictureImageCache;

// Gives the picture the cached image for (name, division), loading it when
// needed. False when the file is missing, refused or gives no image.
bool LoadPictureImage(Game_Picture& picture, int32_t divisionX, int32_t divisionY, const std::string& name);

// Mode -1 removes the mark of name; any other mode marks it, and mode 0 also
// records pictureNumber as the picture that does not count as its user.
void MarkPictureImageForRelease(const std::string& name, int32_t mode, int32_t pictureNumber);

// Once a frame: releases every marked image that no picture shows.
void ReleaseMarkedPictureImages();

// Drops the image of that name at once (letter case ignored) and makes every
// picture that shows it load it again.
void ReleasePictureImage(std::string name);

// Deletes every cached image and its cells and empties the cache.
void ClearPictureImageCache();

// The source of picture number: its text for a string picture, else its
// source name; "<<NotFound>>" when no picture has that number.
std::string GetPictureSourceName(int32_t number);

// Opens the file of an event-given picture name and makes an image of it:
// from its bytes when fromMemory is set, else by path (movies always by
// path). -1 after a report when it is refused, missing or no image.
int32_t OpenPictureFile(const std::string& name, bool fromMemory);

// Cuts image into divisionX x divisionY cells, row by row, each
// (width / divisionX) x (height / divisionY) pixels.
std::vector<int32_t> DerivePictureCells(int32_t image, int32_t divisionX, int32_t divisionY);

// Cuts the entry's image into its cells (one cell when the division is
// larger than the image, after a report when asked).
void CutCacheEntry(PictureCacheEntry& entry, bool report);

// The platform volume (0..10000) of a movie at percent of the music volume.
int32_t MovieVolumeScale(int32_t percent);
