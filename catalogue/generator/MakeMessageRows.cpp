// Turns the message table (messages.tsv) into a C++ source of constant rows.
// Each line after the header is a key and its English text separated by one
// tab. Both are written with the escapes \r, \n, \\ and \" only, which mean
// the same in a C++ literal, so they are copied into literals as they stand
// (but for "?", written "\?" so that no two of them read as a trigraph).

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

bool IsWellEscaped(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"' || text[i] == '\r' || text[i] == '\t') {
      return false;
    }
    if (text[i] == '\\') {
      if (i + 1 >= text.size()) {
        return false;
      }
      const char next = text[i + 1];
      if (next != 'r' && next != 'n' && next != '\\' && next != '"') {
        return false;
      }
      ++i;
    }
  }
  return true;
}

std::string Literal(const std::string& text) {
  std::string literal;
  for (char c : text) {
    if (c == '?') {
      literal += '\\';
    }
    literal += c;
  }
  return literal;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_message_rows messages.tsv output.cpp\n";
    return 1;
  }
  std::ifstream input(argv[1], std::ios::binary);
  if (!input) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  std::string line;
  std::getline(input, line);  // header
  std::vector<std::pair<std::string, std::string>> rows;
  std::set<std::string> keys;
  for (int lineNumber = 2; std::getline(input, line); ++lineNumber) {
    if (line.empty()) {
      continue;
    }
    const size_t tab = line.find('\t');
    const std::string key = line.substr(0, tab);
    const std::string english = tab == std::string::npos ? "" : line.substr(tab + 1);
    if (tab == std::string::npos || !IsWellEscaped(key) || !IsWellEscaped(english)) {
      std::cerr << argv[1] << ":" << lineNumber << ": not a key, a tab and an English text\n";
      return 1;
    }
    if (!keys.insert(key).second) {
      std::cerr << argv[1] << ":" << lineNumber << ": key listed twice\n";
      return 1;
    }
    rows.emplace_back(key, english);
  }
  std::ofstream output(argv[2], std::ios::binary);
  output << "// Generated from messages.tsv by make_message_rows; edit the table, not this file.\n"
            "#include \"catalogue/MessageRows.h\"\n\n"
            "constinit const MessageRow MESSAGE_ROWS[] = {\n";
  for (const auto& [key, english] : rows) {
    const std::string keyLiteral = Literal(key);
    const std::string englishLiteral = Literal(english);
    output << "    {u\"" << keyLiteral << "\", u\"" << englishLiteral << "\", \"" << keyLiteral << "\", \""
           << englishLiteral << "\"},\n";
  }
  output << "};\n\nconst size_t MESSAGE_ROW_COUNT = " << rows.size() << ";\n";
  return output ? 0 : 1;
}
