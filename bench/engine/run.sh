#!/bin/sh
# Times the merge engine against cp on the same corpus and prints medians, ratios and their spread.
# Usage: bench/engine/run.sh [build folder]   (default: build; the bench_engine target is built)
#
# Rounds are interleaved (cp, engine, cp, engine, ...), ROUNDS of each (default 7, at least 7 is
# advised: neighbours on a shared machine move single figures by 10-20 %), so a slow stretch of the
# machine hits both sides. Per case and copy-thread count it prints the medians, the ratio of the
# medians and the spread of the per-round ratios (lowest to highest; a round's ratio is the engine
# against the cp of the same round).
#   THREADS   copy threads to measure (default "1 2 0"; 0 is the run's own choice)
#   CASES     cases to run (default all): tree flat numbered numbered-cp big progress folders1000
#             folders10000
#   BASELINE  another bench_engine (an older build) measured in the same rounds, as "baseline"
# The corpora (about 1.4 GiB) go to $BENCH_TMPDIR, else /var/tmp, and are removed at the end.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=${1:-$source_dir/build}
cmake --build "$build" --target bench_engine -j2 >/dev/null
driver=$build/bench/bench_engine
baseline=${BASELINE:-}

work=$(mktemp -d "${BENCH_TMPDIR:-/var/tmp}/quillmere-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

rounds=${ROUNDS:-7}
thread_counts=${THREADS:-1 2 0}
cases=${CASES:-tree flat numbered numbered-cp big progress folders1000 folders10000}

wanted() { case " $cases " in *" $1 "*) return 0 ;; esac; return 1; }

now() { date +%s.%N; }
since() { awk -v a="$(now)" -v b="$1" 'BEGIN { printf "%.3f", a - b }'; }

# job <file> <target> <sources...>: merge.txt as the main program writes it (BOM, CR LF).
job() {
    file=$1 target=$2
    shift 2
    printf '\357\273\277OutputFolder:%s\r\n' "$target" >"$file"
    for source in "$@"; do printf '%s\r\n' "$source" >>"$file"; done
}

# job_of_folders <file> <target> <parent>: every folder directly below parent, by name.
job_of_folders() {
    printf '\357\273\277OutputFolder:%s\r\n' "$2" >"$1"
    find "$3" -mindepth 1 -maxdepth 1 -type d | sort | sed 's/$/\r/' >>"$1"
}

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

# measure <name> <engine words> <cp command>: ROUNDS interleaved rounds; each round times cp, then
# the engine once per thread count (and the baseline, when given). The engine's job is $job_file.
measure() {
    name=$1 words=$2 cp_cmd=$3
    results=$work/results
    : >"$results"
    for round in $(seq "$rounds"); do
        cp_time=$(timed "$work/t-cp" "$cp_cmd")
        for threads in $thread_counts; do
            for who in engine ${baseline:+baseline}; do
                program=$driver
                [ "$who" = baseline ] && program=$baseline
                export QUILLMERE_BENCH_THREADS="$threads"
                t=$(timed "$work/t-engine" "'$program' run '$job_file' $words")
                echo "$who $threads $round $t $cp_time" >>"$results"
            done
        done
    done
    cp_count=$(find "$work/t-cp" -type f | wc -l)
    engine_count=$(find "$work/t-engine" -type f | wc -l)
    cp_median=$(awk '{ print $5 }' "$results" | median)
    for threads in $thread_counts; do
        for who in engine ${baseline:+baseline}; do
            rows=$(awk -v w="$who" -v t="$threads" '$1 == w && $2 == t' "$results")
            med=$(echo "$rows" | awk '{ print $4 }' | median)
            spread=$(echo "$rows" | awk '{ r = $4 / $5; if (NR == 1 || r < lo) lo = r; if (NR == 1 || r > hi) hi = r }
                                         END { printf "%.2f-%.2fx", lo, hi }')
            label=$threads
            [ "$threads" = 0 ] && label=auto
            printf '%-40s %-8s threads %-4s %7.2f s  cp %7.2f s  ratio %5.2fx  rounds %s  files %s/%s\n' \
                "$name" "$who" "$label" "$med" "$cp_median" "$(awk -v a="$med" -v b="$cp_median" 'BEGIN { print a / b }')" \
                "$spread" "$engine_count" "$cp_count"
        done
    done
}

flat_cp() { echo "find -L '$1' -type f -print0 | xargs -0 cp -L --preserve=mode,timestamps -t '$work/t-cp'"; }
tree_cp() { echo "cp -rL --preserve=mode,timestamps '$1/.' '$work/t-cp/'"; }

echo "Building the corpora in $work ..."
if wanted tree || wanted flat || wanted progress; then "$driver" corpus small "$work/small"; fi
if wanted numbered || wanted numbered-cp; then "$driver" corpus numbered "$work/numbered"; fi
if wanted big; then
    "$driver" corpus big "$work/big"
    cat "$work"/big/* >/dev/null # the first reader should not pay for the page cache alone
fi
if wanted folders1000; then "$driver" corpus folders 1000 "$work/folders1000"; fi
if wanted folders10000; then "$driver" corpus folders 10000 "$work/folders10000"; fi

job_file=$work/job.txt
if wanted tree; then
    job "$job_file" "$work/t-engine" "$work/small"
    measure "20,000 small files, tree copy" preservefolderstructure "$(tree_cp "$work/small")"
fi
if wanted flat; then
    job "$job_file" "$work/t-engine" "$work/small"
    measure "20,000 small files, flat merge" "" "$(flat_cp "$work/small")"
fi
if wanted numbered; then
    job_of_folders "$job_file" "$work/t-engine" "$work/numbered"
    measure "10,000 files, 200 x 50 same names, numbered" createnumberedcopy \
        "find -L '$work/numbered' -type f -print0 | sort -z | xargs -0 cp -L --backup=numbered --preserve=mode,timestamps -t '$work/t-cp'"
fi
# The same work measured against a plain tree copy of the corpus: the cost of the numbering
# itself, with cp doing the least it can for the same bytes.
if wanted numbered-cp; then
    job_of_folders "$job_file" "$work/t-engine" "$work/numbered"
    measure "10,000 files, 200 x 50 same names, vs cp -rL" createnumberedcopy "$(tree_cp "$work/numbered")"
fi
if wanted big; then
    job "$job_file" "$work/t-engine" "$work/big"
    measure "4 files of 256 MiB, tree copy" preservefolderstructure "$(tree_cp "$work/big")"
fi
# The live progress (counters kept by the run, read four times a second by another thread, as the
# worker window reads them), same tree copy.
if wanted progress; then
    job "$job_file" "$work/t-engine" "$work/small"
    export QUILLMERE_BENCH_PROGRESS=1
    measure "20,000 small files, tree copy, live progress" preservefolderstructure "$(tree_cp "$work/small")"
    unset QUILLMERE_BENCH_PROGRESS
fi
# Many source folders of three files each, merged flat into one target: what a run pays per
# folder. cp copies the same files in as few processes as xargs makes.
for count in 1000 10000; do
    if wanted "folders$count"; then
        job_of_folders "$job_file" "$work/t-engine" "$work/folders$count"
        measure "$count folders of 3 small files, flat merge" "" "$(flat_cp "$work/folders$count")"
    fi
done
