#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# Installs what building and running need if any of it is missing, builds Tidewell and starts
# it. Quiet on success; where the configure or the build fails, it shows what they said.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh" run
cd "$root"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
quietly() {
    "$@" >"$log" 2>&1 || { cat "$log" >&2; return 1; }
}
quietly cmake --preset default
quietly cmake --build --preset default --target tidewell
rm -f "$log"
trap - EXIT
exec "$root/build/app/tidewell" "$@"
