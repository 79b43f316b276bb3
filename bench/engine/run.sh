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
#   CASES     cases to run (default all but million): tree flat numbered numbered-cp big progress
#             folders1000 folders10000 reflink-btrfs reflink-xfs; million on request
#   BASELINE  another bench_engine (an older build) measured in the same rounds, as "baseline"
#   COLD=1    empty the page cache (sync, then 3 into /proc/sys/vm/drop_caches) before every timed
#             run, cp's and the engine's; the programs themselves are read back in before the clock
#             starts, so what starts cold is the corpus. Needs root: without it the script says so
#             and measures nothing.
#   MILLION   files and folders of the million case (default "1000000 10000")
#
# reflink-btrfs, reflink-xfs: the big corpus in a file system of its own (a 3 GiB sparse image in
# the scratch folder, made with mkfs.btrfs or mkfs.xfs and loop-mounted), copied within it by the
# engine, by cp -rL --preserve=mode,timestamps (which shares the blocks instead of copying them)
# and by the same cp with --reflink=never (a real byte copy). After the rounds it prints how many
# of the engine's and cp's copies share their blocks with the sources (filefrag). Needs root, loop
# devices and btrfs-progs or xfsprogs; each is skipped with a message otherwise.
# million: 100,000 files of 1-4 KiB in 1,000 folders, then 1,000,000 in 10,000 (MILLION), tree
# copies, each corpus made and removed in turn (about 4 GiB and 1 M inodes at a time, twice that
# with the targets; 3 rounds took about 90 minutes on 2 shared cores, deleting included). ROUNDS
# defaults to 3 here; besides the times it prints the engine's peak resident memory (/usr/bin/time,
# Debian package time), each run's time until a sync right after it returns (its data on the disk:
# a run of 100,000 files fits the memory the kernel lets wait, a million do not) and the ratios of
# the large corpus to the small one.
# The corpora (about 1.4 GiB) go to $BENCH_TMPDIR, else /var/tmp, and are removed at the end.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=${1:-$source_dir/build}
driver=$build/bench/bench_engine
baseline=${BASELINE:-}

rounds=${ROUNDS:-7}
thread_counts=${THREADS:-1 2 0}
cases=${CASES:-tree flat numbered numbered-cp big progress folders1000 folders10000 reflink-btrfs reflink-xfs}
cold=${COLD:-0}
million=${MILLION:-1000000 10000}

if [ "$cold" = 1 ] && ! { [ "$(id -u)" = 0 ] && [ -w /proc/sys/vm/drop_caches ]; }; then
    echo "COLD=1 empties the page cache before each run, which needs root: nothing measured." >&2
    exit 0
fi

cmake --build "$build" --target bench_engine -j2 >/dev/null

work=$(mktemp -d "${BENCH_TMPDIR:-/var/tmp}/quillmere-bench.XXXXXX")
# The reflink cases' file systems are mounted below the scratch folder: unmounted (which also
# frees the loop device) before it is removed.
cleanup() {
    for mounted in "$work"/mnt-*; do
        if mountpoint -q "$mounted" 2>/dev/null; then umount "$mounted" || umount -l "$mounted"; fi
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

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

# timed <target> <command>: seconds for one run from an empty target, after sync (and with COLD=1
# an empty page cache).
timed() {
    rm -rf "$1"
    mkdir -p "$1"
    sync
    if [ "$cold" = 1 ]; then
        echo 3 >/proc/sys/vm/drop_caches
        # Loading the programs is not what is measured: cp, the driver and its Qt libraries are
        # read in again by a run that touches no corpus.
        cp --version >/dev/null
        "$driver" >/dev/null 2>&1 || true
        if [ -n "$baseline" ]; then "$baseline" >/dev/null 2>&1 || true; fi
    fi
    start=$(now)
    sh -c "$2"
    elapsed=$(since "$start")
    # A run that leaves its copies to the kernel's write-back is done before its data is on the
    # disk: with synced=1 the time until a sync right after it returns is kept in $work/disk too.
    if [ "$synced" = 1 ]; then
        sync
        since "$start" >"$work/disk"
    fi
    echo "$elapsed"
}

# measure <name> <engine words> <cp command> [<byte-copy command>]: ROUNDS interleaved rounds; each
# round times cp, then the byte-copy command when given (its target, $out/t-bytes, is removed at
# once: the reflink cases' file systems hold one such copy at a time), then the engine once per
# thread count (and the baseline, when given). The engine's job is $job_file, writing to
# $out/t-engine; cp writes to $out/t-cp. With rss=1 the engine's peak resident memory is kept too.
# Each printed line is also kept in $work/medians as "<tag> <who> <threads> <median> <cp median>
# <median peak RSS in KiB>", for cases that compare two measurements.
measure() {
    name=$1 words=$2 cp_cmd=$3 bytes_cmd=${4:-}
    results=$work/results
    : >"$results"
    for round in $(seq "$rounds"); do
        cp_time=$(timed "$out/t-cp" "$cp_cmd")
        cp_disk=-
        [ "$synced" = 1 ] && cp_disk=$(cat "$work/disk")
        if [ -n "$bytes_cmd" ]; then
            echo "bytes - $round $(timed "$out/t-bytes" "$bytes_cmd") $cp_time -" >>"$results"
            rm -rf "$out/t-bytes"
        fi
        for threads in $thread_counts; do
            for who in engine ${baseline:+baseline}; do
                program=$driver
                [ "$who" = baseline ] && program=$baseline
                export QUILLMERE_BENCH_THREADS="$threads"
                if [ "$rss" = 1 ]; then
                    t=$(timed "$out/t-engine" "/usr/bin/time -f %M -o '$work/rss' '$program' run '$job_file' $words")
                    peak=$(tail -n 1 "$work/rss")
                else
                    t=$(timed "$out/t-engine" "'$program' run '$job_file' $words")
                    peak=-
                fi
                disk=-
                [ "$synced" = 1 ] && disk=$(cat "$work/disk")
                echo "$who $threads $round $t $cp_time $peak $disk $cp_disk" >>"$results"
            done
        done
    done
    cp_count=$(find "$out/t-cp" -type f | wc -l)
    engine_count=$(find "$out/t-engine" -type f | wc -l)
    cp_median=$(awk '$1 != "bytes" { print $5 }' "$results" | median)
    cp_disk_median=-
    [ "$synced" = 1 ] && cp_disk_median=$(awk '$1 != "bytes" { print $8 }' "$results" | median)
    if [ -n "$bytes_cmd" ]; then
        bytes_median=$(awk '$1 == "bytes" { print $4 }' "$results" | median)
        printf '%-40s %-21s %7.2f s  cp %7.2f s  ratio %5.2fx\n' "$name" "cp --reflink=never" "$bytes_median" \
            "$cp_median" "$(awk -v a="$bytes_median" -v b="$cp_median" 'BEGIN { print a / b }')"
    fi
    for threads in $thread_counts; do
        for who in engine ${baseline:+baseline}; do
            rows=$(awk -v w="$who" -v t="$threads" '$1 == w && $2 == t' "$results")
            med=$(echo "$rows" | awk '{ print $4 }' | median)
            spread=$(echo "$rows" | awk '{ r = $4 / $5; if (NR == 1 || r < lo) lo = r; if (NR == 1 || r > hi) hi = r }
                                         END { printf "%.2f-%.2fx", lo, hi }')
            label=$threads
            [ "$threads" = 0 ] && label=auto
            extra=
            rss_median=-
            if [ "$rss" = 1 ]; then
                rss_median=$(echo "$rows" | awk '{ print $6 }' | median)
                extra=$(echo "$rows" | awk -v m="$rss_median" '{ if ($6 > hi) hi = $6 }
                                         END { printf "  peak RSS %.1f MiB (highest %.1f)", m / 1024, hi / 1024 }')
            fi
            disk_median=-
            if [ "$synced" = 1 ]; then
                disk_median=$(echo "$rows" | awk '{ print $7 }' | median)
                extra="$extra  with the sync after $(awk -v a="$disk_median" -v b="$cp_disk_median" \
                    'BEGIN { printf "%.2f s, cp %.2f s, ratio %.2fx", a, b, a / b }')"
            fi
            if [ -n "$bytes_cmd" ]; then
                extra="$extra  against the byte copy $(awk -v a="$med" -v b="$bytes_median" 'BEGIN { printf "%.2fx", a / b }')"
            fi
            printf '%-40s %-8s threads %-4s %7.2f s  cp %7.2f s  ratio %5.2fx  rounds %s  files %s/%s%s\n' \
                "$name" "$who" "$label" "$med" "$cp_median" "$(awk -v a="$med" -v b="$cp_median" 'BEGIN { print a / b }')" \
                "$spread" "$engine_count" "$cp_count" "$extra"
            echo "${tag:--} $who $threads $med $cp_median $rss_median $disk_median $cp_disk_median" >>"$work/medians"
        done
    done
}

flat_cp() { echo "find -L '$1' -type f -print0 | xargs -0 cp -L --preserve=mode,timestamps -t '$out/t-cp'"; }
tree_cp() { echo "cp -rL --preserve=mode,timestamps '$1/.' '$out/t-cp/'"; }

# first_block <file>: where the file's first extent lies on the device.
first_block() { filefrag -v "$1" 2>/dev/null | awk '$1 == "0:" { print $4; exit }'; }

# sharing <source folder> <copy folder>: "n/m" of the copy's files whose every extent the file
# system reports as shared and whose first extent is the source's own.
sharing() {
    total=0 shared=0
    for copy in "$2"/*; do
        total=$((total + 1))
        extents=$(filefrag -v "$copy" 2>/dev/null | awk '$1 ~ /^[0-9]+:$/ { n++; if ($0 ~ /shared/) s++ }
                                                        END { print (n > 0 && n == s) ? "all" : "not" }')
        if [ "$extents" = all ] && [ "$(first_block "$copy")" = "$(first_block "$1/${copy##*/}")" ]; then
            shared=$((shared + 1))
        fi
    done
    echo "$shared/$total"
}

# reflink_case <file system> <its Debian package>: the big corpus in a file system of its own,
# copied within it.
reflink_case() {
    fs=$1 package=$2
    if [ "$(id -u)" != 0 ]; then
        echo "reflink-$fs: skipped, mounting an image needs root"
        return 0
    fi
    if ! command -v "mkfs.$fs" >/dev/null 2>&1 || ! command -v filefrag >/dev/null 2>&1; then
        echo "reflink-$fs: skipped, mkfs.$fs or filefrag missing (Debian packages $package, e2fsprogs)"
        return 0
    fi
    if ! losetup -f >/dev/null 2>&1; then
        echo "reflink-$fs: skipped, no loop device free or none at all"
        return 0
    fi
    image=$work/$fs.img mnt=$work/mnt-$fs
    truncate -s 3G "$image"
    mkdir -p "$mnt"
    if ! "mkfs.$fs" -q -f "$image" >/dev/null || ! mount -o loop "$image" "$mnt"; then
        echo "reflink-$fs: skipped, the image could not be made or mounted"
        rm -f "$image"
        return 0
    fi
    "$driver" corpus big "$mnt/big"
    cat "$mnt"/big/* >/dev/null
    out=$mnt
    job "$job_file" "$out/t-engine" "$mnt/big"
    measure "4 files of 256 MiB, tree copy, $fs" preservefolderstructure "$(tree_cp "$mnt/big")" \
        "cp -rL --reflink=never --preserve=mode,timestamps '$mnt/big/.' '$out/t-bytes/'"
    echo "reflink-$fs: files sharing all their blocks with the source: engine (last round) $(sharing "$mnt/big" "$out/t-engine"), cp $(sharing "$mnt/big" "$out/t-cp")"
    out=$work
    umount "$mnt"
    rmdir "$mnt"
    rm -f "$image"
}

out=$work
rss=0
synced=0
[ "$cold" = 1 ] && echo "Cold page cache before every timed run."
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
for fs in btrfs xfs; do
    if wanted "reflink-$fs"; then
        package=btrfs-progs
        [ "$fs" = xfs ] && package=xfsprogs
        reflink_case "$fs" "$package"
    fi
done
# What a run keeps per file shows at a million files: the time should grow with the count, and
# the memory stay what the plan of the largest folder needs. The smaller corpus first, each made
# and removed in turn.
if wanted million; then
    if ! [ -x /usr/bin/time ]; then
        echo "million: skipped, /usr/bin/time missing (Debian package time)"
    else
        rounds=${ROUNDS:-3}
        rss=1
        synced=1
        for size in "100000 1000" "$million"; do
            files=${size% *} folders=${size#* }
            "$driver" corpus files "$files" "$folders" "$work/many"
            job "$job_file" "$work/t-engine" "$work/many"
            tag=many$files
            measure "$files files, $folders folders, tree copy" preservefolderstructure "$(tree_cp "$work/many")"
            rm -rf "$work/many" "$work/t-cp" "$work/t-engine"
        done
        tag=
        rss=0
        synced=0
        large=${million% *}
        for threads in $thread_counts; do
            for who in engine ${baseline:+baseline}; do
                awk -v small=many100000 -v large="many$large" -v w="$who" -v t="$threads" -v n="$large" '
                    $2 == w && $3 == t { time[$1] = $4; cp[$1] = $5; rss[$1] = $6; disk[$1] = $7; cpdisk[$1] = $8 }
                    END {
                        printf "%s files against 100000: %-8s threads %-4s time %.2fx (cp %.2fx, at most %.1fx aimed at)  with the sync after %.2fx (cp %.2fx)  peak RSS %.2fx\n",
                            n, w, (t == 0 ? "auto" : t), time[large] / time[small], cp[large] / cp[small],
                            1.1 * n / 100000, disk[large] / disk[small], cpdisk[large] / cpdisk[small], rss[large] / rss[small]
                    }' "$work/medians"
            done
        done
    fi
fi
