#pragma once
// A save section written as the save writes it (a measuring pass, then the
// writing pass), handed back as a stream that reads it.
#include "data/SaveStream.h"
#include "data/SaveVersions.h"

template <typename Write>
SaveStream WrittenForReading(const Write& write) {
  SaveStream stream;
  stream.StartMeasuring();
  write(stream);
  stream.StartWriting(stream.Position());
  write(stream);
  SaveStream reader;
  reader.StartReading(stream.TakeBuffer(), 0, SAVE_FORMAT_VERSION);
  return reader;
}
