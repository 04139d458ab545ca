#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# Installs what is missing, builds Tidewell twice (warnings as errors in build-ci/; then with the
# address and undefined-behaviour sanitizers in build-asan/) and runs every test of both builds
# through ctest. The end-to-end tests start their own display, window manager and sound server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/setup-deps.sh" test
cd "$root"

status=0
for preset in ci asan; do
    log=$root/build-$preset
    echo "== $preset build"
    cmake --preset "$preset" >"$log.configure.log" 2>&1 || { cat "$log.configure.log"; exit 1; }
    cmake --build --preset "$preset" -j "$jobs" >"$log.build.log" 2>&1 \
        || { cat "$log.build.log"; exit 1; }
    ctest --preset "$preset" -j "$jobs" || status=1
done
exit $status
