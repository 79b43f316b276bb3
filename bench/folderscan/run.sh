#!/bin/sh
# Builds the folder scan benchmark, generates a tree of 50,000 folders in a temporary folder,
# compares the recursive subfolder add with `find -type d` on it, and removes the tree.
# Usage: bench/folderscan/run.sh [BUILD_DIR] [FOLDER_COUNT] [ROUNDS]
set -eu
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${1:-$source_dir/build}
count=${2:-50000}
rounds=${3:-3}

cmake --build "$build_dir" --target bench_folderscan -j2
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
QT_QPA_PLATFORM=offscreen "$build_dir/bench/bench_folderscan" generate "$tree" "$count"
QT_QPA_PLATFORM=offscreen "$build_dir/bench/bench_folderscan" compare "$tree" "$rounds"
