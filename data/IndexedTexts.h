#pragma once
// A list of texts in one block of bytes with the end of each kept beside
// it, so that any text is found at once. For the long lists read by index,
// such as the data names of a database type: a large User DB has tens of
// thousands, each a string record of its own before.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class IndexedTexts {
 public:
  IndexedTexts() = default;
  IndexedTexts(std::initializer_list<std::string_view> texts);
  explicit IndexedTexts(const std::vector<std::string>& texts);

  size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  // The text at index; index < size().
  std::string_view operator[](size_t index) const;
  void Set(size_t index, std::string_view text);
  void push_back(std::string_view text);
  // count empty texts before index (index <= size()).
  void InsertEmpty(size_t index, size_t count);
  // Keeps the first count texts; new ones are empty.
  void resize(size_t count);
  void assign(size_t count, std::string_view text);
  void clear();
  std::vector<std::string> ToVector() const;

  bool operator==(const IndexedTexts&) const = default;
  bool operator==(const std::vector<std::string>& texts) const { return ToVector() == texts; }

 private:
  uint32_t StartOf(size_t index) const { return index == 0 ? 0 : ends_[index - 1]; }

  std::string bytes_;
  std::vector<uint32_t> ends_;
};
