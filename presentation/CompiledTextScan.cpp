// Finding the escapes of a text. Escapes are matched only at character
// starts; code sequences already compiled are stepped over whole.
#include <array>

#include "presentation/CompiledText.h"
#include "presentation/TextCodes.h"

namespace {

// One table row: the kind reported when the text right after a backslash begins with spelling.
struct EscapeSpelling {
  std::string_view spelling;  // what follows the backslash
  TextEscapeKind kind;
};

// No spelling is the beginning of another, so the order does not matter.
constexpr std::array ESCAPE_SPELLINGS{
    EscapeSpelling{"v[", TextEscapeKind::Variable},
    EscapeSpelling{"v1[", TextEscapeKind::SpareVariable1},
    EscapeSpelling{"v2[", TextEscapeKind::SpareVariable2},
    EscapeSpelling{"v3[", TextEscapeKind::SpareVariable3},
    EscapeSpelling{"v4[", TextEscapeKind::SpareVariable4},
    EscapeSpelling{"v5[", TextEscapeKind::SpareVariable5},
    EscapeSpelling{"v6[", TextEscapeKind::SpareVariable6},
    EscapeSpelling{"v7[", TextEscapeKind::SpareVariable7},
    EscapeSpelling{"v8[", TextEscapeKind::SpareVariable8},
    EscapeSpelling{"v9[", TextEscapeKind::SpareVariable9},
    EscapeSpelling{"s[", TextEscapeKind::String},
    EscapeSpelling{"self[", TextEscapeKind::Self},
    EscapeSpelling{"cself[", TextEscapeKind::CommonSelf},
    EscapeSpelling{"sys[", TextEscapeKind::SystemValue},
    EscapeSpelling{"sysS[", TextEscapeKind::SystemString},
    EscapeSpelling{"udb[", TextEscapeKind::UserDatabase},
    EscapeSpelling{"cdb[", TextEscapeKind::VariableDatabase},
    EscapeSpelling{"sdb[", TextEscapeKind::SystemDatabase},
    EscapeSpelling{"pic[", TextEscapeKind::Picture},
    EscapeSpelling{"c[", TextEscapeKind::Color},
    EscapeSpelling{"f[", TextEscapeKind::FontSize},
    EscapeSpelling{"m[", TextEscapeKind::LineHeight},
    EscapeSpelling{"-[", TextEscapeKind::LetterSpacing},
    EscapeSpelling{"sp[", TextEscapeKind::Speed},
    EscapeSpelling{"font[", TextEscapeKind::Font},
    EscapeSpelling{"space[", TextEscapeKind::LineSpacing},
    EscapeSpelling{"i[", TextEscapeKind::Icon},
    EscapeSpelling{"mx[", TextEscapeKind::MoveX},
    EscapeSpelling{"my[", TextEscapeKind::MoveY},
    EscapeSpelling{"ax[", TextEscapeKind::AbsX},
    EscapeSpelling{"ay[", TextEscapeKind::AbsY},
    EscapeSpelling{"iS[", TextEscapeKind::IconS},
    EscapeSpelling{"cE[", TextEscapeKind::EdgeColor},
    EscapeSpelling{"wE[", TextEscapeKind::EdgeWidth},
    EscapeSpelling{"cS[", TextEscapeKind::ShadowColor},
    EscapeSpelling{"isize[", TextEscapeKind::IconScale},
    EscapeSpelling{"bx[", TextEscapeKind::LineStartX},
    EscapeSpelling{"f+[", TextEscapeKind::FontSizeAdd},
    EscapeSpelling{"E", TextEscapeKind::EdgeOn},
    EscapeSpelling{"N", TextEscapeKind::EdgeOff},
    EscapeSpelling{"r[", TextEscapeKind::Ruby},
    EscapeSpelling{"<", TextEscapeKind::InstantEnd},
    EscapeSpelling{">", TextEscapeKind::InstantBegin},
    EscapeSpelling{".", TextEscapeKind::Wait},
    EscapeSpelling{"!", TextEscapeKind::WaitKey},
    EscapeSpelling{"^", TextEscapeKind::AutoClose},
    EscapeSpelling{"img[", TextEscapeKind::Image},
    EscapeSpelling{"imgS[", TextEscapeKind::ImageS},
    EscapeSpelling{"A+", TextEscapeKind::AntialiasOn},
    EscapeSpelling{"A-", TextEscapeKind::AntialiasOff},
    EscapeSpelling{"sh+", TextEscapeKind::ShadowOn},
    EscapeSpelling{"sh-", TextEscapeKind::ShadowOff},
};

// The range follows declaration order in TextEscapeKind, so any kind declared between Variable and
// SystemDatabase is counted as a substitution too.
bool IsSubstitution(TextEscapeKind kind) {
  return kind >= TextEscapeKind::Variable && kind <= TextEscapeKind::SystemDatabase;
}

// A backslash before one of these that completes no escape stays a plain
// backslash; before any other character it becomes the backslash code.
bool StartsSomeEscape(char c) { return std::string_view("-Aabcfimprsuvw").find(c) != std::string_view::npos; }

// Bytes taken by the UTF-8 character at position: its lead byte and the
// continuation bytes that really follow it.
size_t CharacterSize(std::string_view text, size_t position) {
  const auto lead = static_cast<uint8_t>(text[position]);
  // Continuation bytes expected after the lead: 1 for 0xC0-0xDF, 2 for 0xE0-0xEF, 3 for 0xF0-0xF7,
  // and 0 for ASCII, a stray continuation byte or 0xF8 and above.
  size_t expected = 0;
  if (lead >= 0xC0 && lead < 0xE0) {
    expected = 1;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    expected = 2;
  } else if (lead >= 0xF0 && lead < 0xF8) {
    expected = 3;
  }
  size_t size = 1;
  // Only continuation bytes that are really there are taken. For example, 0xE3 followed by one
  // continuation byte and then a backslash gives size 2, so the backslash is still scanned. The
  // result is always at least 1, so the scan always moves forward.
  while (size <= expected && position + size < text.size() &&
         (static_cast<uint8_t>(text[position + size]) & 0xC0) == 0x80) {
    ++size;
  }
  return size;
}

// Returns the first row whose spelling prefixes rest, or null when none does. An empty rest, as
// after a trailing backslash, matches nothing.
const EscapeSpelling* MatchEscape(std::string_view rest) {
  for (const EscapeSpelling& escape : ESCAPE_SPELLINGS) {
    if (rest.starts_with(escape.spelling)) return &escape;
  }
  return nullptr;
}

}  // namespace

// Positions only grow, so the escapes come out in ascending order. Each position is the byte
// offset of the escape's first character, cast to int32_t.
std::vector<TextEscape> ScanTextCodes(std::string_view text, bool substitutionsOnly) {
  std::vector<TextEscape> found;
  size_t position = 0;
  while (position < text.size()) {
    const char c = text[position];
    const auto here = static_cast<int32_t>(position);
    if (c == TEXT_CODE_LEAD) {
      const size_t sequence = TextCodeSequenceSize(text, position);
      // A lead byte without a whole sequence advances by one byte only, so the bytes after it are
      // scanned as text.
      position += sequence > 0 ? sequence : 1;
    } else if (c == '\r') {
      if (!substitutionsOnly) found.push_back({TextEscapeKind::Delete, here});
      ++position;
    } else if (c == '<' && position + 2 < text.size() && text[position + 2] == '>' &&
               (text[position + 1] == 'L' || text[position + 1] == 'C' || text[position + 1] == 'R')) {
      if (!substitutionsOnly) {
        const char side = text[position + 1];
        const TextEscapeKind kind = side == 'L'   ? TextEscapeKind::AlignLeft
                                    : side == 'C' ? TextEscapeKind::AlignCenter
                                                  : TextEscapeKind::AlignRight;
        found.push_back({kind, here});
      }
      // The three bytes of "<L>", "<C>" or "<R>" are consumed even with substitutionsOnly, when
      // nothing is listed. For example, "<C>" at offset 4 gives AlignCenter at 4, and the scan
      // goes on at 7.
      position += 3;
    } else if (c == '\\') {
      // At the end of the text next is '\0', which matches no spelling and is not in the
      // StartsSomeEscape set. A trailing backslash is therefore listed as LoneBackslash.
      const char next = position + 1 < text.size() ? text[position + 1] : '\0';
      if (next == '\\') {
        if (!substitutionsOnly) found.push_back({TextEscapeKind::Backslash, here});
        // Both backslashes are consumed, so the second cannot start an escape. In "\\\\v[1]" only
        // Backslash is listed, not Variable.
        position += 2;
        continue;
      }
      // With substitutionsOnly a display escape is still matched, but only substitutions are
      // listed.
      if (const EscapeSpelling* escape = MatchEscape(text.substr(position + 1))) {
        if (!substitutionsOnly || IsSubstitution(escape->kind)) found.push_back({escape->kind, here});
      } else if (!StartsSomeEscape(next) && !substitutionsOnly) {
        found.push_back({TextEscapeKind::LoneBackslash, here});
      }
      // Escapes nested inside this one's brackets are found by going on
      // right after the backslash.
      ++position;
    } else {
      // Any other byte advances by a whole UTF-8 character, so continuation bytes are never tested
      // as escape starts.
      position += CharacterSize(text, position);
    }
  }
  return found;
}
