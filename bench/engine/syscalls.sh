#!/bin/sh
# Counts the system calls a tree copy makes per file: the engine (`bench_engine run`, the whole
# process with all its threads) against cp -rL --preserve=mode,timestamps, on the same tree of
# small files (1-4 KiB, 20 a folder).
# Usage: bench/engine/syscalls.sh [build folder] [file count]   (default: build, 2000; needs strace)
#
# Each side also copies an empty folder once, and those calls (start-up: loading libraries, Qt's
# set-up, reading the job) are taken off, so the figures are what the copy itself costs a file,
# its folder's share included. QUILLMERE_BENCH_THREADS picks the engine's copy threads (default:
# the run's own choice). Counts, not times: strace slows every call down.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=${1:-$source_dir/build}
files=${2:-2000}
command -v strace >/dev/null || { echo "strace is needed (Debian package strace)" >&2; exit 1; }
cmake --build "$build" --target bench_engine -j2 >/dev/null
driver=$build/bench/bench_engine

work=$(mktemp -d "${BENCH_TMPDIR:-/var/tmp}/quillmere-syscalls.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

"$driver" corpus files "$files" $(((files + 19) / 20)) "$work/tree"
mkdir "$work/empty"

# counted <name> <source> <command>: runs the command (which copies <source> into $work/target)
# under strace and leaves "<call> <count>" lines in $work/<name>.
counted() {
    rm -rf "$work/target"
    mkdir "$work/target"
    printf '\357\273\277OutputFolder:%s\r\n%s\r\n' "$work/target" "$2" >"$work/job.txt"
    sync
    strace -f -c -U calls,name -o "$work/$1.strace" sh -c "exec $3"
    awk '$1 ~ /^[0-9]+$/ && $2 != "total" { print $2, $1 }' "$work/$1.strace" >"$work/$1"
}

engine="'$driver' run '$work/job.txt' preservefolderstructure"
copy() { echo "cp -rL --preserve=mode,timestamps '$1/.' '$work/target/'"; }
counted engine-tree "$work/tree" "$engine"
copied=$(find "$work/target" -type f | wc -l)
[ "$copied" = "$files" ] || echo "the engine copied $copied files, not $files" >&2
counted engine-empty "$work/empty" "$engine"
counted cp-tree "$work/tree" "$(copy "$work/tree")"
copied=$(find "$work/target" -type f | wc -l)
[ "$copied" = "$files" ] || echo "cp copied $copied files, not $files" >&2
counted cp-empty "$work/empty" "$(copy "$work/empty")"

echo "System calls per file, tree copy of $files files in $(((files + 19) / 20)) folders (start-up taken off):"
printf '%-20s %8s %8s\n' call engine cp
awk -v n="$files" '
    { side = FILENAME; sub(/.*\//, "", side); calls[$1] = 1; count[side, $1] = $2 }
    END {
        for (c in calls) {
            e = (count["engine-tree", c] - count["engine-empty", c]) / n
            p = (count["cp-tree", c] - count["cp-empty", c]) / n
            if (e >= 0.005 || p >= 0.005 || e <= -0.005 || p <= -0.005)
                printf "%-20s %8.2f %8.2f\n", c, e, p | "sort -k2,2nr -k3,3nr -k1,1"
            te += e; tp += p
        }
        close("sort -k2,2nr -k3,3nr -k1,1")
        printf "%-20s %8.2f %8.2f\n", "total", te, tp
    }' "$work/engine-tree" "$work/engine-empty" "$work/cp-tree" "$work/cp-empty"
for side in engine cp; do
    printf 'start-up (an empty folder copied), %s: %s calls\n' "$side" \
        "$(awk '{ s += $2 } END { print s }' "$work/$side-empty")"
done
