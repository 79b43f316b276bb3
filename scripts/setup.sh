# Sourced by ./run and ./test: installs what is missing (as root) and builds into build/.
# Quiet when everything is in place.

# Every Debian package the build and the tests need, in this one place: ./run installs the first
# list, ./test both, and .ci/run checks after set-up that each one is really installed (a misspelt
# or virtual name would otherwise be "installed" again on every run and missing on a fresh machine).
QUILLMERE_PACKAGES=(g++ cmake ninja-build qt6-base-dev qt6-svg-dev)
QUILLMERE_TEST_PACKAGES=(
    util-linux         # setpriv (runs as another user), unshare (a read-only prefix)
    mount              # mount and umount for the read-only bind mounts
    dbus-daemon        # a private session bus for the file-manager test
    locales libc-l10n  # localedef and the C library's German texts (engine tests under de_DE)
    desktop-file-utils # desktop-file-validate
    appstream          # appstreamcli validate-tree
    dpkg-dev           # dpkg-shlibdeps for the Debian package
    file               # CPack's Debian generator reads the programs' dependencies with it
    lintian            # the Debian package checked as Debian checks its own
    groff-base         # groff -man -ww: the man pages' syntax
    man-db             # lexgrog: the man pages' whatis lines
    clang-format       # the formatting the suite checks (tests/layers)
    clang-tidy         # the habits the suite checks (tests/layers)
    shared-mime-info   # update-mime-database: the operation file's type after installing
    xdg-utils          # xdg-mime query filetype on the installed type
)

quillmere_missing_packages() {
    local wanted=("${QUILLMERE_PACKAGES[@]}" "$@")
    # One dpkg-query for all of them: the check stays within a second or two.
    local -A installed=()
    local package status
    while read -r package status; do
        [ "$status" = "install ok installed" ] && installed[${package%%:*}]=1
    done < <(dpkg-query -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null || true)
    local missing=()
    for package in "${wanted[@]}"; do
        [ -n "${installed[$package]:-}" ] || missing+=("$package")
    done
    echo "${missing[@]}"
}

quillmere_install_packages() {
    local missing
    missing=$(quillmere_missing_packages "$@")
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages: $missing" >&2
        echo "Install them with: sudo apt-get install $missing" >&2
        exit 1
    fi
    echo "Installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing >/dev/null
}

# quillmere_build [build folder [extra CMake options...]]; the folder defaults to $QUILLMERE_BUILD_DIR
# or build/. ccache is used when it is installed (the project's CMakeLists.txt looks for it).
quillmere_build() {
    local build_dir="${1:-${QUILLMERE_BUILD_DIR:-build}}"
    shift $(( $# > 0 ? 1 : 0 ))
    if [ ! -f "$build_dir/build.ninja" ]; then
        cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    fi
    cmake --build "$build_dir" -- --quiet
}
