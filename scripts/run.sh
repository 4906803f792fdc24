#!/usr/bin/env bash
# Sets up the machine, builds, and runs the demo installation: ZarnServer on
# port 2000 over the simulated campus, with an embedded database, and
# ZarnRecorder beside it. Ctrl-C ends them all.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
bash scripts/setup.sh
bash scripts/build.sh

export COMMON_APPDATA="${COMMON_APPDATA:-$top/build/demo}"
settings="$COMMON_APPDATA/Brightmoor/Zarn-Server"
database="$COMMON_APPDATA/Brightmoor/ele.fdb"
mkdir -p "$settings"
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
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen

pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null' EXIT INT TERM
build/bin/ZarnServer PORT_2000 &
pids+=($!)
sleep 3
build/bin/ZarnRecorder &
pids+=($!)
echo "ZarnServer listens on 127.0.0.1:2000 (settings in $settings)."
echo "Watch lift 257: bash -c 'exec 3<>/dev/tcp/127.0.0.1/2000; printf \"257 MON START\\r\\n\" >&3; cat <&3'"
wait -n "${pids[@]}"
