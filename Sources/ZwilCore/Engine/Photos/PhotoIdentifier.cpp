/*
 * Packs a fixed label and three file facts into bytes, hashes them and prints 16 digest bytes as a
 * UUID, so equal facts give equal text.
 */
#include "ZwilCore/Engine/Photos/PhotoIdentifier.h"

#include <cmath>
#include <cstring>

#include "ZwilCore/Engine/Sha256.h"

namespace zwil {

namespace {

// Lowest byte first on any machine: 0x0102 gives 02 01, then six zeros.
void put(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

}  // namespace

std::string photoIdentifier(int64_t device, uint64_t inode, Date born) {
  std::string facts = "zwilbrumo photo";
  facts += '\0';
  put(facts, static_cast<uint64_t>(device));
  put(facts, inode);
  const double ms = millisOf(born);
  // A non-finite date counts as 0, since casting it to an integer is undefined.
  put(facts, static_cast<uint64_t>(std::isfinite(ms) ? static_cast<int64_t>(ms) : 0));

  Sha256::Digest digest = Sha256::of(facts);
  digest[6] = static_cast<unsigned char>((digest[6] & 0x0f) | 0x80);  // version 8
  digest[8] = static_cast<unsigned char>((digest[8] & 0x3f) | 0x80);  // RFC variant

  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(36);
  for (int i = 0; i < 16; ++i) {
    // Hyphens before these bytes give 8-4-4-4-12 digits, 36 characters in all.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[digest[static_cast<size_t>(i)] >> 4];
    out += kHex[digest[static_cast<size_t>(i)] & 0x0f];
  }
  return out;
}

}  // namespace zwil
