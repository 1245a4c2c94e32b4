/*
 * Adds up what a group would free, picks the sync provider to warn about and turns group kinds
 * into words and back.
 */
#include "ZwilCore/Engine/DupGroup.h"

#include <limits>

namespace zwil {

int64_t addBytes(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // Only operands of one sign can overflow, so the sign of b tells which limit was passed.
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t DupGroup::reclaimBytes() const {
  int64_t total = 0;
  for (const auto& e : others) total = addBytes(total, e.size);
  return total;
}

std::optional<std::string> DupGroup::cloudWarning() const {
  if (keeper.cloudSync) return keeper.cloudSync;
  for (const auto& e : others)
    if (e.cloudSync) return e.cloudSync;
  return std::nullopt;
}

std::string_view rawValue(DupGroup::Kind kind) {
  return kind == DupGroup::Kind::similar ? "similar" : "exact";
}

std::optional<DupGroup::Kind> groupKindFromRaw(std::string_view raw) {
  if (raw == "exact") return DupGroup::Kind::exact;
  if (raw == "similar") return DupGroup::Kind::similar;
  // Unknown words give nothing.
  return std::nullopt;
}

}  // namespace zwil
