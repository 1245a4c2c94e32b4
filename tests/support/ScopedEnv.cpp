/*
 * Changes one environment variable and later restores it from an owned copy; the name pointer must
 * outlive the object.
 */
#include "support/ScopedEnv.h"

#include <cstdlib>

namespace testing_support {

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  if (const char* old = std::getenv(name)) saved_ = old;
  if (value) setenv(name, value, 1);
  else unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (saved_) setenv(name_, saved_->c_str(), 1);
  else unsetenv(name_);
}

}  // namespace testing_support
