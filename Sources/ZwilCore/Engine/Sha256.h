#pragma once
// SHA-256, fed in pieces: the one home of the digest for the finder's content digests and the
// photo identifier. A state is a plain value: copy it to go on from the bytes it has taken in.
// Thread-compatible: a state belongs to one thread at a time; separate states share nothing.

#include <array>
#include <cstddef>
#include <string_view>

namespace zwil {

class Sha256 {
 public:
  using Digest = std::array<unsigned char, 32>;

  // A state that has taken in no bytes.
  Sha256();

  void update(const void* bytes, std::size_t size);
  // The digest of every byte taken in. The state is spent: assign a fresh one to start again.
  Digest finish();

  // The digest of `bytes` in one call.
  static Digest of(std::string_view bytes);

 private:
  // OpenSSL's SHA256_CTX, held by value without its header: Sha256.cpp checks that it fits.
  static constexpr std::size_t kStateBytes = 112;
  alignas(8) unsigned char state_[kStateBytes];
};

}  // namespace zwil
