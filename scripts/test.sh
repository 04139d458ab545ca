#!/usr/bin/env bash
# Installs what is missing, builds Tidewell twice (warnings as errors; then with the address
# and undefined-behaviour sanitizers) and runs every test of both builds through ctest. The
# end-to-end tests start their own display, window manager and sound server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/setup-deps.sh"

status=0
for preset in ci asan; do
    dir=$root/build
    [ "$preset" = asan ] && dir=$root/build-asan
    echo "== $preset build"
    (cd "$root" && cmake --preset "$preset" >"$dir.configure.log" 2>&1) \
        || { cat "$dir.configure.log"; exit 1; }
    cmake --build "$dir" -j "$jobs" >"$dir.build.log" 2>&1 || { cat "$dir.build.log"; exit 1; }
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" || status=1
done
exit $status
