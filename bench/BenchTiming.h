#pragma once
// Timing for the bench programs on a shared machine: wall seconds of one call, and the load
// average printed beside every figure.

#include <chrono>
#include <fstream>
#include <string>

inline std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

template <typename F>
double secondsOf(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
