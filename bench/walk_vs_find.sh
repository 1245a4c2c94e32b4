#!/usr/bin/env bash
# Times the folder walk against find(1) on the same 200,000-file tree, warm cache, one thread
# each, and prints the ratio of mean wall times (goal: at most 1.3).
#   bench/walk_vs_find.sh [FILES]        (default 200000; the tree is kept in $TMPDIR for reuse)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
files=${1:-200000}
tree="${TMPDIR:-/tmp}/zwil-walk-bench-$files"
build="$here/build-bench"
out="$here/bench/out"
mkdir -p "$out"

cmake -S "$here" -B "$build" -G Ninja -DZWIL_BENCH=ON -DZWIL_TESTS=OFF >/dev/null
ninja -C "$build" -j4 walk_bench >/dev/null

if [ ! -e "$tree.complete" ]; then
  rm -rf "$tree"
  "$build/bench/walk_bench" --make-tree "$tree" "$files"
  touch "$tree.complete"
fi

listed=$("$build/bench/walk_bench" --walk "$tree")
found=$(find "$tree" -type f | wc -l)
echo "walk lists $listed files, find lists $found"

hyperfine -N --warmup 3 --runs "${RUNS:-20}" --export-json "$out/walk_vs_find.json" \
  "$build/bench/walk_bench --walk $tree" \
  "find $tree -type f -printf '%s %i %T@\n'"

means=$(grep -o '"mean": *[0-9.e+-]*' "$out/walk_vs_find.json" | sed 's/.*: *//')
walk=$(echo "$means" | sed -n 1p)
find=$(echo "$means" | sed -n 2p)
awk -v w="$walk" -v f="$find" 'BEGIN {
  r = w / f
  printf "walk %.1f ms, find %.1f ms, ratio %.2f (goal <= 1.30): %s\n", w * 1000, f * 1000, r,
         (r <= 1.30 ? "ok" : "too slow")
  exit (r <= 1.30 ? 0 : 1)
}'
