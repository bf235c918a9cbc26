#pragma once
// The pictures' save section written from and read back into gPictures, as a
// save and a load do.
#include <cstdint>
#include <utility>
#include <vector>

#include "data/SaveStream.h"
#include "presentation/Game_Pictures.h"

// The section of the pictures shown now; *ok, when asked for, tells whether
// it was written whole.
inline std::vector<uint8_t> SavePictureSection(bool* ok = nullptr) {
  SaveStream stream;
  stream.StartMeasuring();
  gPictures.SaveState(stream);
  stream.StartWriting(stream.Position());
  const bool saved = gPictures.SaveState(stream);
  if (ok != nullptr) *ok = saved && !stream.HasOverrun();
  return stream.TakeBuffer();
}

// Replaces the pictures with those of a section of the given save version;
// false when it cannot be read.
inline bool LoadPictureSection(std::vector<uint8_t> bytes, int16_t version = SAVE_FORMAT_VERSION,
                               bool applyImages = true) {
  SaveStream stream;
  stream.StartReading(std::move(bytes), 0, version);
  gPictures.Reset(false);
  return gPictures.LoadState(stream, applyImages);
}
