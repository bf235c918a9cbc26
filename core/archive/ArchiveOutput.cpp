// A decoder's output that grows with what is decoded, and byte buffers made
// without an allocation failure ending the program.
#include <algorithm>
#include <exception>

#include "core/archive/ArchiveCodec.h"

namespace {

// The first room a growing output makes; each growth at least doubles it.
constexpr uint64_t ARCHIVE_OUTPUT_FIRST_ROOM = 64 * 1024;

}  // namespace

bool ResizeArchiveBytes(std::vector<uint8_t>& bytes, uint64_t size) {
  if (size > bytes.max_size()) return false;
  try {
    bytes.resize(static_cast<size_t>(size));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool ArchiveOutput::Grow(uint64_t count) {
  if (grown_ == nullptr || count > size_ - written_) return false;
  const uint64_t room = std::min(size_, std::max({written_ + count, room_ * 2, ARCHIVE_OUTPUT_FIRST_ROOM}));
  if (!ResizeArchiveBytes(*grown_, room)) return false;
  buffer_ = grown_->data();
  room_ = room;
  return true;
}

void ArchiveOutput::Finish() {
  if (grown_ != nullptr) grown_->resize(static_cast<size_t>(written_));
}
