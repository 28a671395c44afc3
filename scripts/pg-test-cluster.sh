#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests and benchmarks.
#   pg-test-cluster.sh start STATE_DIR [PORT]   (PORT 0 or none: a free port)
#   pg-test-cluster.sh stop STATE_DIR
#   pg-test-cluster.sh restart STATE_DIR        (the same data, the same port)
#   pg-test-cluster.sh crash STATE_DIR          (stops at once, as a power cut would)
#
# The cluster lives in a temporary folder of its own (the server refuses to
# run as root, so under root it belongs to the package's postgres user and the
# server runs as that user; otherwise as the current user). It listens on
# 127.0.0.1 only; the superuser logs in over the local socket without a
# password, every other role over TCP with a SCRAM password. STATE_DIR gets
# cluster.env (shell assignments, values in single quotes, read by the tests):
#   PG_CLUSTER_DATA, PG_CLUSTER_SOCKET, PG_CLUSTER_PORT, PG_CLUSTER_SUPERUSER,
#   PG_CLUSTER_URI (the superuser over the socket, database postgres)
# Every wait is bounded; a cluster that cannot start says why and exits 1.
set -euo pipefail

bin=/usr/lib/postgresql/15/bin
die() {
  echo "pg-test-cluster.sh: $*" >&2
  exit 1
}

# as_server COMMAND...: runs a server command as the user the cluster belongs to.
as_server() {
  if [ "$(id -u)" = 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

start() {
  local state=$1 port=${2:-0}
  if [ ! -x "$bin/initdb" ] || [ ! -x "$bin/pg_ctl" ]; then
    echo "pg-test-cluster.sh: PostgreSQL 15's server is not installed ($bin/initdb);" \
      "run scripts/install-deps.sh" >&2
    # Outside CI the tests that need the cluster skip with their reason (77: skipped).
    if [ -z "${CI:-}" ] || [ "$CI" = false ] || [ "$CI" = 0 ]; then exit 77; fi
    exit 1
  fi
  if [ "$(id -u)" = 0 ]; then
    getent passwd postgres >/dev/null || die "there is no postgres user to run the server as"
  fi
  mkdir -p "$state"
  # A cluster left by an earlier run of the same tree is stopped first.
  [ -f "$state/cluster.env" ] && stop "$state" || true
  [ "$port" = 0 ] && port=$(free_port)
  local superuser
  superuser=$([ "$(id -u)" = 0 ] && echo postgres || id -un)
  local top
  top=$(mktemp -d "${TMPDIR:-/tmp}/atpl-pg.XXXXXX")
  chmod 755 "$top"
  [ "$(id -u)" = 0 ] && chown postgres: "$top"
  local data=$top/data socket=$top/socket
  as_server mkdir -m 700 "$data"
  as_server mkdir -m 755 "$socket"
  as_server "$bin/initdb" -D "$data" -U "$superuser" --auth-local=trust \
    --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$top/initdb.log" 2>&1 ||
    die "initdb failed: $(tail -5 "$top/initdb.log")"
  # Trust for the superuser on the socket only; every other login with a password over TCP.
  as_server tee "$data/pg_hba.conf" >/dev/null <<EOF
local all $superuser trust
host all all 127.0.0.1/32 scram-sha-256
EOF
  as_server tee -a "$data/postgresql.conf" >/dev/null <<EOF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$socket'
max_connections = 300
password_encryption = 'scram-sha-256'
fsync = off
full_page_writes = off
logging_collector = off
EOF
  cat >"$state/cluster.env" <<EOF
PG_CLUSTER_TOP='$top'
PG_CLUSTER_DATA='$data'
PG_CLUSTER_SOCKET='$socket'
PG_CLUSTER_PORT='$port'
PG_CLUSTER_SUPERUSER='$superuser'
PG_CLUSTER_URI='postgresql://$superuser@/postgres?host=$socket&port=$port'
EOF
  server_start "$state"
}

load() {
  local state=$1
  [ -f "$state/cluster.env" ] || die "no cluster was started in $state"
  # shellcheck disable=SC1091
  . "$state/cluster.env"
}

server_start() {
  load "$1"
  as_server "$bin/pg_ctl" -D "$PG_CLUSTER_DATA" -l "$PG_CLUSTER_TOP/server.log" -w -t 60 start \
    >/dev/null || die "the server did not start on port $PG_CLUSTER_PORT: $(tail -5 "$PG_CLUSTER_TOP/server.log" 2>/dev/null)"
  echo "PostgreSQL cluster on 127.0.0.1:$PG_CLUSTER_PORT (socket $PG_CLUSTER_SOCKET)"
}

stop() {
  local state=$1
  # Nothing to stop when no cluster started (the server is not installed).
  [ -f "$state/cluster.env" ] || return 0
  load "$state"
  if [ -d "$PG_CLUSTER_DATA" ]; then
    as_server "$bin/pg_ctl" -D "$PG_CLUSTER_DATA" -w -t 60 -m fast stop >/dev/null 2>&1 ||
      as_server "$bin/pg_ctl" -D "$PG_CLUSTER_DATA" -w -t 30 -m immediate stop >/dev/null 2>&1 || true
  fi
  case $PG_CLUSTER_TOP in
  */atpl-pg.*) rm -rf "$PG_CLUSTER_TOP" ;;
  esac
  rm -f "$state/cluster.env"
}

crash() {
  load "$1"
  as_server "$bin/pg_ctl" -D "$PG_CLUSTER_DATA" -w -t 60 -m immediate stop >/dev/null ||
    die "the server on port $PG_CLUSTER_PORT did not stop"
}

case ${1:-} in
start) start "${2:?start STATE_DIR [PORT]}" "${3:-0}" ;;
stop) stop "${2:?stop STATE_DIR}" ;;
restart) server_start "${2:?restart STATE_DIR}" ;;
crash) crash "${2:?crash STATE_DIR}" ;;
*) die "usage: pg-test-cluster.sh start STATE_DIR [PORT] | stop|restart|crash STATE_DIR" ;;
esac
