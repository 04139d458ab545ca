#!/usr/bin/env bash
# Fails where a room uses a room that is not below it, naming the file and line. A room is a
# top-level folder that builds exactly one library; its tests in tests/<room>/ count as part of
# it. A room uses another by an #include of a header from that room's folder, by
# target_link_libraries, or by the LIBRARIES of one of its tests. It also fails where a library
# exposes more than its own folder, includes a header by a path, or a folder builds a library
# that is not in the order below.
set -euo pipefail
cd "$(dirname "$0")/.."

# From the bottom up. Rooms on one line stand side by side: neither may use the other.
layers=(
    "platform clock"
    graphics
    controls
    dialog
    app
)
# The library that each room builds.
declare -A library=(
    [platform]=platform [clock]=clock [graphics]=graphics
    [controls]=controls [dialog]=dialog [app]=tidewell_app
)

declare -A rank room_of_library room_of_header
rooms=()
for i in "${!layers[@]}"; do
    read -ra names <<<"${layers[i]}"
    for room in "${names[@]}"; do
        rank[$room]=$i
        rooms+=("$room")
        room_of_library[${library[$room]}]=$room
    done
done

failures=0
fail() {
    echo "$1: $2"
    failures=$((failures + 1))
}

# $1 where, $2 the room that uses, $3 the room used, $4 how ("includes x.h, a header").
check_use() {
    [[ $3 == "$2" ]] && return 0
    if ((rank[$3] >= rank[$2])); then
        fail "$1" "$2 $4 of $3, which is not below $2"
    fi
}

# Every header in a room's folder, by the name it is included by.
for room in "${rooms[@]}"; do
    [[ -f $room/CMakeLists.txt ]] || { fail "$room/CMakeLists.txt" "room $room has no library"; continue; }
    while IFS= read -r -d '' header; do
        name=${header##*/}
        other=${room_of_header[$name]:-}
        if [[ -n $other && $other != "$room" ]]; then
            fail "$header:1" "$name is also a header of $other; an include of it is ambiguous"
        fi
        room_of_header[$name]=$room
    done < <(find "$room" -type f -name '*.h' -print0)
done

# The calls that matter in a CMakeLists.txt, one "line<TAB>kind<TAB>argument" per argument.
cmake_uses() {
    awk '
    {
        text = $0
        sub(/#.*/, "", text)
        gsub(/[()]/, " & ", text)
        n = split(text, tok, /[ \t]+/)
        for (i = 1; i <= n; i++) {
            t = tok[i]
            if (t == "") continue
            if (t == "(") { if (depth++ == 0) { cmd = last; arg = 0; libs = 0 } continue }
            if (t == ")") { depth--; continue }
            last = t
            if (depth != 1) continue
            arg++
            if (cmd == "add_library" && arg == 1) print NR "\tlibrary\t" t
            else if (cmd == "target_link_libraries" && arg > 1) print NR "\tlink\t" t
            else if (cmd == "target_include_directories" && arg > 1) print NR "\tinclude\t" t
            else if (cmd ~ /^tidewell_add_(e2e_)?test$/) {
                if (t == "LIBRARIES") libs = 1
                else if (t ~ /^[A-Z_]+$/) libs = 0
                else if (libs) print NR "\tlink\t" t
            }
        }
    }' "$1"
}

include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"]'
includes=0
links=0
for room in "${rooms[@]}"; do
    folders=("$room")
    [[ -d tests/$room ]] && folders+=("tests/$room")

    while IFS= read -r -d '' file; do
        while IFS=: read -r line text; do
            [[ $text =~ $include_re ]] || continue
            path=${BASH_REMATCH[1]}
            name=${path##*/}
            used=${room_of_header[$name]:-}
            [[ -n $used ]] || continue
            includes=$((includes + 1))
            if [[ $path == */* ]]; then
                fail "$file:$line" "includes $path by a path; a library's headers go by their names"
            fi
            check_use "$file:$line" "$room" "$used" "includes $name, a header"
        done < <(grep -nE "$include_re" "$file" || true)
    done < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -print0)

    built=()
    while IFS= read -r -d '' cmakelists; do
        while IFS=$'\t' read -r line kind arg; do
            case $kind in
            library)
                built+=("$arg")
                if [[ $cmakelists == tests/* || $arg != "${library[$room]}" ]]; then
                    fail "$cmakelists:$line" "builds library $arg; a folder is one library"
                fi
                ;;
            link)
                used=${room_of_library[$arg]:-}
                [[ -n $used ]] || continue
                links=$((links + 1))
                check_use "$cmakelists:$line" "$room" "$used" "links $arg, the library"
                ;;
            include)
                case $arg in
                PUBLIC | PRIVATE | INTERFACE | SYSTEM | BEFORE | AFTER) ;;
                "\${CMAKE_CURRENT_SOURCE_DIR}")
                    [[ $cmakelists == "$room/CMakeLists.txt" ]] \
                        || fail "$cmakelists:$line" "exposes a folder that is not its room's"
                    ;;
                *) fail "$cmakelists:$line" "exposes $arg; a library exposes its own folder only" ;;
                esac
                ;;
            esac
        done < <(cmake_uses "$cmakelists")
    done < <(find "${folders[@]}" -type f -name CMakeLists.txt -print0)
    [[ " ${built[*]} " == *" ${library[$room]} "* ]] \
        || fail "$room/CMakeLists.txt" "does not build library ${library[$room]}"
done

# A library built outside the rooms (bench/, fuzz/, tests/e2e/ only use them) would escape every
# check above.
while IFS= read -r -d '' cmakelists; do
    folder=${cmakelists%%/*}
    if [[ $folder == tests ]]; then
        rest=${cmakelists#tests/}
        folder=${rest%%/*}
    fi
    [[ -n ${rank[$folder]:-} ]] && continue
    while IFS=$'\t' read -r line kind arg; do
        [[ $kind == library ]] && fail "$cmakelists:$line" "builds library $arg outside the layer order"
    done < <(cmake_uses "$cmakelists")
done < <(find . -mindepth 2 -type f -name CMakeLists.txt -not -path './build*' -printf '%P\0')

order=$(printf '%s < ' "${layers[@]}")
if ((failures > 0)); then
    echo "check-layers: faults: $failures; the order from the bottom is ${order% < }"
    exit 1
fi
echo "check-layers: $includes includes and $links links in ${#rooms[@]} rooms run one way"
