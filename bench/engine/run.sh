#!/bin/sh
# Times the merge engine against cp on the same corpus, side by side, and prints the ratio.
# Usage: bench/engine/run.sh [build folder]   (default: build; the bench_engine target is built)
# Each pair runs ROUNDS times (default 5) and the medians are compared; the engine runs with the
# copy threads of THREADS (default "1 2 0", 0 being the run's own choice from the core count).
# The corpus (about 1.2 GiB) goes to $BENCH_TMPDIR, else /var/tmp, and is removed at the end.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=${1:-$source_dir/build}
cmake --build "$build" --target bench_engine -j2 >/dev/null
driver=$build/bench/bench_engine

work=$(mktemp -d "${BENCH_TMPDIR:-/var/tmp}/quillmere-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

now() { date +%s.%N; }
since() { awk -v a="$(now)" -v b="$1" 'BEGIN { printf "%.3f", a - b }'; }

# job <file> <target> <sources...>: merge.txt as the main program writes it (BOM, CR LF).
job() {
    file=$1 target=$2
    shift 2
    printf '\357\273\277OutputFolder:%s\r\n' "$target" >"$file"
    for source in "$@"; do printf '%s\r\n' "$source" >>"$file"; done
}

rounds=${ROUNDS:-5}
thread_counts=${THREADS:-1 2 0}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# timed <target> <command>: seconds for one run from an empty target, after sync.
timed() {
    rm -rf "$1"
    mkdir -p "$1"
    sync
    start=$(now)
    sh -c "$2"
    since "$start"
}

# measure <name> <engine command> <cp command>: medians of the rounds, cp once per round and the
# engine once per round and thread count.
measure() {
    name=$1 engine_cmd=$2 cp_cmd=$3
    cp_times=""
    for _ in $(seq "$rounds"); do cp_times="$cp_times $(timed "$work/t-cp" "$cp_cmd")"; done
    cp_time=$(echo "$cp_times" | tr ' ' '\n' | grep . | median)
    for threads in $thread_counts; do
        export QUILLMERE_BENCH_THREADS="$threads"
        engine_times=""
        for _ in $(seq "$rounds"); do
            engine_times="$engine_times $(timed "$work/t-engine" "$engine_cmd")"
        done
        engine=$(echo "$engine_times" | tr ' ' '\n' | grep . | median)
        engine_count=$(find "$work/t-engine" -type f | wc -l)
        cp_count=$(find "$work/t-cp" -type f | wc -l)
        label=$threads
        [ "$threads" = 0 ] && label=auto
        printf '%-44s threads %-4s engine %7.2f s  cp %7.2f s  ratio %5.2fx  files %s/%s\n' \
            "$name" "$label" "$engine" "$cp_time" "$(awk -v a="$engine" -v b="$cp_time" 'BEGIN { print a / b }')" \
            "$engine_count" "$cp_count"
    done
}

echo "Building the corpus in $work ..."
"$driver" corpus small "$work/small"
"$driver" corpus numbered "$work/numbered"
"$driver" corpus big "$work/big"
cat "$work"/big/* >/dev/null # the first reader should not pay for the page cache alone

job "$work/tree.txt" "$work/t-engine" "$work/small"
measure "20,000 small files, tree copy" \
    "'$driver' run '$work/tree.txt' preservefolderstructure" \
    "cp -rL --preserve=mode,timestamps '$work/small/.' '$work/t-cp/'"

job "$work/flat.txt" "$work/t-engine" "$work/small"
measure "20,000 small files, flat merge" \
    "'$driver' run '$work/flat.txt'" \
    "find -L '$work/small' -type f -print0 | xargs -0 cp -L --preserve=mode,timestamps -t '$work/t-cp'"

# shellcheck disable=SC2046
job "$work/numbered.txt" "$work/t-engine" $(find "$work/numbered" -mindepth 1 -maxdepth 1 -type d | sort)
measure "10,000 files, 200 x 50 same names, numbered" \
    "'$driver' run '$work/numbered.txt' createnumberedcopy" \
    "find -L '$work/numbered' -type f -print0 | sort -z | xargs -0 cp -L --backup=numbered --preserve=mode,timestamps -t '$work/t-cp'"

# The same work measured against a plain tree copy of the corpus: the cost of the numbering
# itself, with cp doing the least it can for the same bytes.
measure "10,000 files, 200 x 50 same names, vs cp -rL" \
    "'$driver' run '$work/numbered.txt' createnumberedcopy" \
    "cp -rL --preserve=mode,timestamps '$work/numbered/.' '$work/t-cp/'"

job "$work/big.txt" "$work/t-engine" "$work/big"
measure "4 files of 256 MiB, tree copy" \
    "'$driver' run '$work/big.txt' preservefolderstructure" \
    "cp -rL --preserve=mode,timestamps '$work/big/.' '$work/t-cp/'"

# The live progress (counters kept by the run, read four times a second by another thread, as the
# worker window reads them) against none, same tree copy.
export QUILLMERE_BENCH_PROGRESS=1
measure "20,000 small files, tree copy, live progress" \
    "'$driver' run '$work/tree.txt' preservefolderstructure" \
    "cp -rL --preserve=mode,timestamps '$work/small/.' '$work/t-cp/'"
