#pragma once
// Tests restore what they change. A RestoreGlobals made at the start of a test
// (or as a fixture's member) copies the globals it names and puts the copies
// back when it goes, also when a failed ASSERT ends the test early:
//
//   const RestoreGlobals restore(gTestPlay, gMessageLanguage);
//
// RestoreInstalled does the same for a setting reached through a pair of
// functions, such as an installed hook table:
//
//   const RestoreInstalled<SystemValueLinks> links(SystemValueLinksInstalled(), InstallSystemValueLinks);
#include <functional>
#include <tuple>
#include <utility>

#include "platform/PlatformTest.h"

template <typename... T>
class RestoreGlobals {
 public:
  explicit RestoreGlobals(T&... globals) : globals_(globals...), saved_(globals...) {}
  ~RestoreGlobals() { globals_ = saved_; }
  RestoreGlobals(const RestoreGlobals&) = delete;
  RestoreGlobals& operator=(const RestoreGlobals&) = delete;

 private:
  std::tuple<T&...> globals_;
  std::tuple<T...> saved_;
};

template <typename Value>
class RestoreInstalled {
 public:
  RestoreInstalled(Value saved, std::function<void(const Value&)> install)
      : saved_(std::move(saved)), install_(std::move(install)) {}
  ~RestoreInstalled() { install_(saved_); }
  RestoreInstalled(const RestoreInstalled&) = delete;
  RestoreInstalled& operator=(const RestoreInstalled&) = delete;

 private:
  Value saved_;
  std::function<void(const Value&)> install_;
};

// The platform's test settings; putting them back also restarts the virtual
// clock and the flip count.
class RestoreTestSettings : public RestoreInstalled<PlatformTestSettings> {
 public:
  RestoreTestSettings() : RestoreInstalled(PlatformGetTestSettings(), PlatformSetTestSettings) {}
};
