#!/usr/bin/env bash
# Sets up, builds and runs the main job: a scan of the folders given (default: ~/Downloads,
# or the home folder when there is none).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target zwilbrumo
default="$HOME/Downloads"
[ -d "$default" ] || default="$HOME"
if [ "$#" -eq 0 ]; then set -- "$default"; fi
exec build/zwilbrumo find_duplicates --folders "$@"
