#!/usr/bin/env bash
# Cleanup and undo at scale, as a user meets them, against `gio trash` of the same files in the
# same run. For each size N: N pairs of small identical files, find_duplicates (not timed), then
# trash_duplicates --scan_id latest and undo_last (each timed), then `gio trash` of the N extras
# with 2,000 names per call (timed). Every run has a fresh HOME and Trash on the same file system.
#
#   bench/cleaner_scale.sh BINARY [RUNS] [SIZES...]
#   e.g. bench/cleaner_scale.sh build/zwilbrumo 3 1000 10000 40000
#
# Needs `gio` (Debian/Ubuntu package libglib2.0-bin). Prints one line per timed step and run,
# then the medians. Set WORK to choose where the files go (default: a folder under /tmp).
set -euo pipefail
bin=$(readlink -f "$1")
runs=${2:-3}
shift $(($# >= 2 ? 2 : $#))
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1000 10000 40000)
command -v gio >/dev/null || { echo "gio not found (apt-get install libglib2.0-bin)" >&2; exit 1; }
base=$(mktemp -d "${WORK:-/tmp}/zwil-scale-XXXXXX")
trap 'rm -rf "$base"' EXIT

now() { date +%s.%N; }
since() { echo "$(now) - $1" | bc; }

prepare() {  # $1 = N: a fresh home with N pairs
  rm -rf "$base/home"
  mkdir -p "$base/home"
  python3 - "$base/home/work" "$1" <<'PY'
import os, sys
root, n = sys.argv[1], int(sys.argv[2])
for side in ("keep", "Photos Backup/2024 trip"):
    for d in range(0, n, 1000):
        folder = os.path.join(root, side, "part %03d" % (d // 1000))
        os.makedirs(folder, exist_ok=True)
        for i in range(d, min(d + 1000, n)):
            with open(os.path.join(folder, "IMG_%06d.jpg" % i), "w") as f:
                f.write("content of photo %d\n" % i)
PY
}

declare -A times
for n in "${sizes[@]}"; do
  for r in $(seq 1 "$runs"); do
    prepare "$n"
    export HOME="$base/home" XDG_DATA_HOME="$base/home/.local/share" ZWILBRUMO_HOME="$base/home/data"
    "$bin" find_duplicates --folders "[\"$base/home/work\"]" >/dev/null
    t=$(now); out=$("$bin" trash_duplicates --scan_id latest); clean=$(since "$t")
    case "$out" in "Moved $n file(s)"*) ;; *) echo "cleanup did not move $n files: $out" >&2; exit 1 ;; esac
    t=$(now); out=$("$bin" undo_last); undo=$(since "$t")
    case "$out" in "Restored $n file(s)"*) ;; *) echo "undo did not restore $n files: $out" >&2; exit 1 ;; esac
    rm -rf "$base/home/.local/share/Trash"
    t=$(now)
    find "$base/home/work/Photos Backup" -type f -print0 | xargs -0 -n 2000 gio trash
    gio=$(since "$t")
    left=$(find "$base/home/work/Photos Backup" -type f | wc -l)
    [ "$left" -eq 0 ] || { echo "gio trash left $left files" >&2; exit 1; }
    printf '%6d files, run %d: cleanup %7.2f s, undo %7.2f s, gio trash %7.2f s, load %s\n' \
      "$n" "$r" "$clean" "$undo" "$gio" "$(cut -d' ' -f1 /proc/loadavg)"
    times[$n,clean]+="$clean "; times[$n,undo]+="$undo "; times[$n,gio]+="$gio "
  done
done
median() { tr ' ' '\n' | grep . | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
echo "medians of $runs run(s):"
for n in "${sizes[@]}"; do
  c=$(echo "${times[$n,clean]}" | median); u=$(echo "${times[$n,undo]}" | median); g=$(echo "${times[$n,gio]}" | median)
  printf '%6d files: cleanup %7.2f s (%.2fx gio), undo %7.2f s (%.2fx gio), gio trash %7.2f s\n' \
    "$n" "$c" "$(echo "$c / $g" | bc -l)" "$u" "$(echo "$u / $g" | bc -l)" "$g"
done
