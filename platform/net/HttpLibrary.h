#pragma once
// libcurl as the HTTP transfer calls it: with its TLS and name-lookup
// libraries it maps some thirty others, so it is opened when a game first
// starts a download.
#include <curl/curl.h>

#include "platform/system/OptionalLibrary.h"

// Every libcurl function the transfer calls, by name.
// clang-format off
#define HTTP_LIBRARY_FUNCTIONS(F)                                                                      \
  F(curl_global_init) F(curl_easy_init) F(curl_easy_cleanup) F(curl_easy_setopt) F(curl_easy_perform)  \
  F(curl_easy_getinfo) F(curl_easy_strerror) F(curl_slist_append) F(curl_slist_free_all)
// clang-format on

struct HttpLibrary {
  OPTIONAL_LIBRARY_TABLE(HTTP_LIBRARY_FUNCTIONS)
};

// The functions, opened (and the library set up) on the first call, which
// is made on the main thread; null, then and on every later call, when the
// library cannot be opened.
const HttpLibrary* OpenHttpLibrary();
