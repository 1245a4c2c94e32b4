// The folder walk on a generated tree.
//   walk_bench --make-tree DIR FILES   writes a tree of FILES small files (100 per folder)
//   walk_bench --walk DIR [READERS]    walks DIR once and prints the number of files listed;
//                                      READERS pins the folder readers (0: the walk alone)
//   walk_bench [benchmark flags]       Google Benchmark over a 20000-file tree in $TMPDIR
// bench/walk_vs_find.sh times --walk against find(1) on the same tree.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "Platform/HeapTuning.h"
#include "Platform/MountTable.h"
#include "ZwilCore/Engine/Walk/Scanner.h"
#include "ZwilCore/Engine/Walk/Walk.h"

namespace fs = std::filesystem;

namespace {

// Folders of 100 files, ten folders per parent folder, so the tree is both broad and deep.
void makeTree(const fs::path& dir, long files) {
  long made = 0;
  for (long folder = 0; made < files; ++folder) {
    fs::path path = dir;
    for (long f = folder; f > 0; f /= 10) path /= "d" + std::to_string(f % 10);
    path /= "leaf";
    fs::create_directories(path);
    for (int i = 0; i < 100 && made < files; ++i, ++made) {
      std::string name = (path / ("file-" + std::to_string(made) + ".jpg")).string();
      int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0) {
        std::perror(name.c_str());
        std::exit(1);
      }
      std::string content = std::to_string(made);
      if (write(fd, content.data(), content.size()) < 0) std::exit(1);
      close(fd);
    }
  }
}

fs::path benchTree() {
  static fs::path dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    fs::path d = fs::path(tmp && *tmp ? tmp : "/tmp") / "zwil-walk-bench-20000";
    if (!fs::exists(d / ".complete")) {
      fs::remove_all(d);
      makeTree(d, 20000);
      std::fclose(std::fopen((d / ".complete").c_str(), "w"));
    }
    return d;
  }();
  return dir;
}

void BM_Walk(benchmark::State& state) {
  const std::string root = benchTree().string();
  std::size_t files = 0;
  for (auto _ : state) {
    zwil::WalkResult r = zwil::Scanner::walk({root}, {});
    files = r.files.size();
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * files));
}
BENCHMARK(BM_Walk)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  platform::keepLargeFreedBlocks();  // as the tool's main does
  if (argc == 4 && std::strcmp(argv[1], "--make-tree") == 0) {
    makeTree(argv[2], std::atol(argv[3]));
    return 0;
  }
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--walk") == 0) {
    const unsigned readers =
        argc == 4 ? static_cast<unsigned>(std::atol(argv[3])) : zwil::defaultWalkReaders();
    zwil::WalkResult r = zwil::walkWithMounts({argv[2]}, {}, {},
                                              platform::MountTable::current(), readers);
    std::printf("%zu\n", r.files.size());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
