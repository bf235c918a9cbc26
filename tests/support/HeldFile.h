#pragma once
// A file held open as a reader holds it while the program rewrites it. A
// file replaced by a new one moved into place leaves the reader the old text
// whole and gives the name another file; a file cut and written in place
// changes under the reader, who may find it empty.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

class HeldFile {
 public:
  explicit HeldFile(const std::string& path) : descriptor_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (descriptor_ >= 0) fstat(descriptor_, &held_);
  }
  ~HeldFile() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  // What the reader reads now, from the start.
  std::string Text() const {
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
      const ssize_t got = pread(descriptor_, buffer, sizeof buffer, at);
      if (got <= 0) return text;
      text.append(buffer, static_cast<size_t>(got));
      at += got;
    }
  }
  // Whether path still names the held file.
  bool IsAt(const std::string& path) const {
    struct stat now {};
    return stat(path.c_str(), &now) == 0 && now.st_dev == held_.st_dev && now.st_ino == held_.st_ino;
  }

 private:
  int descriptor_;
  struct stat held_ {};
};
