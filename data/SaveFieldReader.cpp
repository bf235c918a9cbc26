/*
 * Forwards each field read to the stream while ok_ holds; the first failed read clears ok_, and
 * every later call then returns without reading or changing its field.
 */
#include "data/SaveFieldReader.h"

// The stream's reads change their target only when they succeed.
void SaveFieldReader::Int16(int16_t& field) {
  if (ok_) ok_ = stream_.ReadInt16(field);
}

void SaveFieldReader::Int32(int32_t& field) {
  if (ok_) ok_ = stream_.ReadInt32(field);
}

void SaveFieldReader::Ints(std::initializer_list<int32_t*> fields) {
  for (int32_t* field : fields) Int32(*field);
}

void SaveFieldReader::Double(double& field) {
  int32_t value = 0;
  // Read into a local so that a failed read leaves the field as it was; the whole number then
  // widens to the double.
  if (ok_ && (ok_ = stream_.ReadInt32(value))) field = value;
}

void SaveFieldReader::SkipInt32() {
  int32_t skipped = 0;
  Int32(skipped);
}

void SaveFieldReader::Text16(std::string& field) {
  if (ok_) ok_ = stream_.ReadString16(field);
}

void SaveFieldReader::Text32(std::string& field) {
  if (ok_) ok_ = stream_.ReadString32(field);
}

bool SaveFieldReader::Count(int32_t& count) {
  Int32(count);
  // Worked in 64 bits so a large count cannot overflow: a count of 10 needs at least 40 bytes
  // left. A negative or oversized count also sets the stream's overrun flag.
  if (ok_ && (count < 0 || static_cast<int64_t>(count) * 4 > stream_.End() - stream_.Position())) {
    stream_.SetOverrun();
    ok_ = false;
  }
  return ok_;
}
