#include "interpreter/PictureWatchTrace.h"

#include <string>

#include "catalogue/MessageCatalogue.h"
#include "core/Globals.h"
#include "core/WatchSets.h"
#include "core/text/CharsetTable.h"
#include "core/text/TextConvert.h"
#include "presentation/Game_Picture.h"

void AppendPictureWatchTrace(int32_t first, int32_t last, const char16_t* word, int32_t delay) {
  if (gDebugWindowOpen < 1 || gPictureWatchSet.empty()) return;
  std::string shown = MessageCatalogue::Translate(word);
  if (delay > 0) shown += "(" + std::string(MessageCatalogue::Translate(u"D")) + std::to_string(delay) + ")";
  for (auto it = gPictureWatchSet.lower_bound(first); it != gPictureWatchSet.end() && *it <= last; ++it) {
    gDebugText += Utf8ToCodePage(gLocaleNames[gDataCharset], PictureWatchLine(*it, shown).c_str());
    gDebugText += "\r\n";
    gDebugTextChanged = 1;
  }
}
