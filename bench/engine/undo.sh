#!/bin/sh
# Times what the run journal costs and what an undo takes, as whole processes of quillmere-cli.
# Usage: bench/engine/undo.sh [build folder] [build folder without the journal]
#
# Corpus: 20,000 files of 1-4 KiB in 1,000 folders, merged flat into an empty target (the engine
# bench's small corpus). Each round, interleaved, after sync:
#   - "merge": quillmere-cli merge of the corpus (the run writes its report and journal);
#   - "undo":  quillmere-cli undo of that run (every file back to the trash, folders removed);
#   - "merge without journal": the same merge by the second build, when one is given (a build of a
#     version before the journal), so the difference is the journal's cost.
# ROUNDS (default 5). Prints the medians. The corpus goes to $BENCH_TMPDIR, else /var/tmp, and the
# runs use a HOME of their own there, so their trash and reports are removed at the end.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=${1:-$source_dir/build}
older=${2:-}
cli=$build/bin/quillmere-cli
[ -x "$cli" ] || { echo "$cli is not built" >&2; exit 1; }

work=$(mktemp -d "${BENCH_TMPDIR:-/var/tmp}/quillmere-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
rounds=${ROUNDS:-5}
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"

now() { date +%s.%N; }
since() { awk -v a="$(now)" -v b="$1" 'BEGIN { printf "%.3f", a - b }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

mkdir -p "$work/src"
i=0
while [ $i -lt 1000 ]; do
    mkdir -p "$work/src/d$i"
    j=0
    while [ $j -lt 20 ]; do
        head -c $((1024 + (i * 20 + j) % 3072)) /dev/urandom >"$work/src/d$i/f$i-$j.bin"
        j=$((j + 1))
    done
    i=$((i + 1))
done
sources=$(ls -d "$work"/src/d* | sort -V)

timed() {
    sync
    start=$(now)
    # shellcheck disable=SC2086
    "$@" >/dev/null 2>&1
    since "$start"
    echo
}

: >"$work/merge.txt"; : >"$work/undo.txt"; : >"$work/older.txt"
round=1
while [ $round -le "$rounds" ]; do
    rm -rf "$work/target" "$HOME/.local/share/Trash"; mkdir -p "$work/target"
    # shellcheck disable=SC2086
    timed "$cli" merge --quiet $sources --target "$work/target" >>"$work/merge.txt"
    timed "$cli" undo >>"$work/undo.txt"
    [ -z "$(ls -A "$work/target")" ] || { echo "the undo left files in the target" >&2; exit 1; }
    if [ -n "$older" ]; then
        rm -rf "$work/target"; mkdir -p "$work/target"
        # shellcheck disable=SC2086
        timed "$older/bin/quillmere-cli" merge --quiet $sources --target "$work/target" >>"$work/older.txt"
    fi
    round=$((round + 1))
done
echo "merge (with journal):    $(median <"$work/merge.txt") s"
echo "undo of that merge:      $(median <"$work/undo.txt") s"
[ -z "$older" ] || echo "merge without journal:   $(median <"$work/older.txt") s"
