#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the program and starts it. The login dialog offers the
# embedded database ~/.local/share/Torvelin/rodmi.sqlite (or the file or host[:port] given as the
# argument); when that file does not exist yet it offers to create it, and the user name and
# password typed become its first login.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target torvelin
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: start it from a desktop session (or an X server such as Xvfb with DISPLAY set):" >&2
  echo "  build/release/src/app/torvelin $*" >&2
  exit 1
fi
exec build/release/src/app/torvelin "$@"
