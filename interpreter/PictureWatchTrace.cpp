/*
 * Writes one PictureWatch debug line per watched picture number in first..last, adding a
 * translated delay marker to the translated word when delay is positive.
 */
#include "interpreter/PictureWatchTrace.h"

#include <string>

#include "catalogue/MessageCatalogue.h"
#include "core/DebugWindow.h"
#include "core/Globals.h"
#include "core/WatchSets.h"
#include "presentation/Game_Picture.h"

void AppendPictureWatchTrace(int32_t first, int32_t last, const char16_t* word, int32_t delay) {
  if (gDebugWindowOpen < 1 || gPictureWatchSet.empty()) return;
  std::string shown = MessageCatalogue::Translate(word);
  if (delay > 0) {
    shown += '(';
    shown += MessageCatalogue::Translate(u"D");
    shown += std::to_string(delay);
    shown += ')';
  }
  // lower_bound starts at the first watched number not below first; the set's order ends the walk
  // past last.
  for (auto it = gPictureWatchSet.lower_bound(first); it != gPictureWatchSet.end() && *it <= last; ++it) {
    AppendDebugTextLine(PictureWatchLine(*it, shown));
  }
}
