// The end of a run on a damaged file. Kept in a file of its own so that the
// fuzz targets can link their own ending in its place.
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

}  // namespace

void AbandonDamagedFile(const std::string& fileName) {
  std::string newName = fileName + ".broken";
  for (int attempt = 0; attempt < SCRAMBLE_RENAME_TRIES && !PlatformRenameFile(fileName, newName); ++attempt) {
    newName += 'x';
  }
  const char* format = MessageCatalogue::Translate(
      u"ファイル %s が改竄されたか、破損している可能性があります。\nファイル名を変更しました。");
  ReportErrorAt(FormatText(format, fileName.c_str()), "", "");
  EndRun(1);
}
