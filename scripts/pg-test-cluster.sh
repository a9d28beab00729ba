#!/usr/bin/env bash
# A throw-away PostgreSQL server for the archive tests (Debian's postgresql package).
#   scripts/pg-test-cluster.sh start        initdb into a new temporary folder, start the server,
#                                           print the folder
#   scripts/pg-test-cluster.sh env [DIR]    print the connection string (key=value) for libpq
#   scripts/pg-test-cluster.sh stop [DIR]   stop the server and remove the folder
#   scripts/pg-test-cluster.sh pause [DIR]  stop the server, keeping its folder and data
#   scripts/pg-test-cluster.sh resume [DIR] start a paused server again
# DIR defaults to $TW_PG_TEST_DIR. The server listens only on a Unix socket in that folder (no
# TCP), trusts local connections and keeps nothing on disk that matters (fsync off). Run as root,
# it runs as the system user twpgtest (created when missing), since PostgreSQL refuses root.
set -euo pipefail
PG_BIN=${TW_PG_BIN:-/usr/lib/postgresql/15/bin}
SERVER_USER=twpgtest
DB_USER=tarnwick

as_server() {
    if [ "$(id -u)" = 0 ]; then runuser -u "$SERVER_USER" -- "$@"; else "$@"; fi
}

folder() {
    local dir=${1:-${TW_PG_TEST_DIR:-}}
    if [ -z "$dir" ] || [ ! -f "$dir/data/PG_VERSION" ]; then
        echo "pg-test-cluster: no test cluster in '${dir}' (give the folder 'start' printed)" >&2
        exit 2
    fi
    echo "$dir"
}

start() {
    [ -x "$PG_BIN/initdb" ] || {
        echo "pg-test-cluster: $PG_BIN/initdb is missing (apt-get install postgresql)" >&2
        exit 1
    }
    local dir
    dir=$(mktemp -d "${TMPDIR:-/tmp}/tw-pgtest.XXXXXX")
    if [ "$(id -u)" = 0 ]; then
        id -u "$SERVER_USER" >/dev/null 2>&1 ||
            useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
                "$SERVER_USER"
        chown "$SERVER_USER" "$dir"
    fi
    if ! as_server "$PG_BIN/initdb" -D "$dir/data" -U "$DB_USER" --auth=trust --encoding=UTF8 \
        --locale=C >"$dir/initdb.log" 2>&1; then
        cat "$dir/initdb.log" >&2
        rm -rf "$dir"
        exit 1
    fi
    if ! run_server "$dir"; then
        rm -rf "$dir"
        exit 1
    fi
    echo "$dir"
}

# Starts the server of the cluster in folder $1; its log goes to the standard error on failure.
run_server() {
    local dir=$1
    as_server "$PG_BIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
        -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c port=5432 \
            -c fsync=off -c synchronous_commit=off -c full_page_writes=off \
            -c max_connections=100" start >/dev/null || {
        cat "$dir/server.log" >&2 || true
        return 1
    }
}

case "${1:-}" in
    start) start ;;
    env)
        dir=$(folder "${2:-}")
        echo "host=$dir port=5432 user=$DB_USER dbname=postgres"
        ;;
    stop)
        dir=$(folder "${2:-}")
        as_server "$PG_BIN/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null || true
        rm -rf "$dir"
        ;;
    pause)
        # A clean shut-down: with synchronous_commit off, an immediate one would lose the last
        # commits.
        dir=$(folder "${2:-}")
        as_server "$PG_BIN/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
        ;;
    resume)
        dir=$(folder "${2:-}")
        run_server "$dir"
        ;;
    *)
        sed -n '2,11p' "$0"
        exit 2
        ;;
esac
