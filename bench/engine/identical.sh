#!/bin/sh
# Times "skip identical files" against rsync --checksum, and "verify" against the same run without
# it, as whole processes. Usage: bench/engine/identical.sh [build folder]   (default: build)
#
# Rounds are interleaved as in run.sh (ROUNDS, default 5). Every round starts from the same target:
# for the clashes, a fresh copy of the prepared target (not timed); for verify, an empty one. Each
# timed command runs after sync. Prints the median seconds of each side and their ratio.
#   CASES   clashes verify-small verify-big (default all)
# The corpora (about 1.2 GiB) go to $BENCH_TMPDIR, else /var/tmp, and are removed at the end.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=${1:-$source_dir/build}
cmake --build "$build" --target bench_engine -j2 >/dev/null
driver=$build/bench/bench_engine
command -v rsync >/dev/null || { echo "rsync is needed for the clashes case" >&2; exit 1; }

work=$(mktemp -d "${BENCH_TMPDIR:-/var/tmp}/quillmere-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
rounds=${ROUNDS:-5}
cases=${CASES:-clashes verify-small verify-big}
wanted() { case " $cases " in *" $1 "*) return 0 ;; esac; return 1; }

now() { date +%s.%N; }
since() { awk -v a="$(now)" -v b="$1" 'BEGIN { printf "%.3f", a - b }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
job() {
    printf '\357\273\277OutputFolder:%s\r\n%s\r\n' "$2" "$3" >"$1"
}

# timed <target> <prepared target or ""> <command>
timed() {
    rm -rf "$1"
    if [ -n "$2" ]; then cp -a "$2" "$1"; else mkdir -p "$1"; fi
    sync
    start=$(now)
    sh -c "$3"
    since "$start"
}

# compare <name> <target> <prepared> <command A> <label A> <command B> <label B>
compare() {
    name=$1 target=$2 prepared=$3
    : >"$work/results"
    for round in $(seq "$rounds"); do
        a=$(timed "$target" "$prepared" "$4")
        b=$(timed "$target" "$prepared" "$6")
        echo "$a $b" >>"$work/results"
    done
    ma=$(awk '{ print $1 }' "$work/results" | median)
    mb=$(awk '{ print $2 }' "$work/results" | median)
    printf '%-44s %s %7.2f s  %s %7.2f s  ratio %5.2fx\n' "$name" "$5" "$ma" "$7" "$mb" \
        "$(awk -v a="$ma" -v b="$mb" 'BEGIN { print a / b }')"
}

echo "Building the corpora in $work ..."
if wanted clashes; then "$driver" corpus clashes "$work/clashes"; fi
if wanted verify-small; then "$driver" corpus small "$work/small"; fi
if wanted verify-big; then "$driver" corpus big "$work/big"; fi

if wanted clashes; then
    job "$work/job.txt" "$work/t" "$work/clashes/source"
    compare "10,000 clashes, half identical" "$work/t" "$work/clashes/target" \
        "'$driver' run '$work/job.txt' preservefolderstructure skipidentical" "engine" \
        "rsync -r --checksum '$work/clashes/source/' '$work/t/'" "rsync"
    # What the run leaves must be what rsync leaves: the source's bytes under every name.
    diff -r "$work/clashes/source" "$work/t" >/dev/null && echo "  target equals the source"
fi
if wanted verify-small; then
    job "$work/job.txt" "$work/t" "$work/small"
    compare "20,000 small files, tree copy" "$work/t" "" \
        "'$driver' run '$work/job.txt' preservefolderstructure verify" "verify" \
        "'$driver' run '$work/job.txt' preservefolderstructure" "plain"
    # The plain run leaves its data in the page cache; verifying waits for the disk. With a sync
    # after it the plain run is timed to the same point: its data on the disk.
    compare "20,000 small files, tree copy, then sync" "$work/t" "" \
        "'$driver' run '$work/job.txt' preservefolderstructure verify && sync" "verify" \
        "'$driver' run '$work/job.txt' preservefolderstructure && sync" "plain"
fi
if wanted verify-big; then
    job "$work/job.txt" "$work/t" "$work/big"
    cat "$work"/big/* >/dev/null
    compare "4 files of 256 MiB, tree copy" "$work/t" "" \
        "'$driver' run '$work/job.txt' preservefolderstructure verify" "verify" \
        "'$driver' run '$work/job.txt' preservefolderstructure" "plain"
    compare "4 files of 256 MiB, tree copy, then sync" "$work/t" "" \
        "'$driver' run '$work/job.txt' preservefolderstructure verify && sync" "verify" \
        "'$driver' run '$work/job.txt' preservefolderstructure && sync" "plain"
fi
