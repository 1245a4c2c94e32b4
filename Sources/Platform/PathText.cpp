/*
 * Cuts and joins paths purely by their slashes, so "." and ".." are ordinary names and links are
 * not followed.
 */
#include "Platform/PathText.h"

namespace platform {

std::string parentFolder(std::string_view path) {
  const std::size_t end = path.find_last_not_of('/');
  if (end == std::string_view::npos) return "/";
  const std::size_t slash = path.rfind('/', end);
  if (slash == std::string_view::npos) return ".";
  // Skips a whole run of slashes: in "/a//b/" the name starts after index 3 and the parent ends at
  // index 1, giving "/a".
  const std::size_t parentEnd = path.find_last_not_of('/', slash);
  return parentEnd == std::string_view::npos ? "/" : std::string(path.substr(0, parentEnd + 1));
}

std::string lastName(std::string_view path) {
  const std::size_t end = path.find_last_not_of('/');
  if (end == std::string_view::npos) return path.empty() ? "" : "/";
  const std::size_t slash = path.rfind('/', end);
  const std::size_t begin = slash == std::string_view::npos ? 0 : slash + 1;
  return std::string(path.substr(begin, end + 1 - begin));
}

bool isInside(std::string_view path, std::string_view folder) {
  if (folder.empty() || path.size() <= folder.size() || !path.starts_with(folder)) return false;
  // The slash check keeps "/ab" out of "/a".
  return folder.ends_with('/') || path[folder.size()] == '/';
}

std::string joinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  // An empty folder also gets a slash, so the result is then absolute: "/name".
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

}  // namespace platform
