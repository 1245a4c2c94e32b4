#include "ZwilCore/Engine/Sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

using zwil::Sha256;

namespace {

std::string hex(const Sha256::Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : digest) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0f];
  }
  return out;
}

// The digest of `bytes` fed in pieces of `piece` bytes.
std::string inPieces(const std::string& bytes, std::size_t piece) {
  Sha256 state;
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    state.update(bytes.data() + at, std::min(piece, bytes.size() - at));
  return hex(state.finish());
}

const std::string kTwoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
constexpr const char* kTwoBlocksDigest =
    "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1";

}  // namespace

// The published answers, whole and fed in pieces that cut the 64-byte blocks anywhere.
TEST(Sha256, KnownAnswers) {
  const struct Case {
    const char* name;
    std::string bytes;
    const char* digest;
  } cases[] = {
      {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"two blocks of padding", kTwoBlocks, kTwoBlocksDigest},
      {"one million a", std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hex(Sha256::of(c.bytes)), c.digest) << c.name;
    for (std::size_t piece : {1, 3, 55, 56, 63, 64, 65, 1000})
      EXPECT_EQ(inPieces(c.bytes, piece), c.digest) << c.name << " in pieces of " << piece;
  }
}

// A copy goes on from the bytes taken in so far, apart from the state it was copied from.
TEST(Sha256, ACopyGoesOnFromWhereItWasTaken) {
  Sha256 head;
  head.update(kTwoBlocks.data(), 20);
  Sha256 copy = head;
  copy.update(kTwoBlocks.data() + 20, kTwoBlocks.size() - 20);
  head.update("c", 1);
  EXPECT_EQ(hex(copy.finish()), kTwoBlocksDigest);
  Sha256 abc;
  abc.update(kTwoBlocks.data(), 20);
  abc.update("c", 1);
  EXPECT_EQ(head.finish(), abc.finish());

  Sha256 fresh;
  fresh.update("abc", 3);
  fresh = Sha256();
  EXPECT_EQ(hex(fresh.finish()),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}
