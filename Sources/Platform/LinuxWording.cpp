#include "Platform/LinuxWording.h"

#include <array>

namespace platform::LinuxWording {

namespace {
constexpr std::array kAll{kPhotosLimited, kPhotosDenied};
}

std::span<const Replacement> all() { return kAll; }

std::string_view forLinux(std::string_view text) {
  for (const Replacement& r : kAll)
    if (r.macText == text) return r.linuxText;
  return text;
}

}  // namespace platform::LinuxWording
