#!/usr/bin/env bash
# Makes the fuzz targets' seed folders from the starter data:
#   tests/fuzz/make_seeds.sh <seed folder> [<baked game folder>]
# Without a baked folder the starter data is baked first (vestrel-bake assets <folder>). The
# seeds are sorted by vestrel-fuzz-seeds, from the release build, one folder for each target.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/setup.sh
out=$(realpath -m "$1")
baked=${2:-}
w9_build release --target vestrel-bake vestrel-fuzz-seeds >/dev/null
if [[ -z "$baked" ]]; then
    baked=$out.baked
    ASAN_OPTIONS=detect_leaks=0 build/release/bin/vestrel-bake --quiet assets "$baked"
fi
build/release/bin/vestrel-fuzz-seeds "$baked" "$out"
