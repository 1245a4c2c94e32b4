// Writes a generated photo library for bench/photo_library.cpp: COUNT JPEG pictures (default
// 5000) in dated folders, most of them 2 MP, one in twelve 12 MP and one in fifty 24 MP, plus a
// few PNG and WebP; every tenth picture has a copy, as a photo imported twice. Each picture is a
// coloured fractal surface, rolled and lightened differently per photo. Files already there are
// kept.
//
// usage: make_photo_library DIR [COUNT] [THREADS] [SHRINK]
//
// SHRINK divides every side (default 1): small pictures make a large library quickly, for
// measures where the number of photos counts and not their pixels.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <vips/vips.h>

namespace fs = std::filesystem;

namespace {

struct Size {
  int width;
  int height;
};

// Three fractal surfaces as the red, green and blue of one base picture, 0 to 255.
VipsImage* makeBase(Size s, int seed) {
  VipsImage* bands[3] = {};
  for (int c = 0; c < 3; ++c) {
    VipsImage* surface = nullptr;
    VipsImage* scaled = nullptr;
    if (vips_fractsurf(&surface, s.width / 4, s.height / 4, 2.4 + 0.1 * c + 0.01 * seed, nullptr) != 0 ||
        vips_linear1(surface, &scaled, 60.0, 128.0, "uchar", TRUE, nullptr) != 0) {
      std::fprintf(stderr, "base: %s\n", vips_error_buffer());
      std::exit(1);
    }
    VipsImage* big = nullptr;
    vips_resize(scaled, &big, 4.0, nullptr);
    bands[c] = big;
    g_object_unref(surface);
    g_object_unref(scaled);
  }
  VipsImage* joined = nullptr;
  vips_bandjoin(bands, &joined, 3, nullptr);
  for (VipsImage* b : bands) g_object_unref(b);
  VipsImage* srgb = nullptr;
  vips_copy(joined, &srgb, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
  g_object_unref(joined);
  VipsImage* memory = vips_image_copy_memory(srgb);
  g_object_unref(srgb);
  return memory;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_photo_library DIR [COUNT] [THREADS] [SHRINK]\n");
    return 2;
  }
  const fs::path out = argv[1];
  const int count = argc > 2 ? std::atoi(argv[2]) : 5000;
  const unsigned threads = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 4;
  const int shrink = argc > 4 ? std::max(1, std::atoi(argv[4])) : 1;
  if (vips_init(argv[0]) != 0) return 1;
  vips_concurrency_set(1);

  const Size sizes[] = {{1632 / shrink, 1224 / shrink},
                        {4000 / shrink, 3000 / shrink},
                        {6000 / shrink, 4000 / shrink}};  // 2, 12 and 24 MP unshrunk
  std::vector<VipsImage*> bases;
  for (int k = 0; k < 3; ++k) bases.push_back(makeBase(sizes[k], k + 1));

  std::atomic<int> next{0};
  std::atomic<int> written{0};
  auto work = [&] {
    for (;;) {
      const int i = next.fetch_add(1);
      if (i >= count) break;
      const int kind = i % 50 == 7 ? 2 : i % 12 == 3 ? 1 : 0;
      const char* extension = i % 97 == 5 ? ".png" : i % 89 == 4 ? ".webp" : ".jpg";
      const fs::path folder = out / ("2024-" + std::to_string(1 + i % 12)) / ("day-" + std::to_string(1 + i % 28));
      const fs::path file = folder / ("IMG_" + std::to_string(10000 + i) + extension);
      if (fs::exists(file)) continue;
      fs::create_directories(folder);
      VipsImage* base = bases[static_cast<size_t>(kind)];
      VipsImage* rolled = nullptr;
      VipsImage* lit = nullptr;
      vips_wrap(base, &rolled, "x", (i * 331) % base->Xsize, "y", (i * 217) % base->Ysize, nullptr);
      vips_linear1(rolled, &lit, 1.0, static_cast<double>(i % 40) - 20.0, "uchar", TRUE, nullptr);
      const std::string tmp = file.string() + ".tmp" + extension;
      const int rc = std::string(extension) == ".jpg"
                         ? vips_jpegsave(lit, tmp.c_str(), "Q", 85, nullptr)
                         : vips_image_write_to_file(lit, tmp.c_str(), nullptr);
      g_object_unref(lit);
      g_object_unref(rolled);
      if (rc != 0) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), vips_error_buffer());
        continue;
      }
      fs::rename(tmp, file);
      if (i % 10 == 9) fs::copy_file(file, folder / ("IMG_" + std::to_string(10000 + i) + " copy" + extension));
      ++written;
    }
    vips_thread_shutdown();
  };
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  std::printf("%d pictures written\n", written.load());
  return 0;
}
