#!/usr/bin/env bash
# System calls per moved file of trash_duplicates, by strace -c -f: N pairs of small identical
# files (as cleaner_scale.sh makes them), for two sizes; the calls the larger cleanup needs beyond
# the smaller, per extra file, leave the fixed costs out.
#
#   bench/cleaner_syscalls.sh BINARY [SMALL] [LARGE]
set -euo pipefail
bin=$(readlink -f "$1")
small=${2:-1000}
large=${3:-3000}
base=$(mktemp -d "${WORK:-/tmp}/zwil-calls-XXXXXX")
trap 'rm -rf "$base"' EXIT
calls() {  # $1 = N: the total system calls of one cleanup of N pairs
  rm -rf "$base/home"
  python3 - "$base/home/work" "$1" <<'PY'
import os, sys
root, n = sys.argv[1], int(sys.argv[2])
for side in ("keep", "copies"):
    os.makedirs(os.path.join(root, side))
    for i in range(n):
        with open(os.path.join(root, side, "IMG_%06d.jpg" % i), "w") as f:
            f.write("content of photo %d\n" % i)
PY
  export HOME="$base/home" XDG_DATA_HOME="$base/home/.local/share" ZWILBRUMO_HOME="$base/home/data"
  "$bin" find_duplicates --folders "[\"$base/home/work\"]" >/dev/null
  strace -f -c -o "$base/calls.txt" "$bin" trash_duplicates --scan_id latest >/dev/null
  awk '$NF == "total" {print $(NF-2)}' "$base/calls.txt"
}
a=$(calls "$small")
b=$(calls "$large")
echo "$small pairs: $a calls; $large pairs: $b calls; per moved file: $(( (b - a) / (large - small) ))"
