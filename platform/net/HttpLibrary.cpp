/*
 * Opens libcurl on first use and runs its global setup, keeping the outcome in a function-local
 * static, so a failed open is never retried.
 */
#include "platform/net/HttpLibrary.h"

namespace {

const HttpLibrary* LoadHttpLibrary() {
  const HttpLibrary* functions = LoadOptionalLibrary<HttpLibrary>({GAME_SONAME_CURL});
  return functions != nullptr && functions->curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK ? functions : nullptr;
}

}  // namespace

const HttpLibrary* OpenHttpLibrary() {
  static const HttpLibrary* const library = LoadHttpLibrary();
  return library;
}
