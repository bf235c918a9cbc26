// make_fixture DESCRIPTION OUTPUT_FOLDER
// Writes a game folder from a short readable description. Each line is a
// directive; '#' starts a comment.
//   text PATH = TEXT      a text file (the rest of the line, "\n" for a line break)
//   database BASE TYPE DATA ITEM = VALUE
//                         one cell of Data/BasicData/BASE.dat and .project
//                         (VALUE a number, or a text in double quotes)
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/fixture/DatabaseWriter.h"
#include "tools/fixture/FixtureFolder.h"

namespace {

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_fixture DESCRIPTION OUTPUT_FOLDER\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "make_fixture: cannot read %s\n", argv[1]);
    return 2;
  }
  const std::string folder = argv[2];
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string directive;
    words >> directive;
    if (directive == "text") {
      std::string path, eq;
      words >> path >> eq;
      std::string rest;
      std::getline(words, rest);
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      if (eq != "=" || !fixture::WriteFixtureText(folder, path, Unescape(rest))) return 1;
    } else if (directive == "database") {
      std::string rest, error;
      std::getline(words, rest);
      if (!fixture::ApplyDatabaseDirective(folder, rest, error)) {
        std::fprintf(stderr, "make_fixture: %s:%d: %s\n", argv[1], lineNumber, error.c_str());
        return 1;
      }
    } else {
      std::fprintf(stderr, "make_fixture: %s:%d: unknown directive '%s'\n", argv[1], lineNumber, directive.c_str());
      return 1;
    }
  }
  return 0;
}
