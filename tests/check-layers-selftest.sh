#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The layer check on a small project of the seven rooms, one library of one function each: as
# made it passes; with one use of a room that is not below, written where reading the
# CMakeLists.txt text or the includes would miss it, it fails and names the use.
#   check-layers-selftest.sh CHECK_LAYERS
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# room:library:the rooms' libraries it links
rooms=(platform:platform: clock:clock: graphics:graphics:platform remote:remote:clock
       controls:controls:graphics dialog:dialog:controls app:tidewell_app:"dialog clock remote")

make_project() {
    local dir=$1 room lib links
    mkdir -p "$dir"
    {
        echo 'cmake_minimum_required(VERSION 3.25)'
        echo 'project(fixture LANGUAGES CXX)'
        for entry in "${rooms[@]}"; do echo "add_subdirectory(${entry%%:*})"; done
    } >"$dir/CMakeLists.txt"
    for entry in "${rooms[@]}"; do
        IFS=: read -r room lib links <<<"$entry"
        mkdir -p "$dir/$room"
        echo "int ${room}Value();" >"$dir/$room/${room}value.h"
        printf '#include "%svalue.h"\nint %sValue() { return 1; }\n' "$room" "$room" \
            >"$dir/$room/${room}value.cpp"
        {
            echo "add_library($lib STATIC ${room}value.cpp ${room}value.h)"
            echo "target_include_directories($lib PUBLIC \${CMAKE_CURRENT_SOURCE_DIR})"
            [ -z "$links" ] || echo "target_link_libraries($lib PUBLIC $links)"
        } >"$dir/$room/CMakeLists.txt"
    done
}

# The uses planted, each a change in the project's folder.
link_through_a_variable() {
    cat >>controls/CMakeLists.txt <<'EOF'
set(above dialog)
target_link_libraries(controls PRIVATE ${above})
EOF
}
link_only() {
    cat >>graphics/CMakeLists.txt <<'EOF'
target_link_libraries(graphics INTERFACE $<LINK_ONLY:controls>)
EOF
}
extern_without_an_include() {
    cat >clock/clockvalue.cpp <<'EOF'
extern int platformValue();
int clockValue() { return platformValue(); }
EOF
}

failures=0
# expect NAME EXPECTED [CHANGE]: the project with the function CHANGE run in its folder; with
# EXPECTED empty the check passes, else it fails with a line that holds EXPECTED.
expect() {
    local name=$1 expected=$2 change=${3:-true} dir=$work/$1
    make_project "$dir"
    (cd "$dir" && "$change")
    if ! cmake -S "$dir" -B "$dir/build" -G Ninja >"$dir.log" 2>&1 \
        || ! cmake --build "$dir/build" >>"$dir.log" 2>&1; then
        cat "$dir.log"
        echo "FAIL: $name: the fixture does not build"
        failures=$((failures + 1))
        return
    fi
    local output status=0
    output=$("$check" --source "$dir" "$dir/build" 2>&1) || status=$?
    if [ -z "$expected" ] && [ $status -eq 0 ]; then
        echo "PASS: $name passes"
    elif [ -n "$expected" ] && [ $status -ne 0 ] && grep -qF -- "$expected" <<<"$output"; then
        echo "PASS: $name fails: $(grep -F -- "$expected" <<<"$output" | head -n 1)"
    else
        echo "$output"
        echo "FAIL: $name: expected ${expected:-a pass}"
        failures=$((failures + 1))
    fi
}

expect one-way ''
expect link-through-a-variable \
    'controls/CMakeLists.txt:4: controls links dialog, the library of dialog, which is not below' \
    link_through_a_variable
expect link-only \
    'graphics/CMakeLists.txt:4: graphics links controls, the library of controls, which is not' \
    link_only
expect extern-without-an-include 'clock uses platformValue(), a symbol of platform, which is not below clock' \
    extern_without_an_include

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
