/*
 * Passes realpath a null buffer so that it allocates the result, which is copied into a string and
 * then freed.
 */
#include "Platform/ResolvedPath.h"

#include <cstdlib>
#include <memory>

namespace platform {

std::optional<std::string> resolvedPath(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                             &std::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

}  // namespace platform
