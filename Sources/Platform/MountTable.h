#pragma once
// The mount table (/proc/self/mountinfo) and which mounts are network file systems, so files on
// them can be marked as not on a local volume. Immutable once built; thread-safe to read.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Mount {
  uint32_t major = 0;
  uint32_t minor = 0;
  std::string mountPoint;  // octal escapes (\040 for a space) decoded
  std::string fsType;      // "ext4", "nfs4", "fuse.sshfs"
  std::string source;
  bool network = false;

  bool operator==(const Mount&) const = default;
};

// nfs, nfs4, cifs, smb3, smbfs, afs, ceph, 9p, glusterfs, lustre, and the FUSE file systems
// sshfs, rclone, s3fs, davfs2 and gvfsd-fuse (as "fuse.NAME", or plain "fuse" with that source).
bool isNetworkFileSystem(std::string_view fsType, std::string_view source);

class MountTable {
 public:
  MountTable() = default;
  // The process's own table; empty when /proc is not readable.
  static MountTable current();
  // Parses mountinfo text; malformed lines are left out. The one reader of this format.
  static MountTable parse(std::string_view mountinfo);

  const std::vector<Mount>& mounts() const { return mounts_; }
  // The longest mount point that holds the absolute path `path` (without links): "/" when none
  // does, and the path's own mount found by climbing while the device stays the same when the
  // table is empty.
  std::string mountPointOf(const std::string& path) const;
  // True when the device (as statx reports it) holds a network file system.
  bool isNetworkDevice(uint32_t major, uint32_t minor) const;
  bool hasNetworkMounts() const { return !networkDevices_.empty(); }
  // True when the device's file system may refuse access that the permission bits grant (a
  // network or FUSE file system decides for itself).
  bool decidesAccessItself(uint32_t major, uint32_t minor) const;

 private:
  std::vector<Mount> mounts_;
  std::vector<uint64_t> networkDevices_;  // sorted (major << 32 | minor)
  std::vector<uint64_t> selfDecidingDevices_;  // network and FUSE, sorted
};

}  // namespace platform
