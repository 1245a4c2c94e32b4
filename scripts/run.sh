#!/usr/bin/env bash
# Installs what building and running need, builds everything a user runs (the `zwilbrumo` tool,
# the `ZwilBrumoApp` application and the two modules beside them), says where they are, and
# runs: with folders named, the tool scans them; else, where there is a display, the application
# starts; else the tool scans ~/Downloads (or the home folder when there is none).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# A build folder made here leaves out the tests (their libraries come with scripts/test.sh); one
# made by scripts/test.sh keeps them, and only the programs are built here.
tests=()
[ -f build/CMakeCache.txt ] || tests=(-DZWIL_TESTS=OFF)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${tests[@]}" >/dev/null
# What `cmake --install build` installs: the programs, the modules and the icons.
cmake --build build -j "$(nproc)" --target zwilbrumo ZwilBrumoApp zwilimage zwilmeta zwil_icons

build="$PWD/build"
cat <<TEXT

Built in $build:
  $build/ZwilBrumoApp      the desktop application
  $build/zwilbrumo         the command-line tool (and MCP server: zwilbrumo mcp)
  $build/libzwilimage.so   the image module both load for similar images
  $build/libzwilmeta.so    the metadata module both load for photo dates and ratings
Install them for the desktop's menu: cmake --install build --prefix ~/.local

TEXT

if [ "$#" -eq 0 ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting ZwilBrumoApp."
  exec "$build/ZwilBrumoApp"
fi
if [ "$#" -eq 0 ]; then
  default="$HOME/Downloads"
  [ -d "$default" ] || default="$HOME"
  set -- "$default"
  echo "No display: scanning $default with the tool."
fi
exec "$build/zwilbrumo" find_duplicates --folders "$@"
