#pragma once
// Writing and setting aside save files on disk. Files are named by a path
// below the game folder and reached without a symbolic link leading out.
#include <cstdint>
#include <string>
#include <vector>

// The name of a slot's file below the game folder: the base name with the
// slot as two digits and ".sav" for slots above 0, the base name itself for
// slot 0. Empty for a negative slot or a base name that would leave the game
// folder as text.
std::string SaveFileName(int32_t slot, const std::string& baseName);

enum class SaveWriteResult { SAVE_WRITE_DONE, SAVE_WRITE_DISK_FULL, SAVE_WRITE_FAILED };

// Writes the bytes to the file as every replaced file is written
// (PlatformWriteFileBelowReplacing, through relative + ".tmp"), flushed to
// the disk: the player's progress is worth the wait. A failure at any point
// leaves the old file whole and removes the temporary file. An old file the
// process may not write, or one marked read-only, is kept (a failure). A
// disk that fills during the write is told apart from other failures.
SaveWriteResult WriteFileAtomically(const std::string& gameFolder, const std::string& relative,
                                    const std::vector<uint8_t>& bytes);

// Bytes the caller may still write in the folder of path; -1 when unknown.
int64_t FreeDiskBytes(const std::string& path);

// Renames the file to its name + suffix, adding one "x" more while that name
// is taken, a bounded number of times. The path taken (the game folder and
// the new name), or empty when the file could not be moved.
std::string MoveFileAside(const std::string& gameFolder, const std::string& relative, const std::string& suffix);

// Test hook: the atomic write fails at this stage of its next writes.
// SAVE_WRITE_DISK_FULL: the data write finds the disk full.
enum class SaveWriteStage {
  SAVE_WRITE_NONE,
  SAVE_WRITE_CREATE,
  SAVE_WRITE_DATA,
  SAVE_WRITE_DISK_FULL,
  SAVE_WRITE_FLUSH,
  SAVE_WRITE_RENAME
};
void FailSaveWritesAt(SaveWriteStage stage);
