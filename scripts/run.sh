#!/usr/bin/env bash
# Sets up, builds and runs the main job: a scan of the folders given (default: ~/Downloads).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ -x build/zwilbrumo ]; then
  exec build/zwilbrumo find_duplicates --folders "${@:-$HOME/Downloads}"
fi
echo "built; the zwilbrumo tool is not part of this build yet"
