/*
 * Checks the parser for the kernel's mountinfo lines and the questions asked of the resulting
 * table. Fixed texts cover malformed lines, octal escapes, which devices count as network storage,
 * and which mount holds a path. A further test reads the table of the running process and expects
 * just that it is not empty.
 */
#include <string>

#include <gtest/gtest.h>

#include "Platform/MountTable.h"

using platform::MountTable;

TEST(MountTable, ParsesMountinfoAndMarksNetworkFileSystems) {
  // The third field is the device as major:minor, by which the cases below look mounts up.
  // Optional fields such as shared:31 and master:2 vary in number, so the file system type is
  // found after the lone dash.
  const std::string fixture =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
      "25 22 0:23 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
      "40 22 0:45 / /mnt/nas rw,relatime shared:30 - nfs4 nas:/export/photos rw,vers=4.2\n"
      "41 22 0:46 / /mnt/My\\040Share rw,relatime - cifs //server/share rw\n"
      "42 22 0:47 / /home/u/remote rw,nosuid,nodev shared:31 master:2 - fuse.sshfs u@host:/ rw\n"
      "43 22 0:48 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw\n"
      "44 22 0:49 / /home/u/phone rw - fuse jmtpfs rw\n"
      "45 22 0:50 / /home/u/drive rw - fuse rclone rw\n"
      "46 22 8:17 / /media/usb rw - vfat /dev/sdb1 rw\n"
      "this line is not mountinfo\n"
      "47 22 x:y / /broken rw - ext4 /dev/sdc rw\n";
  MountTable table = MountTable::parse(fixture);
  // Two of the eleven lines are dropped, the one that is plain prose and the one whose device is
  // x:y; the rest keep their order, which the indexes below rely on.
  ASSERT_EQ(table.mounts().size(), 9u);
  EXPECT_EQ(table.mounts()[3].mountPoint, "/mnt/My Share");
  EXPECT_EQ(table.mounts()[4].fsType, "fuse.sshfs");
  EXPECT_EQ(table.mounts()[2].source, "nas:/export/photos");

  struct Case {
    unsigned major, minor;
    bool network;
  };
  // 0:49 and 0:50 both have the bare type fuse, so the source decides: jmtpfs is local, rclone is
  // network. 9:9 is not in the table and counts as local.
  const Case cases[] = {{8, 1, false},  {0, 23, false}, {0, 45, true},  {0, 46, true},
                        {0, 47, true},  {0, 48, true},  {0, 49, false}, {0, 50, true},
                        {8, 17, false}, {9, 9, false}};
  for (const Case& c : cases)
    EXPECT_EQ(table.isNetworkDevice(c.major, c.minor), c.network) << c.major << ":" << c.minor;
  EXPECT_TRUE(table.hasNetworkMounts());
  EXPECT_FALSE(MountTable::parse("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n").hasNetworkMounts());
}

TEST(MountTable, NetworkFileSystemNames) {
  // The source \"x\" says nothing, so the type alone must decide here.
  for (const char* type : {"nfs", "nfs4", "cifs", "smb3", "smbfs", "afs", "ceph", "9p",
                           "glusterfs", "lustre", "fuse.sshfs", "fuse.rclone", "fuse.s3fs",
                           "fuse.davfs2", "fuse.gvfsd-fuse"})
    EXPECT_TRUE(platform::isNetworkFileSystem(type, "x")) << type;
  // nfsd begins like nfs and is still local, so a prefix match would be wrong; bare fuse needs a
  // telling source.
  for (const char* type : {"ext4", "btrfs", "xfs", "tmpfs", "overlay", "fuse.jmtpfs", "fuseblk",
                           "nfsd", "fuse"})
    EXPECT_FALSE(platform::isNetworkFileSystem(type, "x")) << type;
}

TEST(MountTable, TheProcessTableIsReadable) {
  MountTable table = MountTable::current();
  EXPECT_FALSE(table.mounts().empty());
}

// The walk and the Trash read mount points through this one parser, so they agree on them.
TEST(MountTable, MountPointEscapesAndTheMountHoldingAPath) {
  struct Case {
    const char* field;
    const char* point;
  };
  // An escape is a backslash and three octal digits that fit a byte: \\040 is 32, a space. \\777
  // would be 511, \\04 is a digit short and 8 is not octal, so those stay as written.
  const Case cases[] = {
      {"/mnt/a\\040b", "/mnt/a b"},      {"/mnt/tab\\011x", "/mnt/tab\tx"},
      {"/mnt/back\\134slash", "/mnt/back\\slash"}, {"/mnt/line\\012", "/mnt/line\n"},
      {"/mnt/high\\777", "/mnt/high\\777"},        {"/mnt/short\\04", "/mnt/short\\04"},
      {"/mnt/not\\08x", "/mnt/not\\08x"},
  };
  for (const Case& c : cases) {
    const MountTable table =
        MountTable::parse(std::string("30 1 0:60 / ") + c.field + " rw - ext4 /dev/x rw\n");
    // The parse must have given one mount before the next line may index it.
    ASSERT_EQ(table.mounts().size(), 1u) << c.field;
    EXPECT_EQ(table.mounts()[0].mountPoint, c.point) << c.field;
  }

  const MountTable table = MountTable::parse(
      "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "2 1 8:2 / /media/My\\040Disk rw - vfat /dev/sdb1 rw\n"
      "3 1 8:3 / /media/My rw - vfat /dev/sdc1 rw\n");
  // Both /media/My and / are prefixes of this path too; the mount point has to match up to a slash
  // or the end of the path, and the longest match wins.
  EXPECT_EQ(table.mountPointOf("/media/My Disk/photos/a.jpg"), "/media/My Disk");
  EXPECT_EQ(table.mountPointOf("/media/My/a.jpg"), "/media/My");
  // /media/My matches as text but stops in the middle of a name, so the path falls back to the
  // root mount.
  EXPECT_EQ(table.mountPointOf("/media/Mystery/a.jpg"), "/");
  EXPECT_EQ(table.mountPointOf("/media/My Disk"), "/media/My Disk");
}
