#include "interpreter/PictureWatchTrace.h"

#include "catalogue/MessageCatalogue.h"
#include "core/Globals.h"
#include "core/WatchSets.h"
#include "core/text/CharsetTable.h"
#include "core/text/FormatText.h"
#include "core/text/TextConvert.h"

using MessageCatalogue::Translate;

void TracePictureWatch(int32_t first, int32_t last, const std::string& word) {
  if (gDebugWindowOpen < 1 || gPictureWatchSet.empty()) return;
  for (auto number = gPictureWatchSet.lower_bound(first); number != gPictureWatchSet.end() && *number <= last;
       ++number) {
    std::string line = FormatText(Translate(u"# PictureWatch=> %d <%s>"), *number, word.c_str());
    line += "\r\n     -->[";
    if (gRunningMapEventId != -1) line += FormatText("MapEv%d/", gRunningMapEventId);
    if (gRunningCommonEventId != -1) line += FormatText(Translate(u"ｺﾓﾝ%d/"), gRunningCommonEventId);
    line += FormatText(Translate(u"%d行]"), gRunningLine);
    gDebugText += Utf8ToCodePage(gLocaleNames[gDataCharset], line.c_str());
    gDebugText += "\r\n";
    gDebugTextChanged = 1;
  }
}
