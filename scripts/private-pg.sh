# A private PostgreSQL cluster for the tests: its own folder, port and socket folder, owned by the
# postgres user. Over TCP the server checks passwords (scram-sha-256); over the socket it checks the
# operating-system account (peer), as a polyclinic's server does for "Windows" logins. The role
# rodmi_test logs in with a password and may create databases and roles. Source this file, then
# call private_pg_start; afterwards RODMI_TEST_PG names the server and RODMI_TEST_PG_SOCKET its
# socket folder. private_pg_stop removes everything.
PG_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)

# The cluster belongs to the postgres user when we are root, and to ourselves otherwise; its
# superuser is that account, so that it logs in over the socket by the operating-system account.
private_pg_as() {
  if [ "$(id -u)" = 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

private_pg_superuser() {
  if [ "$(id -u)" = 0 ]; then echo postgres; else id -un; fi
}

# A port nobody listens on, so that several runs on one machine do not collide.
private_pg_free_port() {
  local p
  for p in $(shuf -i 40000-59999 -n 50); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
      echo "$p"
      return 0
    fi
  done
  return 1
}

private_pg_start() {
  if [ -z "$PG_BIN" ] || [ ! -x "$PG_BIN/initdb" ]; then
    echo "private-pg: PostgreSQL server binaries not found" >&2
    return 1
  fi
  PG_PORT=${PG_PORT:-$(private_pg_free_port)}
  PG_DIR=$(mktemp -d /tmp/rodmi-pg.XXXXXX)
  chmod 711 "$PG_DIR"
  mkdir -p "$PG_DIR/sock" "$PG_DIR/data"
  if [ "$(id -u)" = 0 ]; then
    chown postgres:postgres "$PG_DIR/sock" "$PG_DIR/data"
  fi
  chmod 755 "$PG_DIR/sock"
  chmod 700 "$PG_DIR/data"
  local pw
  pw=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  (umask 077 && echo "$pw" >"$PG_DIR/pw")
  if [ "$(id -u)" = 0 ]; then
    chown postgres "$PG_DIR/pw"
  fi
  local su
  su=$(private_pg_superuser)
  if ! private_pg_as "$PG_BIN/initdb" -D "$PG_DIR/data" -U "$su" --auth-local=peer \
      --auth-host=scram-sha-256 --pwfile="$PG_DIR/pw" -E UTF8 --locale=C.UTF-8 >"$PG_DIR/initdb.log" 2>&1; then
    cat "$PG_DIR/initdb.log" >&2
    return 1
  fi
  rm -f "$PG_DIR/pw"
  if ! private_pg_as "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/data/server.log" -w \
      -o "-p $PG_PORT -k $PG_DIR/sock -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
      start >/dev/null; then
    cat "$PG_DIR/data/server.log" >&2
    return 1
  fi
  if ! private_pg_as "$PG_BIN/psql" -q -v ON_ERROR_STOP=1 -h "$PG_DIR/sock" -p "$PG_PORT" -U "$su" -d postgres \
      -c "CREATE ROLE rodmi_test LOGIN CREATEDB CREATEROLE PASSWORD '$pw'" >/dev/null; then
    echo "private-pg: the test role could not be made" >&2
    return 1
  fi
  RODMI_TEST_PG="postgresql://rodmi_test:$pw@127.0.0.1:$PG_PORT/postgres"
  RODMI_TEST_PG_SOCKET="$PG_DIR/sock"
  export RODMI_TEST_PG RODMI_TEST_PG_SOCKET PG_DIR PG_PORT
}

private_pg_stop() {
  [ -n "${PG_DIR:-}" ] || return 0
  private_pg_as "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$PG_DIR"
  unset PG_DIR
}
