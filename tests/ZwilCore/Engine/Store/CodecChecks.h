#pragma once
// For the codec tables that edit an encoded record and ask whether it still reads.

#include <functional>
#include <string>

namespace testing_support {

// True when `decode` returns, false when it throws zwil::CodecError; other exceptions pass.
bool decodes(const std::function<void()>& decode);

// True when some object of `text` names a key twice: the one case where the direct readers and
// the document decoders may differ.
bool hasRepeatedKey(const std::string& text);

}  // namespace testing_support
