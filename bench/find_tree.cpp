// Runs one identical-file find over the given folders and prints the groups as the peers do:
// one path a line, keeper first, a blank line after each group. For the peer comparison only.
//
// usage: find_tree [--hidden] [--projects] FOLDER...

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ZwilCore/Engine/Find/DuplicateFinder.h"
#include "ZwilCore/Engine/ZwilError.h"

int main(int argc, char** argv) {
  zwil::FindOptions options;
  std::vector<std::string> roots;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--hidden") == 0)
      options.scan.includeHidden = true;
    else if (std::strcmp(argv[i], "--projects") == 0)
      options.scan.includeProjects = true;
    else
      roots.emplace_back(argv[i]);
  }
  if (roots.empty()) {
    std::fprintf(stderr, "usage: find_tree [--hidden] [--projects] FOLDER...\n");
    return 2;
  }
  try {
    const auto start = std::chrono::steady_clock::now();
    const zwil::ScanResult result = zwil::DuplicateFinder::find(roots, options);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string out;
    for (const zwil::DupGroup& g : result.groups) {
      out += g.keeper.path + "\n";
      for (const zwil::FileEntry& e : g.others) out += e.path + "\n";
      out += "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fprintf(stderr, "%lld files listed, %zu groups, %lld bytes reclaimable, %.3f s\n",
                 static_cast<long long>(result.stats.files), result.groups.size(),
                 static_cast<long long>(result.reclaimBytes()), seconds);
  } catch (const zwil::ZwilError& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  return 0;
}
