#include "CodecChecks.h"

#include "ZwilCore/Engine/Store/StoreCodec.h"

namespace testing_support {

bool decodes(const std::function<void()>& decode) {
  try {
    decode();
  } catch (const zwil::CodecError&) {
    return false;
  }
  return true;
}

}  // namespace testing_support
