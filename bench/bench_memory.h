#pragma once
// Resident memory of the benchmark's own process, read from /proc: what a
// step costs is its peak after the peak was reset, beside the resident
// memory before it.
#include <cstdlib>
#include <fstream>
#include <string>

// The value of a /proc/self/status line ("VmRSS", "VmHWM"), in KiB; -1
// when the line is missing.
inline long status_kib(const char* key)
{
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string wanted = std::string(key) + ":";
  while (std::getline(status, line))
    if (line.rfind(wanted, 0) == 0)
      return std::atol(line.c_str() + wanted.size());
  return -1;
}

// Starts the peak resident memory (VmHWM) again from the present one.
inline void reset_peak()
{
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}
