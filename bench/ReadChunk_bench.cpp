// SHA-256 throughput of whole files read with read() in chunks of different sizes, over files in
// the page cache: how much the chunk size matters. One thread; bytes per second.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <openssl/evp.h>

namespace {

constexpr size_t kFiles = 16;
constexpr size_t kFileBytes = 8 << 20;

// The first call writes the files and later calls return the same list, so every chunk size reads
// the same data.
const std::vector<std::string>& files() {
  static const std::vector<std::string> paths = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "zwil-readchunk-XXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    // The exit handler captures nothing, as atexit takes a plain function pointer, so it reaches
    // the path through this static. Constructed before the handler is registered, the string is
    // still alive when the handler runs.
    static const std::string folder = dir;
    std::atexit([] { std::filesystem::remove_all(folder); });
    std::vector<std::string> out;
    std::string data(kFileBytes, '\0');
    uint32_t x = 1;
    // Unsigned arithmetic wraps modulo 2^32, and the top byte is kept because the low bits repeat
    // with short periods. The first x is 1015568748, giving byte 60.
    for (char& c : data) c = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
    for (size_t i = 0; i < kFiles; ++i) {
      out.push_back(dir + "/f" + std::to_string(i));
      FILE* f = std::fopen(out.back().c_str(), "wb");
      std::fwrite(data.data(), 1, data.size(), f);
      std::fclose(f);
    }
    return out;
  }();
  return paths;
}

void BM_Sha256ByChunk(benchmark::State& state) {
  const auto chunk = static_cast<size_t>(state.range(0));
  auto buffer = std::make_unique_for_overwrite<unsigned char[]>(chunk);
  // Fetched once, so the timed loop doesn't repeat the algorithm lookup; the context is reused
  // too, reset by each EVP_DigestInit_ex.
  EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  int64_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& path : files()) {
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      EVP_DigestInit_ex(ctx, md, nullptr);
      ssize_t got;
      // An 8 MiB file takes 128 full reads at 64 KiB but 8 at 1 MiB, plus the one returning 0.
      while ((got = ::read(fd, buffer.get(), chunk)) > 0) {
        EVP_DigestUpdate(ctx, buffer.get(), static_cast<size_t>(got));
        bytes += got;
      }
      unsigned char digest[EVP_MAX_MD_SIZE];
      unsigned length = 0;
      EVP_DigestFinal_ex(ctx, digest, &length);
      benchmark::DoNotOptimize(digest);
      ::close(fd);
    }
  }
  state.SetBytesProcessed(bytes);
  EVP_MD_CTX_free(ctx);
  EVP_MD_free(md);
}

// Runs five sizes: 64, 128, 256 and 512 KiB, then 1 MiB.
BENCHMARK(BM_Sha256ByChunk)->RangeMultiplier(2)->Range(64 << 10, 1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
