#pragma once
// For the codec tables that edit an encoded record and ask whether it still reads.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace testing_support {

// One row of such a table: an edit of the encoded record, and whether the record still reads.
struct RecordEdit {
  const char* name;
  void (*edit)(nlohmann::json&);
  bool decodes;
};

// True when `decode` returns, false when it throws zwil::CodecError; other exceptions pass.
bool decodes(const std::function<void()>& decode);

// True when some object of `text` names a key twice: the one case where the direct readers and
// the document decoders may differ.
bool hasRepeatedKey(const std::string& text);

// A stored number is read by its value, not its spelling: each spelling with the integer it
// names, absent where no integer key may accept it.
struct NumberSpelling {
  const char* spelling;
  std::optional<int64_t> value;
  // The value a key of that sign reads: an unsigned key refuses a negative one however spelled.
  std::optional<int64_t> readAs(bool unsignedKey) const {
    return unsignedKey && value && *value < 0 ? std::nullopt : value;
  }
};
const std::vector<NumberSpelling>& integerSpellings();

}  // namespace testing_support
