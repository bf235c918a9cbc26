/*
 * Keeps the links the event system installs and answers with defaults when one is absent: no
 * runner, an idle main interpreter and no restart.
 */
#include "map/MapEventLinks.h"

namespace {

// Empty until InstallMapEventLinks copies a whole set in.
MapEventLinks gLinks;

}  // namespace

void InstallMapEventLinks(const MapEventLinks& links) { gLinks = links; }

std::unique_ptr<MapEventRunner> MakeMapEventRunner() {
  return gLinks.makeEventRunner != nullptr ? gLinks.makeEventRunner() : nullptr;
}

std::unique_ptr<MapCommonEventRunner> MakeMapCommonEventRunner(int32_t commonEventIndex) {
  return gLinks.makeCommonEventRunner != nullptr ? gLinks.makeCommonEventRunner(commonEventIndex) : nullptr;
}

bool IsMainInterpreterIdle() { return gLinks.mainInterpreterIdle == nullptr || gLinks.mainInterpreterIdle(); }

void RestartInterpreters() {
  if (gLinks.restartInterpreters != nullptr) gLinks.restartInterpreters();
}
