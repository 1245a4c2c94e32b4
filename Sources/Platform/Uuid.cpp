/*
 * Builds a random UUID from sixteen bytes, taken from the kernel or, if that fails, from
 * std::random_device, then sets the fixed bits and writes upper-case hex.
 */
#include "Platform/Uuid.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <random>

namespace platform {

namespace {

void fillRandom(std::array<uint8_t, 16>& bytes) {
  size_t got = 0;
  while (got < bytes.size()) {
    // May be interrupted or return fewer bytes than asked, so each round requests only the rest.
    ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    got += static_cast<size_t>(n);
  }
  if (got == bytes.size()) return;
  // getrandom is missing only on very old kernels.
  std::random_device device;
  for (auto& b : bytes) b = static_cast<uint8_t>(device());
}

}  // namespace

std::string uuidString() {
  std::array<uint8_t, 16> b{};
  fillRandom(b);
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(36);
  for (size_t i = 0; i < b.size(); ++i) {
    // Hyphens before these bytes give groups of 8-4-4-4-12 digits, 36 characters in all.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[b[i] >> 4];
    out += kHex[b[i] & 0x0F];
  }
  return out;
}

}  // namespace platform
