#!/usr/bin/env bash
# Sets up a fresh machine, builds, and starts the program on the embedded database
# (~/.local/share/Torvelin/rodmi.sqlite unless a path is given).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
db=${1:-$HOME/.local/share/Torvelin/rodmi.sqlite}
mkdir -p "$(dirname "$db")"
if [ -x build/release/src/app/torvelin ]; then
  exec build/release/src/app/torvelin "$db"
fi
# Until the main window lands, make the database and show what it holds.
if [ ! -f "$db" ]; then
  echo "Новая база данных $db: введите пароль для пользователя sa дважды."
  build/release/tools/rodmi-admin/rodmi-admin create "$db" --login sa
fi
build/release/tools/rodmi-admin/rodmi-admin sql "$db" "select count(*) as PERSONS from PEOPLEV"
