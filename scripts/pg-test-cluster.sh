#!/usr/bin/env bash
# A throwaway PostgreSQL 15 cluster for the tests.
#
#   scripts/pg-test-cluster.sh start <dir>   # a fresh cluster in <dir>, started
#   scripts/pg-test-cluster.sh stop <dir>    # stopped, and <dir> removed
#
# The server listens on a Unix socket in <dir> only (no TCP port, so several
# clusters on one machine never meet), trusts every local connection, and
# keeps nothing safe on disk (fsync off): it lives for one test run. Its
# superuser is "tamarel"; the tests connect with
#   host=<dir> user=tamarel dbname=postgres
# which `start` prints. initdb refuses to run as root, so under root the
# cluster belongs to `nobody`. `start` first stops and wipes whatever an
# interrupted run left in <dir>.
set -euo pipefail

pg_bin=/usr/lib/postgresql/15/bin
action=${1:-}
dir=${2:-}
if [ -z "$action" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop <dir>" >&2
  exit 2
fi
if [ ! -x "$pg_bin/initdb" ]; then
  echo "PostgreSQL 15 is missing ($pg_bin/initdb): run scripts/install-deps.sh" >&2
  exit 1
fi
dir=$(realpath -m "$dir")

# Runs a PostgreSQL program as the cluster's owner.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

stop_cluster() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$pg_bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "$action" in
  start)
    stop_cluster
    mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ]; then chown nobody:nogroup "$dir"; fi
    if ! as_owner "$pg_bin/initdb" -D "$dir/data" -U tamarel --auth=trust -E UTF8 --locale=C.UTF-8 \
        --no-sync >"$dir/initdb.log" 2>&1; then
      cat "$dir/initdb.log" >&2
      exit 1
    fi
    if ! as_owner "$pg_bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 start \
        -o "-c listen_addresses='' -k '$dir' -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
        >/dev/null; then
      cat "$dir/server.log" >&2
      exit 1
    fi
    echo "host=$dir user=tamarel dbname=postgres"
    ;;
  stop)
    stop_cluster
    ;;
  *)
    echo "usage: $0 start|stop <dir>" >&2
    exit 2
    ;;
esac
