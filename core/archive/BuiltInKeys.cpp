// The built-in keys, from the build settings.
#include "core/archive/BuiltInKeys.h"

std::string_view ArchiveDefaultKeyString() { return GAME_ARCHIVE_DEFAULT_KEY; }

std::string_view BuiltInArchiveKeyA() { return GAME_ARCHIVE_KEY_A; }

std::string_view BuiltInArchiveKeyB() { return GAME_ARCHIVE_KEY_B; }
