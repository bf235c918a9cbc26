// A decoder's output that grows with what is decoded, or makes room for all
// of it at once.
#include <algorithm>

#include "core/archive/ArchiveCodec.h"

namespace {

// The first room a growing output makes; each growth at least doubles it.
constexpr uint64_t ARCHIVE_OUTPUT_FIRST_ROOM = 64 * 1024;

}  // namespace

bool ArchiveOutput::MakeWholeRoom() {
  if (grown_ == nullptr || written_ != 0 || !grown_->Resize(size_)) return false;
  buffer_ = grown_->data();
  room_ = size_;
  return true;
}

bool ArchiveOutput::Grow(uint64_t count) {
  if (grown_ == nullptr || count > size_ - written_) return false;
  const uint64_t room = std::min(size_, std::max({written_ + count, room_ * 2, ARCHIVE_OUTPUT_FIRST_ROOM}));
  if (!grown_->Resize(room)) return false;
  buffer_ = grown_->data();
  room_ = room;
  return true;
}

void ArchiveOutput::Finish() {
  if (grown_ != nullptr) grown_->Resize(written_);
}
