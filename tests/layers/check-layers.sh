#!/usr/bin/env bash
# Fails when a file includes a header of a layer above its own, or of a program beside it.
# Layers, lowest first: platform, common, engine, ui, then the programs (worker, main, cli), which
# may use every library but never each other. The build already refuses most such includes (each
# library sees only the headers of what it links); this check also catches relative paths.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
cd "$root"

rank() {
    case "$1" in
        platform) echo 0 ;;
        common) echo 1 ;;
        engine) echo 2 ;;
        ui) echo 3 ;;
        worker | main | cli) echo 4 ;;
        *) echo -1 ;;
    esac
}

status=0
while IFS= read -r file; do
    layer="${file%%/*}"
    own=$(rank "$layer")
    [ "$own" -ge 0 ] || continue
    while IFS= read -r line; do
        target="${line#*\"}"
        target="${target%%\"*}"
        # Relative includes are resolved against the including file's folder.
        if [[ "$target" == ../* || "$target" == ./* ]]; then
            target=$(realpath -m --relative-to="$root" "$(dirname "$file")/$target")
        fi
        [[ "$target" == */* ]] || continue
        included="${target%%/*}"
        theirs=$(rank "$included")
        [ "$theirs" -ge 0 ] || continue
        if [ "$theirs" -gt "$own" ] || { [ "$theirs" -eq 4 ] && [ "$included" != "$layer" ]; }; then
            echo "$file includes \"$target\": $layer may not include $included" >&2
            status=1
        fi
    done < <(grep -E '^\s*#\s*include\s*"' "$file" || true)
done < <(git ls-files -- 'platform/*' 'common/*' 'engine/*' 'ui/*' 'worker/*' 'main/*' 'cli/*' | grep -E '\.(h|cpp|in)$')
exit $status
