// The Windows faces that games name most, by the scripts they serve. Each
// stands for a family of the Debian font packages, best first; the fixed-pitch
// Windows faces map to fixed-pitch families and the proportional ones to
// proportional families, so that layouts keep their widths.
#include "platform/font/FaceNames.h"

#include <array>

#include "platform/font/Utf8Reader.h"

namespace platform_font {
namespace {

// The fixed-pitch Japanese faces list only fixed-pitch candidates, keeping the same character
// widths.
constexpr const char* JAPANESE_GOTHIC[] = {"IPAGothic", "Noto Sans Mono CJK JP", "VL Gothic"};
// IPAGothic comes last as a fallback when no proportional family is installed.
constexpr const char* JAPANESE_PGOTHIC[] = {"IPAPGothic", "Noto Sans CJK JP", "VL PGothic", "IPAGothic"};
constexpr const char* JAPANESE_MINCHO[] = {"IPAMincho", "Noto Serif CJK JP"};
constexpr const char* JAPANESE_PMINCHO[] = {"IPAPMincho", "Noto Serif CJK JP", "IPAMincho"};
constexpr const char* KOREAN_SANS[] = {"Noto Sans CJK KR", "NanumGothic", "UnDotum"};
constexpr const char* KOREAN_SERIF[] = {"Noto Serif CJK KR", "NanumMyeongjo", "UnBatang"};
constexpr const char* CHINESE_TRADITIONAL_SANS[] = {"Noto Sans CJK TC", "WenQuanYi Zen Hei"};
constexpr const char* CHINESE_TRADITIONAL_SERIF[] = {"AR PL UMing TW", "Noto Serif CJK TC"};
constexpr const char* CHINESE_SIMPLIFIED_SANS[] = {"Noto Sans CJK SC", "WenQuanYi Zen Hei"};
constexpr const char* CHINESE_SIMPLIFIED_SERIF[] = {"AR PL UMing CN", "Noto Serif CJK SC"};
constexpr const char* CHINESE_SIMPLIFIED_KAI[] = {"AR PL UKai CN", "Noto Serif CJK SC"};
// The Latin groups split sans, serif and mono, so Courier New keeps fixed widths.
constexpr const char* LATIN_SANS[] = {"Liberation Sans", "Arimo", "DejaVu Sans"};
constexpr const char* LATIN_SERIF[] = {"Liberation Serif", "Tinos", "DejaVu Serif"};
constexpr const char* LATIN_MONO[] = {"Liberation Mono", "Cousine", "DejaVu Sans Mono"};
// Shared by the system and interface faces.
constexpr const char* LATIN_UI[] = {"DejaVu Sans", "Noto Sans", "Liberation Sans"};

// One Windows name and the candidates that stand in for it. Several rows may share one candidate
// list.
struct Row {
  const char* windowsName;
  FaceSubstitute substitute;
};

// Both the Latin and native spellings of a face have rows. Keys are compared after
// NormaliseFaceName, so full-width or differently spaced spellings also match. The first row whose
// key matches wins.
constexpr Row ROWS[] = {
    {"MS Gothic", {JAPANESE_GOTHIC, "ja"}},
    {"ＭＳ ゴシック", {JAPANESE_GOTHIC, "ja"}},
    {"MS PGothic", {JAPANESE_PGOTHIC, "ja"}},
    {"ＭＳ Ｐゴシック", {JAPANESE_PGOTHIC, "ja"}},
    {"MS UI Gothic", {JAPANESE_PGOTHIC, "ja"}},
    {"Meiryo", {JAPANESE_PGOTHIC, "ja"}},
    {"メイリオ", {JAPANESE_PGOTHIC, "ja"}},
    {"Meiryo UI", {JAPANESE_PGOTHIC, "ja"}},
    {"Yu Gothic", {JAPANESE_PGOTHIC, "ja"}},
    {"Yu Gothic UI", {JAPANESE_PGOTHIC, "ja"}},
    {"游ゴシック", {JAPANESE_PGOTHIC, "ja"}},
    {"MS Mincho", {JAPANESE_MINCHO, "ja"}},
    {"ＭＳ 明朝", {JAPANESE_MINCHO, "ja"}},
    {"MS PMincho", {JAPANESE_PMINCHO, "ja"}},
    {"ＭＳ Ｐ明朝", {JAPANESE_PMINCHO, "ja"}},
    {"Yu Mincho", {JAPANESE_PMINCHO, "ja"}},
    {"游明朝", {JAPANESE_PMINCHO, "ja"}},
    {"Malgun Gothic", {KOREAN_SANS, "ko"}},
    {"맑은 고딕", {KOREAN_SANS, "ko"}},
    {"Gulim", {KOREAN_SANS, "ko"}},
    {"굴림", {KOREAN_SANS, "ko"}},
    {"GulimChe", {KOREAN_SANS, "ko"}},
    {"Dotum", {KOREAN_SANS, "ko"}},
    {"돋움", {KOREAN_SANS, "ko"}},
    {"DotumChe", {KOREAN_SANS, "ko"}},
    {"Batang", {KOREAN_SERIF, "ko"}},
    {"바탕", {KOREAN_SERIF, "ko"}},
    {"BatangChe", {KOREAN_SERIF, "ko"}},
    {"Gungsuh", {KOREAN_SERIF, "ko"}},
    {"궁서", {KOREAN_SERIF, "ko"}},
    {"Microsoft JhengHei", {CHINESE_TRADITIONAL_SANS, "zh-tw"}},
    {"Microsoft JhengHei UI", {CHINESE_TRADITIONAL_SANS, "zh-tw"}},
    {"微軟正黑體", {CHINESE_TRADITIONAL_SANS, "zh-tw"}},
    {"PMingLiU", {CHINESE_TRADITIONAL_SERIF, "zh-tw"}},
    {"MingLiU", {CHINESE_TRADITIONAL_SERIF, "zh-tw"}},
    {"新細明體", {CHINESE_TRADITIONAL_SERIF, "zh-tw"}},
    {"細明體", {CHINESE_TRADITIONAL_SERIF, "zh-tw"}},
    {"Microsoft YaHei", {CHINESE_SIMPLIFIED_SANS, "zh-cn"}},
    {"Microsoft YaHei UI", {CHINESE_SIMPLIFIED_SANS, "zh-cn"}},
    {"微软雅黑", {CHINESE_SIMPLIFIED_SANS, "zh-cn"}},
    {"SimHei", {CHINESE_SIMPLIFIED_SANS, "zh-cn"}},
    {"黑体", {CHINESE_SIMPLIFIED_SANS, "zh-cn"}},
    {"SimSun", {CHINESE_SIMPLIFIED_SERIF, "zh-cn"}},
    {"宋体", {CHINESE_SIMPLIFIED_SERIF, "zh-cn"}},
    {"SimSun-ExtB", {CHINESE_SIMPLIFIED_SERIF, "zh-cn"}},
    {"中易宋体", {CHINESE_SIMPLIFIED_SERIF, "zh-cn"}},
    {"NSimSun", {CHINESE_SIMPLIFIED_SERIF, "zh-cn"}},
    {"新宋体", {CHINESE_SIMPLIFIED_SERIF, "zh-cn"}},
    {"KaiTi", {CHINESE_SIMPLIFIED_KAI, "zh-cn"}},
    {"楷体", {CHINESE_SIMPLIFIED_KAI, "zh-cn"}},
    {"Arial", {LATIN_SANS, "en"}},
    {"Microsoft Sans Serif", {LATIN_SANS, "en"}},
    {"MS Sans Serif", {LATIN_SANS, "en"}},
    {"Times New Roman", {LATIN_SERIF, "en"}},
    {"MS Serif", {LATIN_SERIF, "en"}},
    {"Courier New", {LATIN_MONO, "en"}},
    {"Segoe UI", {LATIN_UI, "en"}},
    {"System", {LATIN_UI, "en"}},
    {"Tahoma", {LATIN_UI, "en"}},
    {"Verdana", {LATIN_UI, "en"}},
};

// Standard UTF-8 encoding by code-point range. Example: U+3042 is below 0x10000 and becomes three
// bytes.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::string NormaliseFaceName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  while (!name.empty()) {
    const Utf8Char read = ReadUtf8Char(name);
    name.remove_prefix(read.length);
    char32_t code = read.code;
    // This mapping runs before the blank and case checks, so full-width letters are lower-cased
    // and full-width punctuation is kept.
    if (code >= 0xFF01 && code <= 0xFF5E) code = code - 0xFF01 + 0x21;  // full-width forms
    // Blanks are dropped entirely, so "MS Gothic" and "MSGothic" give the same key.
    if (code == ' ' || code == '\t' || code == 0x3000) continue;
    if (code >= 'A' && code <= 'Z') code = code - 'A' + 'a';
    AppendUtf8(out, code);
  }
  return out;
}

const FaceSubstitute* FindFaceSubstitute(std::string_view name) {
  // Normalised once: the table is read on every font made.
  static const auto keys = [] {
    std::array<std::string, std::size(ROWS)> normalised;
    for (size_t i = 0; i < std::size(ROWS); ++i) normalised[i] = NormaliseFaceName(ROWS[i].windowsName);
    return normalised;
  }();
  const std::string key = NormaliseFaceName(name);
  // A linear scan over the table. The pointer returned refers to static data and stays valid for
  // the program's life.
  for (size_t i = 0; i < std::size(ROWS); ++i) {
    if (keys[i] == key) return &ROWS[i].substitute;
  }
  return nullptr;
}

}  // namespace platform_font
