#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# Runs shellcheck over every tracked shell script: the *.sh files and the bash scripts without
# an extension (found by their first line), such as .ci/run. .shellcheckrc at the top makes
# sourced paths resolve from each script's own folder.
set -euo pipefail
cd "$(dirname "$0")/.."
shellcheck=${1:-shellcheck}

scripts=()
while IFS= read -r -d '' file; do
    case $file in
    *.sh) scripts+=("$file") ;;
    */*.* | *.*) ;;
    *) [ -f "$file" ] && head -n 1 "$file" | grep -qE '^#!.*\b(ba)?sh\b' && scripts+=("$file") ;;
    esac
done < <(git ls-files -z)
[ ${#scripts[@]} -gt 0 ] || { echo "no shell scripts found" >&2; exit 1; }
echo "shellcheck: ${#scripts[@]} scripts"
"$shellcheck" -x "${scripts[@]}"
