#!/usr/bin/env bash
# The folder walk under open-files limits, and its readers' worth, before and after a change.
#   bench/walk_limits.sh TREE BEFORE_BUILD AFTER_BUILD OUT.csv [PARTS]
# TREE: a generated tree (bench/make_tree.py TREE --scale 0.52 --small-files 125000
# --folders 130000: about 141,000 files in 132,000 folders). Each build needs zwilbrumo and
# bench/walk_bench (a RelWithDebInfo or Release build with -DZWIL_BENCH=ON). PARTS: any of
# "limits low walk shapes scan" (default all). Every row of OUT.csv carries the load average at its
# start, since the machine may be shared; bench/walk_limits_summary.py makes the tables.
#   limits: the tool 10 times under `ulimit -n 1024` (soft and hard) and 10 times at the
#           machine's limit, each build: files listed, folders named not checked.
#   low:    the tool 5 times each under `ulimit -n 256` and `ulimit -n 128`, each build.
#   walk:   walk_bench --walk with 0, 2 and the default readers, 7 interleaved rounds.
#   shapes: the same on two CPUs (taskset -c 0,1), 7 interleaved rounds.
#   scan:   the tool's whole scan beside jdupes -r -q -A, 7 interleaved rounds.
set -euo pipefail

tree=$1
before=$2
after=$3
out=$4
parts=${5:-"limits low walk shapes scan"}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
echo "part,build,setting,round,load,elapsed,user,sys,maxrss_kb,files,unchecked" >"$out"

load() { cut -d' ' -f1 /proc/loadavg; }

# One run of a command: its times and peak memory (GNU time), its output kept for counting.
timed() {
  /usr/bin/time -o "$home/time" -f "%e,%U,%S,%M" "$@" >"$home/stdout" 2>"$home/stderr" || true
  cat "$home/time" | tail -1
}

# Files listed and folders named not checked, from the tool's answer.
tool_counts() {
  python3 - "$home/stdout" <<'EOF'
import json, re, sys
text = json.load(open(sys.argv[1]))["text"]
files = re.search(r"from (\d+) files", text)
# Every part of the note that names folders not checked, whatever the reason.
unchecked = re.findall(r"(\d+) folder\(s\) (?:or file\(s\) have names|could not be read|"
                       r"have paths longer|couldn't be opened|were removed)", text)
print("%s,%s" % (files.group(1) if files else "?", sum(int(n) for n in unchecked)))
EOF
}

tool() {  # build part setting round limit
  local l
  l=$(load)
  local t
  t=$( (ulimit -n "$5"; ZWILBRUMO_HOME="$home/data" timed "$1/zwilbrumo" find_duplicates \
    --folders "$tree" --json) )
  echo "$2,$(basename "$(dirname "$1")")/$(basename "$1"),$3,$4,$l,$t,$(tool_counts)" >>"$out"
}

walk() {  # build part setting round readers [taskset cpus]
  local l
  l=$(load)
  local t
  if [ -n "${6:-}" ]; then
    t=$(timed taskset -c "$6" "$1/bench/walk_bench" --walk "$tree" $5)
  else
    t=$(timed "$1/bench/walk_bench" --walk "$tree" $5)
  fi
  echo "$2,$(basename "$(dirname "$1")")/$(basename "$1"),$3,$4,$l,$t,$(cat "$home/stdout"),"
}

machine=$(ulimit -n)
for part in $parts; do
  case $part in
    limits)
      for round in $(seq 1 10); do
        for b in "$before" "$after"; do
          tool "$b" limits "nofile=1024" "$round" 1024
          tool "$b" limits "nofile=$machine" "$round" "$machine"
        done
      done
      ;;
    low)
      for round in $(seq 1 5); do
        for b in "$before" "$after"; do
          tool "$b" low "nofile=256" "$round" 256
          tool "$b" low "nofile=128" "$round" 128
        done
      done
      ;;
    walk | shapes)
      cpus=""
      [ "$part" = shapes ] && cpus="0,1"
      for round in $(seq 1 7); do
        for b in "$before" "$after"; do
          for readers in 0 2 default; do
            r=$readers
            [ "$readers" = default ] && r=""
            walk "$b" "$part" "readers=$readers" "$round" "$r" "$cpus" >>"$out"
          done
        done
      done
      ;;
    scan)
      "$before/zwilbrumo" find_duplicates --folders "$tree" --json >/dev/null 2>&1 || true  # warm
      for round in $(seq 1 7); do
        for b in "$before" "$after"; do
          tool "$b" scan "find_duplicates" "$round" "$machine"
        done
        l=$(load)
        t=$(timed jdupes -r -q -A "$tree")
        echo "scan,jdupes,jdupes -r -q -A,$round,$l,$t,," >>"$out"
      done
      ;;
  esac
done
