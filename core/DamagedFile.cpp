// The end of a run on a damaged file. Kept in a file of its own so that the
// fuzz targets can link their own ending in its place.
#include <cstdio>

#include "catalogue/MessageCatalogue.h"
#include "core/EndRun.h"
#include "core/ErrorReport.h"
#include "core/Scramble.h"
#include "core/text/FormatText.h"
#include "platform/PlatformFile.h"

namespace {

// Names tried for a damaged file before giving up on renaming it (a file
// read from an archive, a vanished file or a read-only folder never renames).
constexpr int SCRAMBLE_RENAME_TRIES = 32;

// The report is silent at start-up and at a reset point; whoever started the
// game from a terminal still learns why it ended. Standard error is none of
// the game's files.
void TellStandardError(const std::string& fileName, const std::string& newName, bool renamed) {
  if (renamed) {
    std::fprintf(stderr, "Game: %s is damaged or was altered; renamed to %s. The game ends.\n", fileName.c_str(),
                 newName.c_str());
  } else {
    std::fprintf(stderr, "Game: %s is damaged or was altered and could not be renamed. The game ends.\n",
                 fileName.c_str());
  }
}

}  // namespace

void AbandonDamagedFile(const std::string& fileName) {
  std::string newName = fileName + ".broken";
  bool renamed = false;
  for (int attempt = 0; attempt < SCRAMBLE_RENAME_TRIES; ++attempt) {
    renamed = PlatformRenameFile(fileName, newName);
    if (renamed) break;
    newName += 'x';
  }
  if (ErrorReportsAreSilent()) TellStandardError(fileName, newName, renamed);
  const char* format = MessageCatalogue::Translate(
      u"ファイル %s が改竄されたか、破損している可能性があります。\nファイル名を変更しました。");
  ReportErrorAt(FormatText(format, fileName.c_str()), "", "");
  EndRun(1);
}
