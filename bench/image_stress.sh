#!/usr/bin/env bash
# The image reader under stress, one process per run so that libvips starts anew each time:
# RUNS cold indexes of a photo library (bench/make_photo_library.cpp writes one) and RUNS
# file scans with similar images of the image benchmark set (bench/make_print_images.sh).
# A run that ends on a signal or prints a heap complaint, a sanitizer report or an
# undefined-behaviour "runtime error" counts as a crash; its standard error is kept under $LOGS.
# Prints runs, crashes, failures, median seconds and the load.
#
# usage: bench/image_stress.sh BUILD LIBRARY PRINTS [RUNS]
#   BUILD    a build folder (build, or build-asan for the sanitizer build)
#   LIBRARY  the generated photo library
#   PRINTS   the image benchmark set
set -uo pipefail
build=${1:?usage: image_stress.sh BUILD LIBRARY PRINTS [RUNS]}
library=${2:?usage: image_stress.sh BUILD LIBRARY PRINTS [RUNS]}
prints=${3:?usage: image_stress.sh BUILD LIBRARY PRINTS [RUNS]}
runs=${4:-50}
logs=${LOGS:-$(mktemp -d /tmp/zwil-stress-XXXXXX)}
mkdir -p "$logs"
# Leaks are another matter; here only memory errors and crashes count.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

median() { sort -n | awk '{a[NR]=$1} END {if (NR) print a[int((NR+1)/2)]; else print "-"}'; }

# stress NAME COMMAND...: runs COMMAND $runs times.
stress() {
  local name=$1 crashes=0 failures=0 i rc start end
  shift
  : >"$logs/$name.times"
  for ((i = 1; i <= runs; i++)); do
    start=$(date +%s.%N)
    "$@" >"$logs/$name-$i.out" 2>"$logs/$name-$i.err"
    rc=$?
    end=$(date +%s.%N)
    if ((rc > 128)) || grep -qE 'Sanitizer|runtime error|malloc\(\)|free\(\)|corrupted|fastbin' "$logs/$name-$i.err"; then
      crashes=$((crashes + 1))
      echo "$name run $i: crash (exit $rc), see $logs/$name-$i.err" >&2
    elif ((rc != 0)); then
      failures=$((failures + 1))
      echo "$name run $i: failed (exit $rc), see $logs/$name-$i.err" >&2
    else
      rm -f "$logs/$name-$i.out" "$logs/$name-$i.err"
      echo "$end - $start" | bc >>"$logs/$name.times"
    fi
  done
  printf '%-12s runs %d, crashes %d, failures %d, median %s s, load %s\n' "$name" "$runs" "$crashes" \
    "$failures" "$(median <"$logs/$name.times")" "$(cut -d' ' -f1-3 /proc/loadavg)"
}

scan() {
  local home
  home=$(mktemp -d /tmp/zwil-stress-home-XXXXXX)
  ZWILBRUMO_HOME=$home "$build/zwilbrumo" find_duplicates --folders "$prints"/{jpeg,png,webp,heic} \
    --similar_images true >/dev/null
  local rc=$?
  rm -rf "$home"
  return $rc
}

echo "build $build, library $library ($(find "$library" -type f | wc -l) files), prints $prints ($(find "$prints"/{jpeg,png,webp,heic} -type f | wc -l) files), logs $logs"
stress index "$build/bench/photo_index_cold" "$library"
stress scan scan
