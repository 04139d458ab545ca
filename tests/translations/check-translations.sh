#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# Checks each translation against the code: lupdate, run on a copy of the .ts, finds no text the
# .ts lacks (it would come in unfinished) and none the code no longer has (vanished), and every
# message has a finished, non-empty translation, each plural form included.
# usage: check-translations.sh LUPDATE "OPTIONS" "DIR;DIR..." TS...
set -uo pipefail
lupdate=$1
read -r -a options <<<"${2//;/ }"
IFS=';' read -r -a dirs <<<"$3"
shift 3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
for ts in "$@"; do
    name=$(basename "$ts")
    copy=$scratch/$name
    cp "$ts" "$copy"
    if ! "$lupdate" "${options[@]}" "${dirs[@]}" -ts "$copy" >"$scratch/lupdate.log" 2>&1; then
        echo "FAIL: lupdate on $name"
        cat "$scratch/lupdate.log"
        failures=$((failures + 1))
        continue
    fi
    # One message a record; its source and what is wrong with its translation.
    problems=$(awk 'BEGIN { RS = "</message>" }
        /<source>/ {
            source = $0
            sub(/.*<source>/, "", source)
            sub(/<\/source>.*/, "", source)
            # New texts come in unfinished too.
            if ($0 ~ /type="unfinished"/)
                print "unfinished or new: " source
            else if ($0 ~ /type="(vanished|obsolete)"/)
                print "no longer in the code: " source
            else if ($0 ~ /<translation><\/translation>|<translation\/>|<numerusform><\/numerusform>/)
                print "empty translation: " source
        }' "$copy")
    messages=$(grep -c '<message' "$copy")
    if [ -n "$problems" ]; then
        echo "FAIL: $name is not complete and up to date with the code:"
        awk '{ print "    " $0 }' <<<"$problems"
        failures=$((failures + 1))
    elif [ "$messages" -eq 0 ]; then
        echo "FAIL: $name holds no message"
        failures=$((failures + 1))
    else
        echo "PASS: $name translates every text of the code ($messages messages)"
    fi
done
[ "$failures" -eq 0 ]
