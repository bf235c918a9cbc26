#include "platform/net/HttpLibrary.h"

namespace {

const HttpLibrary* LoadHttpLibrary() {
  static OptionalLibrary files;
  static HttpLibrary functions;
  if (!files.Open({GAME_SONAME_CURL})) return nullptr;
  bool found = true;
  HTTP_LIBRARY_FUNCTIONS(OPTIONAL_LIBRARY_FIND)
  if (!found || functions.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
  return &functions;
}

}  // namespace

const HttpLibrary* OpenHttpLibrary() {
  static const HttpLibrary* const library = LoadHttpLibrary();
  return library;
}
