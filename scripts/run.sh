#!/usr/bin/env bash
# Installs what is missing, builds Tidewell and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh"
(cd "$root" && cmake --preset default >/dev/null)
cmake --build "$root/build" --target tidewell >/dev/null
exec "$root/build/app/tidewell" "$@"
