// A decoder's output that grows with what is decoded.
#include <algorithm>
#include <exception>

#include "core/archive/ArchiveCodec.h"

namespace {

// The first room a growing output makes; each growth at least doubles it.
constexpr uint64_t ARCHIVE_OUTPUT_FIRST_ROOM = 64 * 1024;

}  // namespace

bool ArchiveOutput::Grow(uint64_t count) {
  if (grown_ == nullptr || count > size_ - written_) return false;
  const uint64_t room = std::min(size_, std::max({written_ + count, room_ * 2, ARCHIVE_OUTPUT_FIRST_ROOM}));
  // A size the memory cannot hold fails this file's decode alone.
  try {
    grown_->resize(static_cast<size_t>(room));
  } catch (const std::exception&) {
    return false;
  }
  buffer_ = grown_->data();
  room_ = room;
  return true;
}

void ArchiveOutput::Finish() {
  if (grown_ != nullptr) grown_->resize(static_cast<size_t>(written_));
}
