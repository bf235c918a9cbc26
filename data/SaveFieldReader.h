#pragma once
// Reads a save section's fields in order. After the first read that would
// pass the end of the data nothing more is read or changed, so a field keeps
// its current value when the file's version or length does not hold it, and
// Ok() tells the caller the section broke off.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/SaveStream.h"

class SaveFieldReader {
 public:
  explicit SaveFieldReader(SaveStream& stream) : stream_(stream) {}

  bool Ok() const { return ok_; }

  template <typename Field>
  void Byte(Field& field) {
    uint8_t value = 0;
    if (ok_ && (ok_ = stream_.ReadByte(value))) field = static_cast<Field>(value);
  }
  void Int16(int16_t& field);
  void Int32(int32_t& field);
  void Ints(std::initializer_list<int32_t*> fields);
  // A whole number saved for a field the runtime keeps as a double.
  void Double(double& field);
  // An int32 the runtime does not take from the save.
  void SkipInt32();
  void Text16(std::string& field);
  void Text32(std::string& field);
  // A count of values of at least four bytes each, which the bytes left must hold.
  bool Count(int32_t& count);
  // A stored list grows a shorter live list; entries past the stored count keep their values.
  template <typename Value, typename ReadOne>
  void List(std::vector<Value>& list, ReadOne readOne) {
    int32_t count = 0;
    if (!Count(count)) return;
    if (list.size() < static_cast<size_t>(count)) list.resize(static_cast<size_t>(count));
    for (int32_t index = 0; index < count && ok_; ++index) (this->*readOne)(list[static_cast<size_t>(index)]);
  }

 private:
  SaveStream& stream_;
  bool ok_ = true;
};
