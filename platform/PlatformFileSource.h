#pragma once
// The source of the file front of PlatformFile.h: the function that gives the
// table every front operation dispatches to. The archive layer sits above the
// platform, so it installs its source at start-up; with none installed the
// front reads plain files.
#include "platform/PlatformFile.h"

using FileAccessSource = const FileAccessTable& (*)();
void PlatformSetFileAccessSource(FileAccessSource source);  // null: plain files

// The folder below which every plain read and write is walked without a link
// ever leading out (PlatformFileBelow.h): the game folder, which the runtime
// installs. Paths outside it, or every path when no source is installed or it
// gives "", are opened as named (links followed); writes of relative paths
// are still walked, from the current folder.
using ReadRootSource = std::string (*)();
void PlatformSetReadRootSource(ReadRootSource source);
