#!/bin/sh
# Builds the preview benchmark, generates 100,000 one-byte files in 10 source folders in a
# temporary folder, compares the preview's planning with `find -type f` on it, and removes the tree.
# Usage: bench/preview/run.sh [BUILD_DIR] [FILE_COUNT] [ROUNDS]
set -eu
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${1:-$source_dir/build}
count=${2:-100000}
rounds=${3:-3}

cmake --build "$build_dir" --target bench_preview -j2
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
QT_QPA_PLATFORM=offscreen "$build_dir/bench/bench_preview" generate "$tree" 10 "$count"
QT_QPA_PLATFORM=offscreen "$build_dir/bench/bench_preview" compare "$tree" "$rounds"
