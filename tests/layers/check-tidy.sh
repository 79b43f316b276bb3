#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over every project source of a configured build and
# fails on any finding. Usage: check-tidy.sh <source folder> <build folder with compile_commands.json>
set -euo pipefail
source_dir="$1"
build_dir="$2"
if ! command -v run-clang-tidy >/dev/null 2>&1; then
    echo "run-clang-tidy is not installed" >&2
    exit 1
fi
# Project sources only: generated moc files and the build's own sources are not ours to tidy.
files=$(cd "$source_dir" && git ls-files -- '*.cpp' | grep -Ev '^(fuzz|tests/support/.*\.c$)' | sed "s|^|$source_dir/|")
output=$(run-clang-tidy -quiet -p "$build_dir" -j "$(nproc)" $files 2>&1) || true
findings=$(printf '%s\n' "$output" | grep -E '^(/|\.\.).*: (warning|error):' || true)
if [ -n "$findings" ]; then
    printf '%s\n' "$output" | grep -Ev '^[0-9]+ warnings? (and [0-9]+ errors? )?generated|^Suppressed|^Use -header-filter|^Enabled checks|^Running clang-tidy|^clang-tidy-14 |^$' >&2
    echo "clang-tidy: $(printf '%s\n' "$findings" | sort -u | wc -l) finding(s)" >&2
    exit 1
fi
echo "clang-tidy: no findings"
