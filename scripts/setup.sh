# Sourced by ./run and ./test: installs what is missing (as root) and builds into build/.
# Quiet when everything is in place.

QUILLMERE_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-svg-dev libglib2.0-dev)

quillmere_missing_packages() {
    local missing=()
    for package in "${QUILLMERE_PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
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
