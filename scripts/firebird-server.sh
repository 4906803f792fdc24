#!/usr/bin/env bash
# Starts, stops or reports the Firebird 3 server (Debian's firebird3.0-server)
# on loopback for the tests that connect as localhost:<path>.
#
# usage: scripts/firebird-server.sh start|stop|status
#
# Needs no systemd: the guardian is started directly and its process id kept
# in $STATE_DIR. The server runs with Debian's own configuration (Super mode,
# bound to localhost, port 3050) as the user that runs this script, which is
# root in CI: the embedded tests, run by the same user, share Firebird's lock
# folder with it. The SYSDBA password is the one Debian keeps in
# /etc/firebird/3.0/SYSDBA.password. "start" is idempotent; "stop" ends only
# a server that "start" started.
set -euo pipefail

FBGUARD=/usr/sbin/fbguard
FBSERVER=/usr/sbin/firebird
CONF=/etc/firebird/3.0/firebird.conf
STATE_DIR="${ZARN_FIREBIRD_STATE_DIR:-/tmp/zarn-firebird-server}"
GUARD_PID="$STATE_DIR/fbguard.pid"
SERVER_PID="$STATE_DIR/firebird.pid"
LOG="$STATE_DIR/fbguard.log"

port() {
    local p=""
    if [ -r "$CONF" ]; then
        p="$(sed -n 's/^[[:space:]]*RemoteServicePort[[:space:]]*=[[:space:]]*\([0-9]\+\).*/\1/p' "$CONF" | tail -n 1)"
    fi
    echo "${p:-3050}"
}

PORT="$(port)"

# The server binds to whatever "localhost" resolves to first.
listening() {
    local address
    for address in 127.0.0.1 ::1; do
        if timeout 2 bash -c "exec 3<>/dev/tcp/$address/$PORT" 2>/dev/null; then
            echo "$address"
            return 0
        fi
    done
    return 1
}

alive() { # pid file
    local pid
    [ -f "$1" ] || return 1
    pid="$(cat "$1" 2>/dev/null || true)"
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null
}

report() {
    local address="$1"
    echo "Firebird server listening on $address port $PORT (connect as localhost:/path/to/file.fdb," \
        "user SYSDBA, password in /etc/firebird/3.0/SYSDBA.password)"
}

start() {
    local address
    if address="$(listening)"; then
        report "$address"
        return 0
    fi
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null; then
            exec sudo bash "$0" start
        fi
        echo "starting the Firebird server needs root" >&2
        return 1
    fi
    if [ ! -x "$FBGUARD" ] || [ ! -x "$FBSERVER" ]; then
        echo "$FBGUARD or $FBSERVER missing; install firebird3.0-server (scripts/setup.sh)" >&2
        return 1
    fi
    if alive "$GUARD_PID"; then
        echo "the guardian started earlier (pid $(cat "$GUARD_PID")) runs but nothing listens on port $PORT;" \
            "see $LOG or run: $0 stop" >&2
        return 1
    fi

    mkdir -p "$STATE_DIR" /run/firebird3.0
    rm -f "$GUARD_PID" "$SERVER_PID"
    # The server takes Debian's configuration, not the project's embedded one.
    (
        unset FIREBIRD FIREBIRD_LOCK FIREBIRD_TMP ISC_USER ISC_PASSWORD
        cd /
        setsid "$FBGUARD" -forever -pidfile "$SERVER_PID" >"$LOG" 2>&1 </dev/null &
        echo $! >"$GUARD_PID"
    )

    local waited=0
    until address="$(listening)"; do
        if ! alive "$GUARD_PID" || [ "$waited" -ge 300 ]; then
            echo "the Firebird server did not come up on port $PORT" >&2
            cat "$LOG" >&2 || true
            tail -n 20 /var/log/firebird/firebird3.0.log >&2 2>/dev/null || true
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    report "$address"
}

stop() {
    local pid ended=0
    if ! alive "$GUARD_PID"; then
        rm -f "$GUARD_PID" "$SERVER_PID"
        if address="$(listening)"; then
            echo "a Firebird server not started by $0 listens on port $PORT; left alone"
        else
            echo "Firebird server not running"
        fi
        return 0
    fi
    # The guardian would restart a server that ends on its own, so it goes
    # first; it takes its server down with it.
    pid="$(cat "$GUARD_PID")"
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || { ended=1; break; }
        sleep 0.1
    done
    if alive "$SERVER_PID"; then
        kill -TERM "$(cat "$SERVER_PID")" 2>/dev/null || true
    fi
    rm -f "$GUARD_PID" "$SERVER_PID"
    if [ "$ended" -ne 1 ]; then
        echo "the guardian (pid $pid) did not end" >&2
        return 1
    fi
    echo "Firebird server stopped"
}

status() {
    local address
    if address="$(listening)"; then
        report "$address"
        return 0
    fi
    echo "Firebird server not running"
    return 3
}

case "${1:-}" in
start) start ;;
stop) stop ;;
status) status ;;
*)
    echo "usage: $0 start|stop|status" >&2
    exit 2
    ;;
esac
