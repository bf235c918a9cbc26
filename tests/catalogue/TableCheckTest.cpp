/*
 * Checks the message table against itself and against the program's sources. KeysUsedInSources
 * scans the source folders for u"..." literals passed to Translate or TranslateWide and decodes
 * them with ReadWideLiteral; the first test requires each such key to be a table row. The other
 * tests require rows that are unique and non-empty, UTF-8 copies equal to their UTF-16 texts,
 * exactly 381 rows, and English texts whose printf conversions, as Conversions lists them, match
 * the key's in order.
 */
#include "catalogue/MessageCatalogue.h"
#include "core/text/TextConvert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The view is copied into a string first because WideToUtf8 takes a pointer to a null-terminated
// text, which a string_view need not be.
std::string Utf8(std::u16string_view text) { return WideToUtf8(std::u16string(text).c_str()); }

// The printf conversions of a text in order, "%%" left out; the space flag is
// left out too, since it changes nothing for the caller's arguments.
std::vector<std::string> Conversions(const std::string& text) {
  std::vector<std::string> found;
  // The body moves i past each "%%" or conversion, so the next find starts after it; for example
  // "%5d(%s)" gives "%5d" and then "%s".
  for (size_t i = text.find('%'); i != std::string::npos; i = text.find('%', i)) {
    size_t end = i + 1;
    if (end < text.size() && text[end] == '%') {
      i = end + 1;
      continue;
    }
    // Flags, width and precision are skipped as one run, and the character after them is taken as
    // the conversion letter without being checked.
    while (end < text.size() && std::string_view("-+ #0123456789.").find(text[end]) != std::string_view::npos) {
      ++end;
    }
    // The I64 prefix stays in the conversion, so "%I64d" and "%d" count as different.
    if (text.compare(end, 3, "I64") == 0) {
      end += 3;
    }
    std::string conversion = text.substr(i, end + 1 - i);
    // For example "% 5d" becomes "%5d", so a key and its English may differ in the space flag
    // alone.
    std::erase(conversion, ' ');
    found.push_back(conversion);
    i = end + 1;
  }
  return found;
}

// A wide literal in C++ source starting at the opening quote, adjacent
// literals joined; false for an escape that the table never uses.
bool ReadWideLiteral(const std::string& source, size_t quote, std::string& text) {
  // quote is the position of the opening '"'; each pass of the for loop starts after a quote and
  // stops at the next unescaped one.
  text.clear();
  size_t i = quote;
  while (true) {
    for (++i; i < source.size() && source[i] != '"'; ++i) {
      if (source[i] != '\\') {
        text += source[i];
        continue;
      }
      switch (source[++i]) {
        case 'r': text += '\r'; break;
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case '\\': text += '\\'; break;
        case '"': text += '"'; break;
        case '\'': text += '\''; break;
        case '?': text += '?'; break;
        default: return false;
      }
    }
    // Only whitespace may stand between a closing quote and the next u" for the two literals to be
    // joined.
    size_t next = source.find_first_not_of(" \t\r\n", i + 1);
    if (next == std::string::npos || source.compare(next, 2, "u\"") != 0) {
      return true;
    }
    // next points at the u, so next + 1 is the new opening quote, and the for loop's ++i steps
    // into its text.
    i = next + 1;
  }
}

struct KeyUse {
  std::string file;
  std::string key;
};

// Every key passed as a literal to the two lookups in the program's sources.
std::vector<KeyUse> KeysUsedInSources() {
  const fs::path root = GAME_SOURCE_DIR;
  std::vector<KeyUse> uses;
  for (const char* folder :
       {"catalogue", "core", "data", "interpreter", "map", "platform", "presentation", "save", "tools"}) {
    if (!fs::is_directory(root / folder)) {
      continue;
    }
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string extension = entry.path().extension().string();
      // Only regular .cpp and .h files are read; source folders that do not exist are skipped
      // above.
      if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
        continue;
      }
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string source((std::istreambuf_iterator<char>(in)), {});
      for (const char* call : {"Translate(", "TranslateWide("}) {
        // Every textual occurrence is looked at, comments included; one whose argument does not
        // start with u", such as a variable or a narrow literal, is skipped just below.
        for (size_t at = source.find(call); at != std::string::npos; at = source.find(call, at + 1)) {
          const size_t literal = source.find_first_not_of(" \t\r\n", at + std::string(call).size());
          if (literal == std::string::npos || source.compare(literal, 2, "u\"") != 0) {
            continue;
          }
          std::string key;
          // literal + 1 is the quote that follows the u prefix.
          if (!ReadWideLiteral(source, literal + 1, key)) {
            ADD_FAILURE() << entry.path() << ": a key with an escape the table does not use";
            continue;
          }
          uses.push_back({entry.path().lexically_relative(root).string(), key});
        }
      }
    }
  }
  return uses;
}

TEST(MessageTable, EveryKeyUsedInTheSourcesIsInTheTable) {
  std::set<std::string> keys;
  for (const MessageRow& row : MessageCatalogue::Rows()) {
    keys.insert(Utf8(row.key));
  }
  const std::vector<KeyUse> uses = KeysUsedInSources();
  // An empty list would mean the scan found no keys, and the loop below would then pass without
  // checking anything.
  EXPECT_FALSE(uses.empty());
  for (const KeyUse& use : uses) {
    EXPECT_TRUE(keys.count(use.key)) << use.file << ": \"" << use.key << "\" is not in the message table";
  }
}

TEST(MessageTable, RowsAreUniqueAndComplete) {
  std::set<std::u16string_view> keys;
  for (const MessageRow& row : MessageCatalogue::Rows()) {
    EXPECT_TRUE(keys.insert(row.key).second) << Utf8(row.key);
    EXPECT_FALSE(row.key.empty());
    EXPECT_FALSE(row.english.empty()) << Utf8(row.key);
    EXPECT_EQ(row.keyUtf8, Utf8(row.key));
    EXPECT_EQ(row.englishUtf8, Utf8(row.english));
  }
  // The row count is fixed here, so adding or removing a row also means changing this number.
  EXPECT_EQ(keys.size(), 381u);
}

TEST(MessageTable, EnglishTextsTakeTheArgumentsOfTheirKeys) {
  // Texts whose English stops before the key's last arguments: printf
  // leaves extra arguments unused.
  const std::set<std::string> shortened = {"■ファイル %s (分割 %d,%d)が見つかりません\n"};
  for (const MessageRow& row : MessageCatalogue::Rows()) {
    const std::string key(row.keyUtf8);
    const std::string english(row.englishUtf8);
    std::vector<std::string> keyConversions = Conversions(key);
    const std::vector<std::string> englishConversions = Conversions(english);
    // For a shortened row only the key's first conversions, as many as the English has, are
    // compared, and the check on the final line feed is not made.
    if (shortened.count(key)) {
      EXPECT_LE(englishConversions.size(), keyConversions.size()) << key;
      keyConversions.resize(englishConversions.size());
    } else {
      // Every other row must agree with its key on whether it ends in a line feed.
      EXPECT_EQ(key.ends_with("\n"), english.ends_with("\n")) << key;
    }
    EXPECT_EQ(englishConversions, keyConversions) << key << " -> " << english;
  }
}

}  // namespace
