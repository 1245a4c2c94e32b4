/*
 * Gives image thumbnails and header sizes through a function table from a loaded module. Both
 * reads go through enter(), which gets the table from module() and notes it in the calling
 * thread's tShare, so that threadEnd runs when that thread ends. The load is tried once per
 * process; if it fails, the table stays null and each read returns nothing.
 */
#include "ZwilCore/Engine/Similar/ImageReader.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "Platform/LoadableModule.h"
#include "ZwilImage/ImageModule.h"

namespace zwil::ImageReader {
namespace {

using Module = platform::LoadedModule<ZwilImageApi>;

Module load() {
  // Never closed: threads release their libvips share through it until the process ends.
  Module m = platform::loadModule<ZwilImageApi>("libzwilimage.so", kZwilImageEntry,
                                                kZwilImageVersion, "the image module");
  if (!m.api) return m;
  char error[512] = {};
  // A failed start gives a null api with the reason kept, the same shape as a failed load, so
  // callers test api alone.
  if (m.api->start(error, sizeof error) != 0)
    return {nullptr, std::string("libvips does not start: ") + error};
  return m;
}

std::once_flag gOnce;
Module gModule;
// unavailableReason() reads gModule without passing through call_once; the release store after the
// assignment, paired with its acquire load, keeps it from seeing a half-written module.
std::atomic<bool> gTried{false};

const Module& module() {
  std::call_once(gOnce, [] {
    gModule = load();
    gTried.store(true, std::memory_order_release);
  });
  return gModule;
}

// libvips keeps buffers per thread; they are handed back when a thread that used it ends.
struct ThreadShare {
  const ZwilImageApi* api = nullptr;
  ~ThreadShare() {
    if (api) api->threadEnd();
  }
};
thread_local ThreadShare tShare;

const ZwilImageApi* enter() {
  const ZwilImageApi* api = module().api;
  if (api) tShare.api = api;
  return api;
}

struct PictureRelease {
  const ZwilImageApi* api;
  void operator()(ZwilImagePicture* p) const { api->freePicture(p); }
};

}  // namespace

std::optional<Bitmap> thumbnail(const std::string& path, int maxSide) {
  if (maxSide < 1) return std::nullopt;
  const ZwilImageApi* api = enter();
  if (!api) return std::nullopt;
  ZwilImagePicture picture{};
  if (api->thumbnail(path.c_str(), maxSide, &picture) != 0) return std::nullopt;
  // The picture itself is on the stack; the owner only runs freePicture on it, also when the copy
  // below throws.
  const std::unique_ptr<ZwilImagePicture, PictureRelease> owned(&picture, PictureRelease{api});
  Bitmap bm{picture.width, picture.height, picture.hasAlpha != 0, {}};
  bm.rgba.assign(picture.rgba, picture.rgba + picture.size);
  return bm;
}

std::optional<PixelSize> pixelSize(const std::string& path) {
  const ZwilImageApi* api = enter();
  if (!api) return std::nullopt;
  PixelSize size;
  if (api->pixelSize(path.c_str(), &size.width, &size.height) != 0) return std::nullopt;
  return size;
}

bool ready() { return module().api != nullptr; }

std::string unavailableReason() {
  return gTried.load(std::memory_order_acquire) ? gModule.reason : std::string();
}

}  // namespace zwil::ImageReader
