#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over the sources of the layers without widgets
# (platform, common, engine, cli) and fails on any finding. Usage:
#   check-tidy.sh <source folder> <build folder with compile_commands.json> [all]
# "all" takes every project source instead (about 10 s of CPU per file with Qt's headers, too slow
# for every test run on a 2-core machine; run it before a larger change).
set -euo pipefail
source_dir="$1"
build_dir="$2"
if ! command -v clang-tidy >/dev/null 2>&1; then
    echo "clang-tidy is not installed" >&2
    exit 1
fi
# Project sources only: generated moc files and the build's own sources are not ours to tidy.
if [ "${3:-}" = all ]; then
    patterns=('*.cpp')
else
    patterns=('platform/*.cpp' 'common/*.cpp' 'engine/*.cpp' 'cli/*.cpp')
fi
mapfile -t files < <(cd "$source_dir" && git ls-files -- "${patterns[@]}" | grep -v '^fuzz/' | sed "s|^|$source_dir/|")
# One clang-tidy per file, one per core (run-clang-tidy would take the arguments as
# patterns over the whole compilation database).
output=$(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 1 clang-tidy -quiet -p "$build_dir" 2>&1) || true
findings=$(printf '%s\n' "$output" | grep -E '^(/|\.\.).*: (warning|error):' || true)
if [ -n "$findings" ]; then
    printf '%s\n' "$output" | grep -Ev '^[0-9]+ warnings? (and [0-9]+ errors? )?generated|^Suppressed|^Use -header-filter|^Enabled checks|^Running clang-tidy|^clang-tidy-14 |^$' >&2
    echo "clang-tidy: $(printf '%s\n' "$findings" | sort -u | wc -l) finding(s)" >&2
    exit 1
fi
echo "clang-tidy: no findings"
