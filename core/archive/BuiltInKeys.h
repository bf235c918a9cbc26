#pragma once
// The keys built into the runtime. Each is a build setting (a CMake cache
// variable) with one definition.
#include <string_view>

// The archive format's default key string, used when no key string is set.
std::string_view ArchiveDefaultKeyString();
// The key of archives of key kind 0 (data-source kind 10).
std::string_view BuiltInArchiveKeyA();
// The key of archives of key kind 300 (data-source kind 11).
std::string_view BuiltInArchiveKeyB();
