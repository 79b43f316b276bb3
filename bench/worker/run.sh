#!/bin/sh
# Runs jobs in the real worker window (offscreen) and prints, per round, the run's time, the
# longest its event loop went without a turn ("stall"), how many turns took over 50 ms, and the
# whole process's peak resident memory (/usr/bin/time, Debian package time).
# Usage: bench/worker/run.sh [build folder]   (default: build; bench_worker and bench_engine are built)
#   CASES    folders10000 (10,000 source folders of 3 small files, flat merge: a log line a folder)
#            and million (1,000,000 files of 1-4 KiB in 10,000 folders, one source, tree copy:
#            the report's million rows); default "folders10000"
#   ROUNDS   rounds of each (default 3)
# The corpora go to $BENCH_TMPDIR, else /var/tmp, and are removed at the end.
set -eu

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$source_dir/build}
cases=${CASES:-folders10000}
rounds=${ROUNDS:-3}

cmake --build "$build" --target bench_worker bench_engine -j2 >/dev/null
work=$(mktemp -d "${BENCH_TMPDIR:-/var/tmp}/quillmere-worker-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

# run <job file> <words...>: ROUNDS runs from an empty target.
run() {
    job=$1
    shift
    for round in $(seq "$rounds"); do
        rm -rf "$work/target"
        mkdir "$work/target"
        sync
        /usr/bin/time -f "%M" -o "$work/rss" "$build/bench/bench_worker" "$job" "$@" 2>/dev/null >"$work/out"
        echo "  round $round: $(cat "$work/out"), peak RSS $(awk '{ printf "%.1f MiB", $1 / 1024 }' "$work/rss")"
    done
}

for case in $cases; do
    job=$work/job.txt
    printf '\357\273\277OutputFolder:%s\r\n' "$work/target" >"$job"
    case $case in
    folders10000)
        "$build/bench/bench_engine" corpus folders 10000 "$work/corpus"
        find "$work/corpus" -mindepth 1 -maxdepth 1 -type d | sort | sed 's/$/\r/' >>"$job"
        echo "10,000 source folders of 3 small files, flat merge:"
        run "$job"
        ;;
    million)
        "$build/bench/bench_engine" corpus files 1000000 10000 "$work/corpus"
        printf '%s\r\n' "$work/corpus" >>"$job"
        echo "1,000,000 files in 10,000 folders, tree copy:"
        run "$job" preservefolderstructure
        ;;
    *)
        echo "unknown case: $case" >&2
        exit 2
        ;;
    esac
    rm -rf "$work/corpus" "$work/target"
done
