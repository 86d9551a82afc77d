#!/usr/bin/env bash
# Sets up a fresh machine, builds, starts a private PostgreSQL server and runs every test on both
# engines. The server is stopped at the end whatever happens. Under CI=true a server that does not
# start is a failure; elsewhere the server's tests are then skipped with their reason.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset ci >/dev/null
cmake --build --preset ci

source scripts/private-pg.sh
# Set before the start, so that a server left half started is stopped too; a signal ends the
# script through its exit, which runs the trap.
trap private_pg_stop EXIT
trap 'exit 130' INT TERM HUP
if private_pg_start; then
  export RODMI_TEST_PG
elif [ "${CI:-}" = true ]; then
  echo "test: the private PostgreSQL server did not start; in CI the server's tests must run" >&2
  exit 1
else
  echo "test: no private PostgreSQL server; the server's tests are skipped" >&2
  unset RODMI_TEST_PG RODMI_TEST_PG_SOCKET
fi

ctest --preset ci -j2 "$@"
