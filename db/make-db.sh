#!/usr/bin/env bash
# Makes a fresh ele.fdb from db/ele.sql with isql-fb, embedded (no server).
# The same file serves as the empty template the recorder copies in place
# of the database at its daily exchange.
#
# usage: db/make-db.sh [--force] <path/to/ele.fdb>
set -euo pipefail

usage() {
    echo "usage: $0 [--force] <path/to/ele.fdb>" >&2
    exit 2
}

force=0
target=""
for arg in "$@"; do
    case "$arg" in
    --force) force=1 ;;
    -h | --help) usage ;;
    -*)
        echo "unknown option: $arg" >&2
        usage
        ;;
    *)
        [ -z "$target" ] || usage
        target="$arg"
        ;;
    esac
done
[ -n "$target" ] || usage

script_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
schema="$script_dir/ele.sql"
isql="$(command -v isql-fb || true)"
if [ -z "$isql" ]; then
    echo "isql-fb not found; install firebird3.0-utils (scripts/setup.sh)" >&2
    exit 1
fi

mkdir -p "$(dirname "$target")"
target="$(cd "$(dirname "$target")" && pwd)/$(basename "$target")"
if [ -e "$target" ] && [ "$force" -ne 1 ]; then
    echo "$target exists; use --force to replace it" >&2
    exit 1
fi

# Built beside the target and renamed at the end, so a failing script never
# leaves a half-made database under the target's name.
work="$target.making.$$"
# No other process can know the new file, so the engine may keep its lock
# files in a folder of this run: the shared lock folder of Firebird is
# writable only for root and the firebird group.
lock_dir="$(mktemp -d)"
trap 'rm -f "$work"; rm -rf "$lock_dir"' EXIT
rm -f "$work"

# The path goes into an SQL string literal: apostrophes are doubled. The
# replacement is quoted so that bash takes "&" in it literally.
literal="${work//\'/\'\'}"
sql="$(<"$schema")"
sql="${sql//@ELE_FDB@/"$literal"}"

# Debian's own configuration serves for a single process; a FIREBIRD from
# the caller's environment is left as it is.
if ! output="$(printf '%s\n' "$sql" | FIREBIRD_LOCK="$lock_dir" "$isql" -q -b 2>&1)"; then
    printf '%s\n' "$output" >&2
    echo "making $target failed" >&2
    exit 1
fi
if [ -n "$output" ]; then
    printf '%s\n' "$output"
fi

mv -f "$work" "$target"
rm -rf "$lock_dir"
trap - EXIT
echo "made $target"
