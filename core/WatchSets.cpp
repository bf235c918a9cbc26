/*
 * Defines the picture and variable watch sets that the header declares.
 */
#include "core/WatchSets.h"

std::set<int32_t> gPictureWatchSet;
std::set<int32_t> gValueWatchSet;
