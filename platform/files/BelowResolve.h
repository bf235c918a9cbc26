#pragma once
// Internal to the plain-file side: the walk under every operation of
// PlatformFileBelow.h.
//
// A path below a root folder (the game folder) is resolved from the root's
// descriptor. A symbolic link on the way is followed while it stays below the
// root: its target is taken from the link's own folder, ".." never climbs
// above the root, a target from the system's root ("/…") is followed only
// when it names a place below the root through the root's path (as given or
// real), and goes on from the root's own descriptor, and after
// BELOW_LINK_LIMIT links (a loop) the walk gives up. The kernel does all this
// in one call (openat2 beneath the root) when every name matches exactly and
// no target is named from the system's root; otherwise the walk goes one
// component at a time from descriptors it holds itself, resolving each link's
// target the same way, so a link swapped in during the walk never leads out.
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

namespace platform_files {

inline constexpr int BELOW_LINK_LIMIT = 40;

// One descriptor, closed with its owner.
class Descriptor {
 public:
  explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
  Descriptor(Descriptor&& other) noexcept : descriptor_(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Reset(-1); }
  void Reset(int descriptor);
  int Release() { return std::exchange(descriptor_, -1); }
  int Get() const { return descriptor_; }
  bool Valid() const { return descriptor_ >= 0; }

 private:
  int descriptor_;
};

// The components of a path given below the root ("\" and "/" separate; empty
// and "." components dropped). False for a ".." component.
bool SplitComponents(const std::string& relative, std::vector<std::string>& parts);

// Whether a link in the path's last place is resolved too (reads) or is the
// entry itself (writes, which never write through one).
enum class LastStep { LINK_FOLLOWED, LINK_KEPT };

// The folder that holds the path's last component, opened below root
// (empty: the current folder); leaf receives that component in the letter
// case found on disk ("." when the path ends in its folder itself) and seen
// its entry as it stands (st_mode 0 when there is none). -1 with errno EXDEV
// when ".." or a link on the way leads outside root, ELOOP after too many
// links, EISDIR for an empty path, or the error of the step that failed.
int OpenParentBelow(const std::string& root, const std::string& relative, LastStep last, std::string& leaf,
                    struct stat& seen);

// The folder relative names, opened below root as a listing is (an empty
// relative: root itself), links on the way followed as above. -1 with errno
// as there, EXDEV for a link that leads out, ENOTDIR when no folder is there.
int OpenFolderBelow(const std::string& root, const std::string& relative);

// The link on the way of relative (its last component included) that leads
// outside root, as relative names it ("Data/Out" for "Data/Out/x.png"); ""
// when none does.
std::string FindLinkLeadingOutside(const std::string& root, const std::string& relative);

}  // namespace platform_files
