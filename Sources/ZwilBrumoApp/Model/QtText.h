#pragma once
// Our UTF-8 texts as Qt strings. Thread-safe.

#include <string_view>

#include <QString>

namespace zwil {

inline QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace zwil
