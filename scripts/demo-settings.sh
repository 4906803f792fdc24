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

# The INI rules of the programs: a line whose trimmed text starts with "[" heads
# a section named by what stands up to the first "]", trimmed; a line that is
# neither blank nor a ";" comment is a key, named by what stands before its
# first "=", trimmed; names are compared without regard to case, and of two
# sections of one name the programs read the first only. The edits below find
# sections and keys by these rules, so what they write is what the programs read.
ini_awk_rules='
    # Names and values come through the environment, as they stand: awk -v
    # would take their backslashes as escapes.
    BEGIN {
        section = ENVIRON["INI_SECTION"]; key = ENVIRON["INI_KEY"]; value = ENVIRON["INI_VALUE"]
        old = ENVIRON["INI_OLD"]; crlf = ENVIRON["INI_CRLF"]
    }
    function trim(s) { gsub(/^[ \t\r\v\f]+|[ \t\r\v\f]+$/, "", s); return s }
    # Sets header to whether the trimmed line heads a section, and returns its name.
    function section_of(t,   end) {
        header = substr(t, 1, 1) == "["
        if (!header) return ""
        end = index(t, "]")
        return toupper(trim(end ? substr(t, 2, end - 2) : substr(t, 2)))
    }
    # The key a trimmed line holds, or "" for blank and comment lines.
    function key_of(t,   eq) {
        if (t == "" || substr(t, 1, 1) == ";") return ""
        eq = index(t, "=")
        return trim(eq ? substr(t, 1, eq - 1) : t)
    }
    # Reads the next line: raw keeps it as it stands, eol its CR, t its trimmed text.
    function take(line) {
        raw = line
        eol = sub(/\r$/, "", line) ? "\r" : ""
        t = trim(line)
        name = section_of(t)
        if (header) {
            inside = !seen && name == toupper(section)
            seen = seen || inside
        }
    }
'

# Writes what the command prints over the file: through a symbolic link to
# the file it names, by a rename in its folder, so that a failure leaves the
# old file whole, or no file where there was none. The file keeps its mode; a
# new one gets the mode given. A file that cannot be written stops the run,
# with the reason.
write_file() {
    local file=$1 mode=$2 target tmp
    shift 2
    if ! target=$(readlink -f -- "$file"); then
        cannot_write "$file" "its folder $(dirname -- "$file") is not there"
    fi
    if [ -e "$target" ] && [ ! -w "$target" ]; then
        cannot_write "$file" "it is read-only"
    fi
    [ ! -e "$target" ] || mode=--reference=$target
    tmp=$(mktemp -- "$target.XXXXXX") || cannot_write "$file" "no temporary file beside it"
    if ! "$@" >"$tmp" || ! chmod "$mode" -- "$tmp" || ! mv -f -- "$tmp" "$target"; then
        rm -f -- "$tmp"
        cannot_write "$file" "see above"
    fi
}

cannot_write() {
    echo "demo-settings.sh: cannot write $1 ($2); it is left as it was." >&2
    exit 1
}

# The mode of a new file that holds no password, as the umask gives it.
public_mode=$(printf '%o' $((0666 & ~0$(umask))))

# Prints the template with the database path in place of @DB@, as it stands:
# no character of the path has a meaning of its own here.
with_database() {
    DATABASE=$database awk '{
        line = $0
        out = ""
        while ((at = index(line, "@DB@")) > 0) {
            out = out substr(line, 1, at - 1) ENVIRON["DATABASE"]
            line = substr(line, at + 4)
        }
        print out line
    }' "$1"
}

# Whether the file has the section.
ini_has_section() {
    local file=$1 section=$2
    INI_SECTION=$section awk "$ini_awk_rules"'
        { take($0); if (inside) exit }
        END { exit !seen }' "$file"
}

# Prints the section the programs read: its header and its lines, up to the
# next header.
ini_section() {
    local file=$1 section=$2
    INI_SECTION=$section awk "$ini_awk_rules"'
        { take($0); if (header && !inside && printed) exit; if (inside) { print raw; printed = 1 } }' "$file"
}

# Whether the section has the key.
ini_has_key() {
    local file=$1 section=$2 key=$3
    INI_SECTION=$section INI_KEY=$key awk "$ini_awk_rules"'
        { take($0); if (inside && !header && toupper(key_of(t)) == toupper(key)) { found = 1; exit } }
        END { exit !found }' "$file"
}

# Sets key=value in the section and keeps the rest and the line ends. A new
# key goes behind the section's last line that is not blank, a new section at
# the end, set off by a blank line, as the programs write them.
ini_set() {
    local file=$1 section=$2 key=$3 value=$4 crlf=""
    ! grep -q $'\r$' "$file" || crlf=$'\r'
    write_file "$file" "" env INI_SECTION="$section" INI_KEY="$key" INI_VALUE="$value" INI_CRLF="$crlf" \
        awk "$ini_awk_rules"'
        # Blank lines of the section wait, so that a new key can go before them.
        function flush() { printf "%s", blanks; blanks = "" }
        function put(line) { flush(); print line; last_blank = trim(line) == "" }
        function add_key() { print key "=" value crlf; done = 1 }
        {
            was_inside = inside
            take($0)
            if (header) {
                if (was_inside && !done) add_key()
                put(raw)
            } else if (inside && !done && t == "") {
                blanks = blanks raw "\n"
            } else if (inside && !done && toupper(key_of(t)) == toupper(key)) {
                put(key_of(t) "=" value eol)
                done = 1
            } else {
                put(raw)
            }
        }
        END {
            if (inside && !done) add_key()
            flush()
            if (done) exit
            if (NR > 0 && !last_blank) print crlf
            print "[" section "]" crlf
            print key "=" value crlf
        }' "$file"
}

# Sets key=value only when the section has no such key: settings made by an
# older run get what the demo shows since, and a value the operator chose is
# kept.
ini_add() {
    ini_has_key "$1" "$2" "$3" || ini_set "$@"
}

# The value of the key in the section, as the programs read it.
ini_value() {
    local file=$1 section=$2 key=$3
    INI_SECTION=$section INI_KEY=$key awk "$ini_awk_rules"'
        {
            take($0)
            if (inside && !header && toupper(key_of(t)) == toupper(key)) {
                print trim(substr(t, index(t, "=") + 1))
                exit
            }
        }' "$file"
}

# Appends the lines to the file, set off by a blank line, with the file's
# line ends.
ini_append() {
    local file=$1 lines=$2 crlf=""
    ! grep -q $'\r$' "$file" || crlf=$'\r'
    write_file "$file" "" append_lines "$file" "$lines" "$crlf"
}

append_lines() {
    cat -- "$1" && printf '%s\n' "$3" && printf '%s\n' "$2" | sed "s/\$/$3/"
}

# Gives the key the value New where it holds Old, in the section only.
ini_replace_value() {
    local file=$1 found=0
    local -x INI_SECTION=$2 INI_KEY=$3 INI_OLD=$4 INI_VALUE=$5
    awk "$ini_awk_rules"'
        {
            take($0)
            if (inside && !header && toupper(key_of(t)) == toupper(key) && trim(substr(t, index(t, "=") + 1)) == old) {
                found = 1
                exit
            }
        }
        END { exit !found }' "$file" || found=$?
    # 1: the file does not hold it; more: awk could not read the file.
    [ "$found" -ne 1 ] || return 0
    [ "$found" -eq 0 ] || cannot_write "$file" "it cannot be read"
    write_file "$file" "" awk "$ini_awk_rules"'
        {
            take($0)
            if (inside && !header && toupper(key_of(t)) == toupper(key) && trim(substr(t, index(t, "=") + 1)) == old)
                print key_of(t) "=" value eol
            else
                print raw
        }' "$file"
}

# A line break would end the settings' line early: the programs would read
# another path.
case $database in
*$'\n'* | *$'\r'*)
    echo "demo-settings.sh: the settings cannot name the database $database: its path holds a line break." >&2
    exit 1
    ;;
esac
mkdir -p "$settings" "$project"
[ -f "$database" ] || bash db/make-db.sh "$database"
# The settings of the server, the recorder and the client will hold the
# database's password, the server's the mail password too, and the client's
# its users' password hashes: readable by their owner only.
[ -f "$settings/ZarnServer.ini" ] || write_file "$settings/ZarnServer.ini" 600 with_database demo/ZarnServer.ini
[ -f "$settings/buscore.ini" ] || write_file "$settings/buscore.ini" "$public_mode" cat demo/buscore.ini
[ -f "$settings/ZarnRecorder.ini" ] || write_file "$settings/ZarnRecorder.ini" 600 with_database demo/ZarnRecorder.ini
[ -f "$client/Skyvane.ini" ] || write_file "$client/Skyvane.ini" 600 with_database demo/Skyvane.ini
# The alarm plays its sound from the settings folder; the build wrote it into
# the program folder, where the settings dialog lists the sounds to choose.
[ -f "$client/alarm.wav" ] || write_file "$client/alarm.wav" "$public_mode" cat "$bin/alarm.wav"

# Skyvane opens the project named on its command line only with
# LOADLASTPROJECT set, and "Close Project" empties LASTPROJECT: it is set on
# every run, and the project is named. LoginMode 0 (no log-in dialog) comes
# with the demo's settings; a log-in the operator configured since is kept.
ini_set "$client/Skyvane.ini" GENERAL LOADLASTPROJECT 1
# The demo offers destination calls, sounds the alarm, shows the notice of a
# critical failure and keeps the critical events until they are deleted.
ini_add "$client/Skyvane.ini" GENERAL UseDestCall 1
ini_add "$client/Skyvane.ini" GENERAL AlarmSoundInit 1
ini_add "$client/Skyvane.ini" GENERAL AlarmDialog 1
ini_add "$client/Skyvane.ini" GENERAL AutoDeleteCritEvents 0
# An older demo's escalator menu read registers, whose answers no window shows;
# its two entries, as the demo wrote them, give way to the remote off. Menus
# of other kinds are the operator's, whatever their entries say.
ini_replace_value "$client/Skyvane.ini" MENU_ESCALATOR_TYP1 1 'Read Operating Data;24 ,$9C,$55' \
    'Stop (Remote off on);1 0'
ini_replace_value "$client/Skyvane.ini" MENU_ESCALATOR_TYP1 2 'Read Error Registers 1-3;24 $9C,$41,$9C,$42,$9C,$43' \
    'Run again (Remote off off);2 0'
if ! ini_has_section "$client/Skyvane.ini" MENU_ESCALATOR_TYP1; then
    menu=$(ini_section demo/Skyvane.ini MENU_ESCALATOR_TYP1)
    ini_append "$client/Skyvane.ini" "$menu"
fi
# The playback's event names and search filters; its filter dialog rewrites
# one of them, so a copy the operator has is kept. The filters an older demo
# wrote there looked for a controller recording's events only and did not say
# so: those of them nobody changed give way to the demo's.
if [ -f "$client/VktRecording.ini" ]; then
    while IFS='|' read -r section key old; do
        ini_replace_value "$client/VktRecording.ini" "$section" "$key" "$old" \
            "$(ini_value demo/VktRecording.ini "$section" "$key")"
    done <<'EOF'
PREFILTER|1|Without drive curve;Ohne Fahrkurve;0,REC_EXT2,EV_POSVEL
FILTER2|1|Events of the filter dialog;Ereignisse des Filterdialogs;1,REC_EXT2,*
FILTER2|2|Failures and door states;Stoerungen und Tuerzustaende;1O,REC_EXT2,EV_POL_HDLR;1O,REC_EXT2,EV_ERROR;1O,REC_EXT2,EV_ERRORP;1O,REC_EXT2,EV_DOOR_STATE
FILTER2|3|Failures;Stoerungen;1O,REC_EXT2,EV_POL_HDLR;1O,REC_EXT2,EV_ERROR;1O,REC_EXT2,EV_ERRORP
FILTER2|4|Door states;Tuerzustaende;1,REC_EXT2,EV_DOOR_STATE
FILTER2|5|Calls;Rufe;1,REC_EXT2,EV_MSG_LON_IN
EOF
else
    write_file "$client/VktRecording.ini" "$public_mode" cat demo/VktRecording.ini
fi
# The server's scheduler runs the timed actions every SCHED_RES seconds (0 is
# off); settings made by an older run get it too.
ini_add "$settings/ZarnServer.ini" DEFAULT SCHED_RES 10
[ -f "$project/project.dat" ] || write_file "$project/project.dat" "$public_mode" with_database demo/project.dat
# The names of the lifts in the tree and on the pictures; the project manager
# writes into it, so a copy the project already has is kept.
[ -f "$project/campus.ini" ] || write_file "$project/campus.ini" "$public_mode" cat demo/campus.ini
# The custom view "Campus Overview" the project opens on; the operator may
# rearrange and save it, so a copy the project already has is kept. A project
# made by an older run gets the view's entry too.
[ -f "$project/CustomView1.dfm" ] || write_file "$project/CustomView1.dfm" "$public_mode" cat demo/CustomView1.dfm
ini_has_section "$project/project.dat" CustomView1 || ini_set "$project/project.dat" CustomView1 NAME 'Campus Overview'
