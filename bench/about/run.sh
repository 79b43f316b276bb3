#!/bin/sh
# Builds the rain benchmark and prints ticks a second at 446x374 and 3840x2160.
# Usage: bench/about/run.sh [BUILD_DIR] [SECONDS]
set -eu
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${1:-$source_dir/build}
seconds=${2:-3}

cmake --build "$build_dir" --target bench_about -j2
QT_QPA_PLATFORM=offscreen "$build_dir/bench/bench_about" "$seconds"
