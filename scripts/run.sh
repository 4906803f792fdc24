#!/usr/bin/env bash
# Sets up the machine, builds, and runs the demo installation: ZarnServer on
# port 2000 over the simulated campus, with an embedded database, ZarnRecorder
# beside it, and the Skyvane client on the demo project. Ctrl-C or closing
# Skyvane ends them all; a server that ends on its own can be started again.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
bash scripts/setup.sh
bash scripts/build.sh

export COMMON_APPDATA="${COMMON_APPDATA:-$top/build/demo}"
settings="$COMMON_APPDATA/Brightmoor/Zarn-Server"
client="$COMMON_APPDATA/Brightmoor/Skyvane-Client"
project="$client/data/Demo"
database="$COMMON_APPDATA/Brightmoor/ele.fdb"
mkdir -p "$settings" "$project"
[ -f "$database" ] || bash db/make-db.sh "$database"
if [ ! -f "$settings/ZarnServer.ini" ]; then
    # It will hold the database and mail passwords: readable by its owner only.
    (umask 077 && sed "s|@DB@|$database|" demo/ZarnServer.ini >"$settings/ZarnServer.ini")
fi
[ -f "$settings/buscore.ini" ] || cp demo/buscore.ini "$settings/buscore.ini"
if [ ! -f "$settings/ZarnRecorder.ini" ]; then
    # It names the database password: readable by its owner only.
    (umask 077 && sed "s|@DB@|$database|" demo/ZarnRecorder.ini >"$settings/ZarnRecorder.ini")
fi
if [ ! -f "$client/Skyvane.ini" ]; then
    # It will hold the database password and the users' password hashes:
    # readable by its owner only.
    (umask 077 && sed "s|@DB@|$database|" demo/Skyvane.ini >"$client/Skyvane.ini")
fi
# The alarm plays its sound from the settings folder; the build wrote it into
# the program folder, where the settings dialog lists the sounds to choose.
[ -f "$client/alarm.wav" ] || cp build/bin/alarm.wav "$client/alarm.wav"
# Sets key=value in a section of an INI file (names without regard to case,
# as the programs read them) and keeps the rest, the line ends and the
# owner-only mode as they are.
set_key() {
    local file=$1 section=$2 key=$3 value=$4 tmp
    tmp=$(mktemp "$file.XXXXXX")
    awk -v section="$section" -v key="$key" -v value="$value" '
        {
            line = $0
            eol = ""
            if (sub(/\r$/, "", line)) { eol = "\r"; crlf = "\r" }
            trimmed = line
            gsub(/^[ \t]+|[ \t]+$/, "", trimmed)
            if (substr(trimmed, 1, 1) == "[") {
                if (inside && !done) { print key "=" value crlf; done = 1 }
                inside = toupper(trimmed) == "[" toupper(section) "]"
                seen = seen || inside
            } else if (inside && !done && index(trimmed, "=") > 1) {
                name = substr(trimmed, 1, index(trimmed, "=") - 1)
                sub(/[ \t]+$/, "", name)
                if (toupper(name) == toupper(key)) { print key "=" value eol; done = 1; next }
            }
            print
        }
        END {
            if (done) exit
            if (!seen) print "[" section "]" crlf
            print key "=" value crlf
        }' "$file" >"$tmp"
    mv "$tmp" "$file"
}
# Sets key=value only when the section has no such key: settings made by an
# older run get what the demo shows since, and a value the operator chose is
# kept.
add_key() {
    local file=$1 section=$2 key=$3 value=$4
    awk -v section="$section" -v key="$key" '
        {
            trimmed = $0
            gsub(/\r$/, "", trimmed)
            gsub(/^[ \t]+|[ \t]+$/, "", trimmed)
            if (substr(trimmed, 1, 1) == "[") {
                inside = toupper(trimmed) == "[" toupper(section) "]"
            } else if (inside && index(trimmed, "=") > 1) {
                name = substr(trimmed, 1, index(trimmed, "=") - 1)
                sub(/[ \t]+$/, "", name)
                if (toupper(name) == toupper(key)) found = 1
            }
        }
        END { exit !found }' "$file" || set_key "$file" "$section" "$key" "$value"
}
# Skyvane opens the project named on its command line only with
# LOADLASTPROJECT set, and "Close Project" empties LASTPROJECT: it is set on
# every run, and the project is named. LoginMode 0 (no log-in dialog) comes
# with the demo's settings; a log-in the operator configured since is kept.
set_key "$client/Skyvane.ini" GENERAL LOADLASTPROJECT 1
# The demo offers destination calls, sounds the alarm, shows the notice of a
# critical failure and keeps the critical events until they are deleted.
add_key "$client/Skyvane.ini" GENERAL UseDestCall 1
add_key "$client/Skyvane.ini" GENERAL AlarmSoundInit 1
add_key "$client/Skyvane.ini" GENERAL AlarmDialog 1
add_key "$client/Skyvane.ini" GENERAL AutoDeleteCritEvents 0
# An older demo's escalator menu read registers, whose answers no window shows;
# its two entries, as the demo wrote them, give way to the remote off.
sed -i -e 's/^1=Read Operating Data;24 ,\$9C,\$55\(\r\?\)$/1=Stop (Remote off on);1 0\1/' \
    -e 's/^2=Read Error Registers 1-3;24 \$9C,\$41,\$9C,\$42,\$9C,\$43\(\r\?\)$/2=Run again (Remote off off);2 0\1/' \
    "$client/Skyvane.ini"
grep -qi '^\[MENU_ESCALATOR_TYP1\]' "$client/Skyvane.ini" ||
    sed -n '/^\[MENU_ESCALATOR_TYP1\]/,$p' demo/Skyvane.ini | sed '1s/^/\n/' >>"$client/Skyvane.ini"
# The playback's event names and search filters; its filter dialog rewrites
# one of them, so a copy the operator has is kept.
[ -f "$client/VktRecording.ini" ] || cp demo/VktRecording.ini "$client/VktRecording.ini"
# The server's scheduler runs the timed actions every SCHED_RES seconds (0 is
# off); settings made by an older run get it too.
add_key "$settings/ZarnServer.ini" DEFAULT SCHED_RES 10
[ -f "$project/project.dat" ] || sed "s|@DB@|$database|" demo/project.dat >"$project/project.dat"
# The names of the lifts in the tree and on the pictures; the project manager
# writes into it, so a copy the project already has is kept.
[ -f "$project/campus.ini" ] || cp demo/campus.ini "$project/campus.ini"
# The custom view "Campus Overview" the project opens on; the operator may
# rearrange and save it, so a copy the project already has is kept. A project
# made by an older run gets the view's entry too.
[ -f "$project/CustomView1.dfm" ] || cp demo/CustomView1.dfm "$project/CustomView1.dfm"
grep -qi '^\[CustomView1\]' "$project/project.dat" ||
    printf '\n[CustomView1]\nNAME=Campus Overview\n' >>"$project/project.dat"
display=1
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    display=0
    export QT_QPA_PLATFORM=offscreen
fi

pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null' EXIT
trap 'exit 130' INT TERM
# The server's output goes into a file: when it cannot serve port 2000 (the
# lock of the port is held by another server, the port by another program,
# the bus kernel does not open) it says why there, and the script shows that
# and stops rather than run the client against whatever answers on the port.
serverlog="$COMMON_APPDATA/ZarnServer.log"
build/bin/ZarnServer PORT_2000 >"$serverlog" 2>&1 &
server=$!
pids+=($server)
server_failed() {
    echo "ZarnServer $1. Its output ($serverlog):" >&2
    tail -n 40 "$serverlog" >&2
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
build/bin/ZarnRecorder &
pids+=($!)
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

build/bin/Skyvane "$(basename "$project")" &
skyvane=$!
pids+=($skyvane)
echo "Skyvane shows the demo project (settings in $client)."
if [ "$display" -eq 0 ]; then
    echo "No display: Skyvane runs offscreen, without a window. To see it, run with DISPLAY set (DISPLAY=:0 bash scripts/run.sh)."
fi
# Closing Skyvane ends the demo. A server that ends on its own leaves Skyvane
# (its pictures veiled until the server is back) and the recorder running,
# both connect again by themselves: the operator starts the server again, in
# another terminal, with the command shown: it carries the settings folder and
# the display the server ran on, as the server has a window of its own.
restart="cd $(printf %q "$top") &&"
for name in COMMON_APPDATA DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; do
    [ -z "${!name:-}" ] || restart+=" $name=$(printf %q "${!name}")"
done
restart+=" build/bin/ZarnServer PORT_2000"
while :; do
    wait -n "${pids[@]}" || true
    kill -0 "$skyvane" 2>/dev/null || exit 0
    if [ -n "$server" ] && ! kill -0 "$server" 2>/dev/null; then
        echo "ZarnServer ended (its output: $serverlog). Skyvane and ZarnRecorder keep running; start the server again with:" >&2
        echo "    $restart" >&2
        server=
        alive=()
        for pid in "${pids[@]}"; do
            ! kill -0 "$pid" 2>/dev/null || alive+=("$pid")
        done
        pids=("${alive[@]}")
    else
        exit 1
    fi
done
