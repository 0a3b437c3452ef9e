# Set-up shared by ./play and ./check: install what is missing, configure and build a preset.
# Sourced, not run.

w9_missing_packages() {
    local wanted=() missing=() pkg
    mapfile -t wanted < <(grep -v -e '^#' -e '^[[:space:]]*$' tools/packages.txt)
    # One query for the whole list: a package that is not installed is not "installed" in it.
    local -A have=()
    while read -r pkg status; do
        [[ "$status" == "installed" ]] && have[$pkg]=1
    done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${wanted[@]}" 2>/dev/null)
    for pkg in "${wanted[@]}"; do
        [[ -n "${have[$pkg]:-}" ]] || missing+=("$pkg")
    done
    echo "${missing[@]}"
}

w9_install_packages() {
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "This is not a Debian system: install the packages of tools/packages.txt yourself." >&2
        return 0
    fi
    local missing
    missing=$(w9_missing_packages)
    [[ -z "$missing" ]] && return 0
    echo "Installing missing packages: $missing"
    local sudo=()
    if [[ $(id -u) -ne 0 ]]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "Missing packages (install them as root): $missing" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    # shellcheck disable=SC2086
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
}

w9_jobs() {
    echo "${W9_JOBS:-$(nproc)}"
}

w9_build() {
    local preset=$1
    shift
    cmake --preset "$preset" >/dev/null || cmake --preset "$preset" || return 1
    cmake --build --preset "$preset" -j "$(w9_jobs)" "$@"
}
