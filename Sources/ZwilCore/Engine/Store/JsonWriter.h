#pragma once
// Compact JSON text written straight into one string (internal to the store codec), the same
// bytes nlohmann's dump gives for the same document when the caller writes keys in sorted order.
// Strings that are not UTF-8 throw CodecError. Not thread-safe; one per text.

#include <charconv>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ZwilCore/Engine/Date.h"

namespace zwil::codec {

class JsonWriter {
 public:
  // About how much text `out` gathers before it goes to `sink`.
  static constexpr std::size_t kDrainBytes = std::size_t{256} << 10;

  std::string out;
  // When set, `out` is handed here and emptied whenever it holds kDrainBytes at the start of a
  // value, so a large text is never whole in memory; finish() hands the rest.
  std::function<void(std::string_view)> sink;

  void raw(std::string_view s) {
    drainIfFull();
    out.append(s);
  }
  void string(std::string_view s);
  template <typename Int>
  void integer(Int v) {
    char buf[24];
    auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    out.append(buf, end);
  }
  // As encodeDate: whole milliseconds as an integer, else the shortest double that reads back.
  void date(Date d);
  void boolean(bool b) { out.append(b ? "true" : "false"); }
  // `"k":`, after a comma unless `first`.
  void key(std::string_view k, bool first = false);
  void strings(const std::vector<std::string>& list);
  // `[...]` of `items`, each written by `write(*this, item)`.
  template <typename Items, typename Write>
  void array(const Items& items, Write write) {
    raw("[");
    bool first = true;
    for (const auto& item : items) {
      if (!first) raw(",");
      first = false;
      write(*this, item);
    }
    raw("]");
  }
  // Hands what is left in `out` to `sink`, if set.
  void finish();

 private:
  void drainIfFull() {
    if (sink && out.size() >= kDrainBytes) finish();
  }
};

}  // namespace zwil::codec
