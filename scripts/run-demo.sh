#!/usr/bin/env bash
# Runs the demo installation from programs already built: lays out its
# settings (scripts/demo-settings.sh), then starts ZarnServer on port 2000 over
# the simulated campus, with an embedded database, ZarnRecorder beside it, and
# the Skyvane client on the demo project. Ctrl-C or closing Skyvane ends them
# all; a server or recorder that ends on its own can be started again.
# scripts/run.sh builds the programs and runs this on build/bin.
#
# usage: scripts/run-demo.sh <program folder>
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "usage: $0 <program folder>" >&2
    exit 2
fi
# The folder as the caller named it, before the script moves to the top.
bin=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."
top=$PWD

export COMMON_APPDATA="${COMMON_APPDATA:-$top/build/demo}"
settings="$COMMON_APPDATA/Brightmoor/Zarn-Server"
client="$COMMON_APPDATA/Brightmoor/Skyvane-Client"
project="$client/data/Demo"
bash scripts/demo-settings.sh "$bin"

display=1
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    display=0
    export QT_QPA_PLATFORM=offscreen
fi

# The command that starts a program of the demo again, in another terminal:
# it carries the settings folder and the display the program ran on, as the
# server and the recorder have windows of their own.
command_line() {
    local line name args
    line="cd $(printf %q "$top") &&"
    for name in COMMON_APPDATA DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_RUNTIME_DIR; do
        [ -z "${!name:-}" ] || line+=" $name=$(printf %q "${!name}")"
    done
    printf -v args '%q ' "$@"
    echo "$line ${args% }"
}

# Each process of this user that has one of the files open (a lock file, or
# "socket:[<inode>]"): "<pid> <command line>", one line each. An argument may
# hold a line break or another control character: it shows as a blank, so
# that no line names another process.
processes_holding() {
    local pid
    # Processes come and go while find looks: what it cannot read is no failure.
    { find /proc/[0-9]*/fd -maxdepth 1 -type l -printf '%h %l\n' 2>/dev/null || true; } |
        awk 'BEGIN { for (i = 1; i < ARGC; i++) wanted[ARGV[i]] = 1; ARGC = 1 }
             substr($0, index($0, " ") + 1) in wanted { split($1, part, "/"); print part[3] }' "$@" |
        sort -nu | while read -r pid; do
        echo "$pid $(LC_ALL=C tr '\000-\037\177' '[ *]' <"/proc/$pid/cmdline" 2>/dev/null | sed 's/ $//')"
    done
}

# The sockets that listen on the TCP port, as processes_holding names them.
listening_sockets() {
    local port
    port=$(printf '%04X' "$1")
    awk -v port="$port" '$4 == "0A" && substr($2, index($2, ":") + 1) == port { print "socket:[" $10 "]" }' \
        /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

# Names the processes that hold what keeps the server from port 2000, and how
# to end them: a server started again by hand outlives the demo that printed
# its command, and holds the port's lock on the next run.
name_port_holders() {
    local lock holders what sockets pid command holder_pids=()
    lock=$(sed -n 's/^.*Another ZarnServer serves port 2000 (it holds the lock \(.*\)): this one ends\..*$/\1/p' \
        "$serverlog" | tail -n 1)
    if [ -n "$lock" ]; then
        holders=$(processes_holding "$lock")
        what="the lock of port 2000 ($lock)"
    elif grep -q "Tcp-Server on Port 2000 cannot listen" "$serverlog"; then
        mapfile -t sockets < <(listening_sockets 2000)
        holders=$([ ${#sockets[@]} -eq 0 ] || processes_holding "${sockets[@]}")
        what="port 2000"
    else
        return 0
    fi
    if [ -z "$holders" ]; then
        echo "No process of $(id -un) holds $what: another user's does, or one in another namespace." >&2
        return 0
    fi
    echo "${what^} is held by:" >&2
    while read -r pid command; do
        echo "    process $pid: $command" >&2
        holder_pids+=("$pid")
    done <<<"$holders"
    echo "End it with: kill ${holder_pids[*]}, then run the demo again." >&2
}

pids=()
# Under set -e a failed kill (a program that has just ended) would turn the
# exit code into 1.
trap 'kill "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM
# The server's output goes into a file: when it cannot serve port 2000 (the
# lock of the port is held by another server, the port by another program,
# the bus kernel does not open) it says why there, and the script shows that,
# names the process in the way, and stops rather than run the client against
# whatever answers on the port.
serverlog="$COMMON_APPDATA/ZarnServer.log"
"$bin/ZarnServer" PORT_2000 >"$serverlog" 2>&1 &
server=$!
pids+=($server)
server_failed() {
    echo "ZarnServer $1. Its output ($serverlog):" >&2
    tail -n 40 "$serverlog" >&2
    name_port_holders
    exit 1
}
for ((waited = 0; ; waited++)); do
    ! grep -q "Tcp-Server on Port 2000 started" "$serverlog" || break
    kill -0 "$server" 2>/dev/null || server_failed "ended at its start"
    if grep -q -e "Tcp-Server on Port 2000 cannot listen" -e "Kernel Couldn't open Comport" "$serverlog"; then
        server_failed "does not serve port 2000"
    fi
    ((waited < 60)) || server_failed "did not listen on port 2000 within 60 s"
    sleep 1
done
"$bin/ZarnRecorder" &
recorder=$!
pids+=($recorder)
echo "ZarnServer listens on 127.0.0.1:2000 (settings in $settings, its output in $serverlog)."
echo "Watch lift 257: bash -c 'exec 3<>/dev/tcp/127.0.0.1/2000; printf \"257 MON START\\r\\n\" >&3; cat <&3'"

# Skyvane builds its project tree from the project's campus.xml, which the
# server writes once its first bus scan is done: without it the first run
# would show an empty tree. A copy the project already has is kept.
if [ ! -f "$project/campus.xml" ]; then
    campus="$settings/tmp/2000/campus.xml"
    echo "Waiting for the server's first bus scan to write $campus (about a minute)..."
    for ((waited = 0; waited < 300; waited++)); do
        [ ! -f "$campus" ] || break
        kill -0 "$server" 2>/dev/null || server_failed "ended before it wrote $campus"
        sleep 1
    done
    if [ ! -f "$campus" ]; then
        echo "ZarnServer wrote no $campus within 300 s: its bus scan did not finish." >&2
        exit 1
    fi
    cp "$campus" "$project/campus.xml"
fi

"$bin/Skyvane" "$(basename "$project")" &
skyvane=$!
pids+=($skyvane)
echo "Skyvane shows the demo project (settings in $client)."
if [ "$display" -eq 0 ]; then
    echo "No display: Skyvane runs offscreen, without a window. To see it, run with DISPLAY set (DISPLAY=:0 bash scripts/run.sh)."
fi

# What still runs beside Skyvane, for the messages below.
keep_running() {
    if [ -n "$server$recorder" ]; then
        echo "Skyvane and $([ -n "$server" ] && echo ZarnServer || echo ZarnRecorder) keep running"
    else
        echo "Skyvane keeps running"
    fi
}

# Closing Skyvane ends the demo. A server or recorder that ends on its own
# leaves the others running (Skyvane's pictures veiled until the server is
# back); Skyvane and the recorder connect to a server again by themselves. The
# operator starts the program again, in another terminal, with the command
# shown.
while :; do
    ended=
    status=0
    for pid in "${pids[@]}"; do
        kill -0 "$pid" 2>/dev/null || ended=$pid
    done
    if [ -n "$ended" ]; then
        wait "$ended" 2>/dev/null || status=$?
    else
        # A program that ends while the shell runs something else may leave
        # the shell's job table before this wait sees it: the check above
        # finds it on the next round.
        wait -n -p ended "${pids[@]}" 2>/dev/null || status=$?
        [ -n "$ended" ] || continue
    fi
    case "$ended" in
    "$skyvane") exit 0 ;;
    "$server")
        server=
        echo "ZarnServer ended (exit code $status; its output: $serverlog). $(keep_running); start the server again with:" >&2
        echo "    $(command_line "$bin/ZarnServer" PORT_2000)" >&2
        ;;
    "$recorder")
        recorder=
        echo "ZarnRecorder ended (exit code $status). $(keep_running); start the recorder again with:" >&2
        echo "    $(command_line "$bin/ZarnRecorder")" >&2
        ;;
    *) exit 1 ;;
    esac
    alive=()
    for pid in "${pids[@]}"; do
        [ "$pid" = "$ended" ] || alive+=("$pid")
    done
    pids=("${alive[@]}")
done
