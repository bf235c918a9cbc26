#pragma once
// The process's resident memory as the kernel counts it, for the benchmarks
// that give the most a step holds at once.
#include <cstdint>
#include <fstream>
#include <string>

// A field of /proc/self/status given in kilobytes ("VmRSS:", "VmHWM:"), in
// bytes; 0 when it cannot be read.
inline int64_t ProcessStatusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string name;
  int64_t kilobytes = 0;
  while (status >> name) {
    if (name == field && status >> kilobytes) return kilobytes * 1024;
  }
  return 0;
}

// The high-water mark starts again from the pages resident now.
inline void RestartResidentPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
