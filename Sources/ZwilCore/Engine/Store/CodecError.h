#pragma once
// The error of reading or writing a stored record: a required key missing, a value of the wrong
// type, text that is not JSON or not UTF-8. Callers skip the file that gave it.

#include <stdexcept>

namespace zwil {

class CodecError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zwil
