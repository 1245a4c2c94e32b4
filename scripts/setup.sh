#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds and runs with; with --tests also those its
# tests and benchmarks use, and the MCP client the end-to-end tests drive.
# Skips what is already there; uses sudo when not root.
set -euo pipefail

tests=false
for arg in "$@"; do
  case "$arg" in
    --tests) tests=true ;;
    *) echo "usage: scripts/setup.sh [--tests]" >&2; exit 2 ;;
  esac
done

# Building and running: the tool, the application and the image module.
packages=(
  build-essential cmake ninja-build pkg-config
  libssl-dev libvips-dev libutf8proc-dev nlohmann-json3-dev libsqlite3-dev libdbus-1-dev libexiv2-dev
  qt6-base-dev libxcb1-dev fonts-dejavu-core fonts-noto-color-emoji dbus
)
# dbus brings the session bus by which the tool hands photo actions to the application.
# fonts-noto-color-emoji draws the emoji of the window's texts (🎉), which would otherwise be boxes.

# Testing and benchmarking.
test_packages=(
  git dbus-daemon desktop-file-utils
  libgtest-dev libgmock-dev libbenchmark-dev libglib2.0-bin
  clang libclang-rt-14-dev
  jdupes fdupes rdfind hyperfine time
  imagemagick libheif-examples webp
  libimage-exiftool-perl sqlite3
  xvfb python3 python3-xlib python3-pyatspi at-spi2-core xfwm4
)
# dbus-daemon and dbus-run-session run the bridge tests over a real session bus.
# exiftool tags the photo-library test pictures; sqlite3 makes a database of another program.
# libglib2.0-bin brings gio, which checks that our Trash and the desktop's share one layout.
# desktop-file-utils checks the installed menu entry.
# Xvfb, python3-xlib and the accessibility bus (at-spi2-core, python3-pyatspi) run the
# real window on a virtual display and read where its controls are, as a screen reader does;
# xfwm4 manages its windows there as a desktop does, following the hints each window gives.
# Node.js runs the end-to-end checks with the official MCP client.
if $tests; then
  packages+=("${test_packages[@]}")
  command -v node >/dev/null 2>&1 || packages+=(nodejs)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The official MCP client (TypeScript SDK, pinned by its lock file) for the end-to-end tests.
root="$(cd "$(dirname "$0")/.." && pwd)"
if $tests && [ ! -d "$root/tests/mcp-client/node_modules" ]; then
  npm ci --prefix "$root/tests/mcp-client" --no-audit --no-fund
fi
