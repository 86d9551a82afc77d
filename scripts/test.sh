#!/usr/bin/env bash
# Sets up a fresh machine, builds, starts a private PostgreSQL server and runs every test on both
# engines. The server is stopped at the end whatever happens.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset ci >/dev/null
cmake --build --preset ci

source scripts/private-pg.sh
private_pg_start
trap private_pg_stop EXIT

export RODMI_TEST_PG
ctest --preset ci -j2 "$@"
