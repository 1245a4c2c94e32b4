#pragma once
// The engine's own failures. The message is exactly what users and agents are shown.

#include <stdexcept>
#include <string>

namespace zwil {

class ZwilError : public std::runtime_error {
 public:
  explicit ZwilError(const std::string& message) : std::runtime_error(message) {}
  std::string message() const { return what(); }
  bool operator==(const ZwilError& other) const { return message() == other.message(); }
};

}  // namespace zwil
