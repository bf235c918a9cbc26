#pragma once
// Internal to the plain-file side: which paths lie below the game folder, the
// root that every read, write and check below it is walked from.
#include <string>

namespace platform_files {

// Where path lies below the installed root (PlatformFileSource.h), however
// it is spelled: relative to the current folder or absolute, through the
// root's own path or its real one. root receives the root as installed,
// relative the rest (never empty); false when path lies elsewhere, names the
// root itself, or no root is installed.
bool TakeBelowRoot(const std::string& path, std::string& root, std::string& relative);

// Names the link on the way of relative that leads out of root on standard
// error, once per link: the caller's own answer says only that nothing is
// there.
void TellLinkLeadsOutside(const std::string& root, const std::string& relative);

}  // namespace platform_files
