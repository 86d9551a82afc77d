# A private PostgreSQL cluster for the tests: its own folder, port and socket folder, owned by the
# postgres user, with a password login that may create databases. Source it, then call
# private_pg_start; RODMI_TEST_PG names the server afterwards.
PG_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
PG_PORT=${PG_PORT:-55432}

private_pg_start() {
  PG_DIR=$(mktemp -d /tmp/rodmi-pg.XXXXXX)
  chown postgres:postgres "$PG_DIR"
  chmod 700 "$PG_DIR"
  local pw
  pw=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  echo "$pw" > "$PG_DIR/pw"
  chown postgres "$PG_DIR/pw"
  runuser -u postgres -- "$PG_BIN/initdb" -D "$PG_DIR/data" -U postgres --auth-local=trust \
    --auth-host=scram-sha-256 --pwfile="$PG_DIR/pw" -E UTF8 --locale=C.UTF-8 >"$PG_DIR/initdb.log"
  mkdir -p "$PG_DIR/sock" && chown postgres "$PG_DIR/sock"
  runuser -u postgres -- "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w \
    -o "-p $PG_PORT -k $PG_DIR/sock -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null
  runuser -u postgres -- psql -q -h "$PG_DIR/sock" -p "$PG_PORT" -U postgres -d postgres \
    -c "CREATE ROLE rodmi_test LOGIN CREATEDB CREATEROLE PASSWORD '$pw'" >/dev/null
  RODMI_TEST_PG="postgresql://rodmi_test:$pw@127.0.0.1:$PG_PORT/postgres"
  export RODMI_TEST_PG PG_DIR
}

private_pg_stop() {
  [ -n "${PG_DIR:-}" ] || return 0
  runuser -u postgres -- "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$PG_DIR"
}
