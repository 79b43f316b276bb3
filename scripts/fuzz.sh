#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# in build-fuzz/ and fuzzes each for the given number of seconds (default 60), starting from its
# checked-in corpus. New inputs go to build-fuzz/corpus/<target>; a crash is written as
# build-fuzz/crash-<target>-*: fix it, then copy the input into fuzz/corpus/<target>/.
#   scripts/fuzz.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
quillmere_install_packages clang
seconds="${1:-60}"
shift $(( $# > 0 ? 1 : 0 ))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(jobfile listfile operationfile languagefile languagecodes updatereply feedbackreply pathrecognition csv)
fi
build=build-fuzz
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQUILLMERE_FUZZ=ON "${launcher[@]}" \
        -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
        -DCMAKE_C_FLAGS="-fsanitize=address,undefined" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
cmake --build "$build" --target "${targets[@]/#/fuzz_}" -- --quiet
# Every target gets its time even when an earlier one found something.
found=()
for target in "${targets[@]}"; do
    mkdir -p "$build/corpus/$target"
    echo "== $target: ${seconds}s"
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -artifact_prefix="$build/crash-$target-" "$build/corpus/$target" "fuzz/corpus/$target" || found+=("$target")
done
if [ ${#found[@]} -gt 0 ]; then
    echo "Findings in: ${found[*]} (see $build/crash-*)" >&2
    exit 1
fi
