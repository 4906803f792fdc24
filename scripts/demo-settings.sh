#!/usr/bin/env bash
# Lays out the demo installation's settings and project under $COMMON_APPDATA
# from demo/, and gives settings an earlier run made what the demo shows since,
# keeping what the operator chose. scripts/run-demo.sh runs it before it starts
# the programs.
#
# usage: COMMON_APPDATA=<folder> scripts/demo-settings.sh <program folder>
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 1 ] || [ -z "${COMMON_APPDATA:-}" ]; then
    echo "usage: COMMON_APPDATA=<folder> $0 <program folder>" >&2
    exit 2
fi
bin=$1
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
[ -f "$client/alarm.wav" ] || cp "$bin/alarm.wav" "$client/alarm.wav"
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
