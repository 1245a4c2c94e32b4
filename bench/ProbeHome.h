#pragma once
// A home of its own for a probe of the application, made under /tmp: the options, the data
// folder and the caches it writes stay out of the user's.

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::filesystem::path probeHome(const std::string& name) {
  std::string pattern = "/tmp/" + name + "-XXXXXX";
  const std::filesystem::path home = mkdtemp(pattern.data());
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
  setenv("ZWILBRUMO_HOME", (home / "data").c_str(), 1);
  return home;
}
