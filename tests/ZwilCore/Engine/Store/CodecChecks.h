#pragma once
// For the codec tables that edit an encoded record and ask whether it still reads.

#include <functional>

namespace testing_support {

// True when `decode` returns, false when it throws zwil::CodecError; other exceptions pass.
bool decodes(const std::function<void()>& decode);

}  // namespace testing_support
