#!/usr/bin/env bash
# Installs what is missing, builds Tidewell and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh"
(cd "$root" && cmake --preset default >/dev/null)
(cd "$root" && cmake --build --preset default --target tidewell >/dev/null)
exec "$root/build/app/tidewell" "$@"
