/*
 * Each report translates its fixed texts through the message catalogue, fills numbers and paths
 * with FormatText and passes three texts to ReportErrorAt, with the location taken from
 * ErrorLocation for the command that runs now.
 */
#include "presentation/PictureReports.h"

#include <cstdint>

#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "core/text/FormatText.h"

using MessageCatalogue::Translate;

std::string PictureLocation() { return ErrorLocation(); }

// The name only decides whether anything is reported; the text shows the path alone.
void ReportPictureFileMissing(const std::string& name, const std::string& path) {
  if (name.empty() || name == "<<ERROR>>") return;
  ReportErrorAt(Translate(u"【ピクチャ表示】ファイル読み込みエラー"),
                FormatText(Translate(u"%s が見つかりません"), path.c_str()), PictureLocation());
}

void ReportPictureFileUnreadable(const std::string& path) {
  ReportErrorAt(
      Translate(u"【ピクチャ表示】ファイル読み込みエラー"),
      FormatText(Translate(u"%s を読み込みましたが画像データにできませんでした。メモリ不足の疑いがあります。"),
                 path.c_str()),
      PictureLocation());
}

// Here the filled message stands first and the location second, with an empty third text, unlike
// the reports that give a separate title.
void ReportPictureDivisionTooLarge(int32_t divisionX, int32_t divisionY, int32_t width, int32_t height) {
  ReportErrorAt(FormatText(Translate(u"分割数が画像サイズより大きすぎます！ 横%d分割 縦%d分割  サイズX=%d Y=%d"),
                           divisionX, divisionY, width, height),
                PictureLocation(), "");
}

// count fills the text's Max field, and the second text warns that a delay can move the command
// from the location shown.
void ReportPicturePatternTooLarge(int32_t number, int32_t pattern, int32_t count) {
  ReportErrorAt(FormatText(Translate(u"ｴﾗｰ【ピクチャ】パターン番号が大きすぎます！ >ID%d パターン%d(Max%d)"), number,
                           pattern, count),
                Translate(u"※ディレイが設定されていた場合は、↓の位置とは異なります"), PictureLocation());
}

void ReportPictureDivisionBelowOne(int32_t number, int32_t divisionX, int32_t divisionY) {
  ReportErrorAt(FormatText(Translate(u"[ﾃｽﾄ時専用ｴﾗｰ] ﾋﾟｸﾁｬ %d が分割数(ｻｲｽﾞ)0以下です！ > 横%d 縦%d"), number,
                           divisionX, divisionY),
                Translate(u"ディレイを使用していた場合は↓と位置が変わることがあります"), PictureLocation());
}

void ReportPictureDivisionLimit(int32_t number, int32_t divisionX, int32_t divisionY) {
  ReportErrorAt(FormatText(Translate(u"【エラー】ﾋﾟｸﾁｬ %d の分割数が10000個以上です！ > 横%d 縦%d"), number, divisionX,
                           divisionY),
                Translate(u"このピクチャは表示されません。分割数は1万個以内にしてください！"), PictureLocation());
}

// The fixed message takes the first place and the location the second, with an empty third text.
void ReportPictureSpriteLimit() {
  ReportErrorAt(
      Translate(
          u"総スプライト数が32000を超えました！　これ以上は正常に表示されません。表示中のピクチャや、ピクチャの分割数を減らしてください"),
      PictureLocation(), "");
}

// The source is passed as the second text as it stands, so the shape word that was refused appears
// unchanged.
void ReportPictureTriangleSuffix(const std::string& source) {
  ReportErrorAt(Translate(u"[ピクチャ表示] <TRI-?\?\?>で入力可能な?\?\?は DOWN,LEFT,RIGHT,UP のみです"), source,
                PictureLocation());
}

void ReportPictureUnknownShape() {
  ReportErrorAt(
      std::string(Translate(u"[ピクチャ表示]対応する図形モードがありません　＞　")) + "FileName",
      Translate(
          u"選択例一覧=>[<SQUARE><LINE><TRI-?\?>(?\?=UP/DOWN/LEFT/RIGHT) <CIRCLE><GRADX-999-000><GRADY-911-119>]"),
      PictureLocation());
}
