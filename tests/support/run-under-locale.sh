#!/bin/sh
# Runs a test program under a locale compiled on the fly into a private folder, so the system's
# texts (strerror and the like) come in that language without installing it system-wide.
# usage: run-under-locale.sh <locale source, e.g. de_DE> <charmap, e.g. UTF-8> <program> [arguments...]
# Exits 77 (counted as skipped by CTest) when the locale cannot be made here.
set -u
source_name=$1
charmap=$2
shift 2
folder=$(mktemp -d) || exit 1
trap 'rm -rf "$folder"' EXIT
name="$source_name.$charmap"
if ! command -v localedef >/dev/null 2>&1; then
    echo "SKIP: localedef is not installed (Debian package locales), so no $name locale can be made"
    exit 77
fi
if ! localedef -i "$source_name" -f "$charmap" "$folder/$name" >"$folder/localedef.log" 2>&1; then
    echo "SKIP: localedef could not make the $name locale:"
    cat "$folder/localedef.log"
    exit 77
fi
LOCPATH=$folder LC_ALL=$name LANG=$name LANGUAGE=${source_name%%_*} "$@"
