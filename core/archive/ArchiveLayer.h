#pragma once
// The archive layer: an archive file named after a folder (folder + "." +
// extension) stands in for that folder and everything below it. Every read of
// game data goes through the installed file-access table; the archive-aware
// one looks for a path in the archive of the nearest enclosing folder that
// has one, then (or first, by the priority setting) on disk.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/PlatformFile.h"

// ---- Settings -------------------------------------------------------------

// The extension without its dot; empty or 64 characters and more restore the
// default "DXA".
void SetArchiveExtension(std::string_view extension);
// The key string (its first 63 bytes); null restores the format's default key
// string. Archives opened afterwards use it.
void SetArchiveKeyString(const char* keyString);
// 0: archive first, then the plain file; other values: plain file first.
void SetArchivePriority(int priority);
// Archives are looked for only in the folders below this one (the game
// folder), for paths inside it: nothing above it is opened or listed. Empty:
// every folder of a path, from the root.
void SetArchiveSearchRoot(const std::string& folder);
// Turns the archive-aware table on or off (when one of the two default tables
// is installed).
void SetUseArchives(int on);

// ---- Tables ---------------------------------------------------------------

// The table every read goes through.
const FileAccessTable& InstalledFileAccessTable();
// Installs a caller's table unchanged, or with null the default table that
// the use-archives setting calls for.
void SelectFileAccessTable(const FileAccessTable* table);
// The archive-aware table.
const FileAccessTable& ArchiveFileAccessTable();
// Makes the platform's file front read through the installed table; start-up
// does it before the first read.
void InstallArchiveFileFront();

// ---- Life of the layer and pre-loading ------------------------------------

// Forgets every opened archive, referenced or not. Files and searches still
// open on one keep it alive until they are closed.
void EndArchiveLayer();
// Opens an archive into memory (whole file read and deciphered once) and
// holds a reference until ReleasePreloadedArchive. 0, or -1 when it cannot be
// opened. An archive already open from its file stays so.
int PreloadArchive(const std::string& path);
// Drops the pre-load's reference and closes the archive once unreferenced.
int ReleasePreloadedArchive(const std::string& path);
