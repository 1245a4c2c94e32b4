/*
 * Turns the kernel's mount list into lookups by path and by device number. Parsing splits each
 * line, decodes its escapes and classifies the mount, then sorts the device keys once at the end,
 * because the device queries are binary searches. A table that could not be read is simply empty:
 * the device queries then answer false, and the mount point of a path is found by comparing device
 * numbers up the tree instead.
 */
#include "Platform/MountTable.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <iterator>

#include "Platform/Descriptor.h"
#include "Platform/FileIO.h"

namespace platform {

namespace {

constexpr std::string_view kNetworkTypes[] = {"nfs",  "nfs4", "cifs",      "smb3",  "smbfs",
                                              "afs",  "ceph", "9p",        "glusterfs",
                                              "lustre"};
constexpr std::string_view kNetworkFuse[] = {"sshfs", "rclone", "s3fs", "davfs2", "gvfsd-fuse"};

bool contains(const auto& table, std::string_view name) {
  return std::find(std::begin(table), std::end(table), name) != std::end(table);
}

// Major in the high half, so two devices never share a key: 8:1 gives 0x800000001. Building the
// lists and searching them must both go through here.
uint64_t key(uint32_t major, uint32_t minor) { return (uint64_t{major} << 32) | minor; }

// Fields are separated by single spaces; the kernel writes a space, tab, line feed or backslash
// inside them as three octal digits (\040), so an escape is a backslash and a byte value of at
// most \377; anything else is taken as written.
std::string unescape(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      std::string_view digits = field.substr(i + 1, 3);
      // The first digit stops at 3 so that the value fits a byte: \040 is 0, 4, 0, giving 32, a
      // space, and \377 gives 255.
      if (digits.size() == 3 && digits[0] >= '0' && digits[0] <= '3' &&
          std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        out += static_cast<char>(((digits[0] - '0') << 6) | ((digits[1] - '0') << 3) |
                                 (digits[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

// Must run before unescape: a decoded space inside a mount point would otherwise cut the field in
// two. The pieces are views into `line`, and empty ones are dropped.
std::vector<std::string_view> split(std::string_view line) {
  std::vector<std::string_view> fields;
  while (!line.empty()) {
    std::size_t space = line.find(' ');
    std::string_view field = line.substr(0, space);
    if (!field.empty()) fields.push_back(field);
    if (space == std::string_view::npos) break;
    line.remove_prefix(space + 1);
  }
  return fields;
}

bool parseDevice(std::string_view text, uint32_t& major, uint32_t& minor) {
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  const char* end = text.data() + text.size();
  auto a = std::from_chars(text.data(), text.data() + colon, major);
  auto b = std::from_chars(text.data() + colon + 1, end, minor);
  // Both numbers must fill their side of the colon, so "8:1x" and "8:" fail, as does a number too
  // large for 32 bits. The outputs may already be written on failure, so use them only after true.
  return a.ec == std::errc{} && a.ptr == text.data() + colon && b.ec == std::errc{} &&
         b.ptr == end;
}

}  // namespace

bool isNetworkFileSystem(std::string_view fsType, std::string_view source) {
  if (contains(kNetworkTypes, fsType)) return true;
  // With "fuse.sshfs" the part after the dot names the program; plain "fuse" carries no such name,
  // so there the source is compared.
  if (fsType.substr(0, 5) == "fuse.") return contains(kNetworkFuse, fsType.substr(5));
  if (fsType == "fuse") return contains(kNetworkFuse, source);
  return false;
}

MountTable MountTable::parse(std::string_view text) {
  MountTable table;
  while (!text.empty()) {
    std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    // id parent major:minor root mount-point options [optional...] - type source super-options
    std::vector<std::string_view> f = split(line);
    // Nine is the least that can hold what is read: six fixed fields, the dash, the type and the
    // source.
    if (f.size() < 9) continue;
    // The number of optional fields varies, so type and source are found from the dash. The search
    // starts after the six fixed fields; without a dash the distance to the end is 0 and the line
    // is skipped.
    auto dash = std::find(f.begin() + 6, f.end(), std::string_view("-"));
    if (f.end() - dash < 3) continue;
    Mount m;
    if (!parseDevice(f[2], m.major, m.minor)) continue;
    m.mountPoint = unescape(f[4]);
    m.fsType = unescape(*(dash + 1));
    m.source = unescape(*(dash + 2));
    m.network = isNetworkFileSystem(m.fsType, m.source);
    if (m.network) table.networkDevices_.push_back(key(m.major, m.minor));
    // The prefix also takes in types such as "fuseblk", which are not network mounts but still
    // belong in this wider list.
    if (m.network || m.fsType.substr(0, 4) == "fuse")
      table.selfDecidingDevices_.push_back(key(m.major, m.minor));
    table.mounts_.push_back(std::move(m));
  }
  std::sort(table.networkDevices_.begin(), table.networkDevices_.end());
  std::sort(table.selfDecidingDevices_.begin(), table.selfDecidingDevices_.end());
  return table;
}

MountTable MountTable::current() {
  // A plain read, not a stream: the streams' locale set-up keeps half a megabyte of the C++
  // library resident in a scan that has no other use for it.
  const Descriptor in(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
  std::string text;
  if (!in.open() || readAll(in.get(), text) != 0) return {};
  return parse(text);
}

namespace {

bool isUnder(const std::string& path, const std::string& top) {
  // The root already ends in the slash that the general test looks for after `top`, so "/home"
  // would fail there.
  if (top == "/") return !path.empty() && path[0] == '/';
  return path.size() >= top.size() && path.compare(0, top.size(), top) == 0 &&
         (path.size() == top.size() || path[top.size()] == '/');
}

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // Gives "/" for a relative name too, so climbing always ends.
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

}  // namespace

std::string MountTable::mountPointOf(const std::string& path) const {
  std::string best;
  for (const Mount& m : mounts_)
    if (m.mountPoint.size() > best.size() && isUnder(path, m.mountPoint)) best = m.mountPoint;
  if (!best.empty()) return best;
  if (!mounts_.empty()) return "/";
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "/";
  std::string top = path;
  // Stops at the last folder still on the path's own device; a parent that cannot be read ends the
  // climb as well.
  while (top != "/") {
    const std::string up = parentOf(top);
    struct stat upSt {};
    if (::stat(up.c_str(), &upSt) != 0 || upSt.st_dev != st.st_dev) break;
    top = up;
  }
  return top;
}

bool MountTable::isNetworkDevice(uint32_t major, uint32_t minor) const {
  return std::binary_search(networkDevices_.begin(), networkDevices_.end(), key(major, minor));
}

}  // namespace platform

namespace platform {

bool MountTable::decidesAccessItself(uint32_t major, uint32_t minor) const {
  return std::binary_search(selfDecidingDevices_.begin(), selfDecidingDevices_.end(),
                            key(major, minor));
}

}  // namespace platform
