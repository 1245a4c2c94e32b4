#include "ZwilCore/Engine/Sha256.h"

// OpenSSL's block functions, not EVP: they run the same assembly (SHA extensions where the CPU
// has them) without loading OpenSSL's providers, which keeps about 1.8 MB less resident, and
// without a provider dispatch at every file's start and end. OpenSSL 3 marks them deprecated but
// keeps them. The way back to EVP, should they go: hold an EVP_MD_CTX* in place of the buffer
// (EVP_MD_CTX_new, then EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr)), copy it with
// EVP_MD_CTX_copy_ex, feed it with EVP_DigestUpdate, end it with EVP_DigestFinal_ex and free it
// with EVP_MD_CTX_free; `of` becomes EVP_Digest(..., EVP_sha256(), nullptr).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <new>

namespace zwil {
namespace {

static_assert(Sha256::Digest().size() == SHA256_DIGEST_LENGTH);

}  // namespace

// SHA256_CTX is a struct of plain integers: it lives in the buffer and is copied with it. The
// block functions cannot fail on a state that SHA256_Init made, so their results go unread.
Sha256::Sha256() {
  static_assert(sizeof(SHA256_CTX) <= kStateBytes && alignof(SHA256_CTX) <= alignof(Sha256));
  SHA256_Init(new (state_) SHA256_CTX);
}

void Sha256::update(const void* bytes, std::size_t size) {
  SHA256_Update(std::launder(reinterpret_cast<SHA256_CTX*>(state_)), bytes, size);
}

Sha256::Digest Sha256::finish() {
  Digest out;
  SHA256_Final(out.data(), std::launder(reinterpret_cast<SHA256_CTX*>(state_)));
  return out;
}

Sha256::Digest Sha256::of(std::string_view bytes) {
  Sha256 state;
  state.update(bytes.data(), bytes.size());
  return state.finish();
}

}  // namespace zwil
