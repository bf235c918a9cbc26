#pragma once
// Writing and setting aside save files on disk.
#include <cstdint>
#include <string>
#include <vector>

// Writes the bytes to path through a temporary file in the same folder that
// is flushed to disk and then renamed over path: a failure at any point
// leaves the old file whole and removes the temporary file.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

// Bytes the caller may still write in the folder of path; -1 when unknown.
int64_t FreeDiskBytes(const std::string& path);

// Renames path to path + suffix, adding one "x" more while that name is
// taken, a bounded number of times. The name taken, or empty when the file
// could not be moved.
std::string MoveFileAside(const std::string& path, const std::string& suffix);

// Test hook: the atomic write fails at this stage of its next writes.
enum class SaveWriteStage { SAVE_WRITE_NONE, SAVE_WRITE_CREATE, SAVE_WRITE_DATA, SAVE_WRITE_FLUSH, SAVE_WRITE_RENAME };
void FailSaveWritesAt(SaveWriteStage stage);
