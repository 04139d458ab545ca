#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# Fails where a room uses a room that is not below it, naming the file and line. A room is a
# top-level folder that builds exactly one library; its tests in tests/<room>/ count as part of
# it. A room uses another by an #include of a header from that room's folder, by a link in
# CMake's own target graph (read from a configure of its own through CMake's file API, so that
# a link through a variable, a generator expression or a function counts too), or by a symbol
# the other room's library defines (nm of the built libraries and test objects, so that an
# extern declaration without an include counts too). It also fails where a library exposes
# more than its own folder, includes a header by a path, or a folder builds a library that is
# not in the order below.
#   check-layers.sh [--source DIR] [BUILD_DIR]
# Without BUILD_DIR the symbols are not checked (it says so).
set -euo pipefail
scripts=$(cd "$(dirname "$0")" && pwd)
source_dir=$scripts/..
if [[ ${1:-} == --source ]]; then
    source_dir=$2
    shift 2
fi
build_dir=${1:-}
[[ -z $build_dir ]] || build_dir=$(cd "$build_dir" && pwd)
cd "$source_dir"

# From the bottom up. Rooms on one line stand side by side: neither may use the other.
layers=(
    "platform clock"
    "graphics remote"
    controls
    dialog
    app
)
# The library that each room builds.
declare -A library=(
    [platform]=platform [clock]=clock [graphics]=graphics
    [remote]=remote [controls]=controls [dialog]=dialog [app]=tidewell_app
)
# What a room builds besides: app's network parts, as a library for its tests and as the
# module the program loads at run time, which takes the room's headers without its library.
declare -A also_built=([app]="tidewell_network tidewell_network_module")

declare -A rank room_of_library room_of_header
rooms=()
for i in "${!layers[@]}"; do
    read -ra names <<<"${layers[i]}"
    for room in "${names[@]}"; do
        rank[$room]=$i
        rooms+=("$room")
        room_of_library[${library[$room]}]=$room
        for lib in ${also_built[$room]:-}; do
            room_of_library[$lib]=$room
        done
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

# The calls that matter in a CMakeLists.txt, one "line<TAB>kind<TAB>argument" per argument: the
# libraries it builds and the folders it exposes.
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
            if (t == "(") { if (depth++ == 0) { cmd = last; arg = 0 } continue }
            if (t == ")") { depth--; continue }
            last = t
            if (depth != 1) continue
            arg++
            if (cmd == "add_library" && arg == 1) print NR "\tlibrary\t" t
            else if (cmd == "target_include_directories" && arg > 1) print NR "\tinclude\t" t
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
                if [[ $cmakelists == tests/* || ( $arg != "${library[$room]}"
                    && " ${also_built[$room]:-} " != *" $arg "* ) ]]; then
                    fail "$cmakelists:$line" "builds library $arg; a folder is one library"
                fi
                ;;
            include)
                case $arg in
                PUBLIC | PRIVATE | INTERFACE | SYSTEM | BEFORE | AFTER) ;;
                # Its own folder, or the headers one of its own libraries takes (for its module).
                "\${CMAKE_CURRENT_SOURCE_DIR}" | "\$<TARGET_PROPERTY:"*",INTERFACE_INCLUDE_DIRECTORIES>")
                    lib=${arg#\$<TARGET_PROPERTY:}
                    lib=${lib%%,*}
                    [[ $arg == "\${CMAKE_CURRENT_SOURCE_DIR}" || $lib == "${library[$room]}"
                        || " ${also_built[$room]:-} " == *" $lib "* ]] \
                        || fail "$cmakelists:$line" "exposes the headers of $lib, not a library of its room"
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

# The room a target's source folder belongs to, or nothing.
room_of_folder() {
    local folder=${1#tests/}
    [[ $folder == */* ]] && folder=${folder%%/*}
    [[ -n ${rank[$folder]:-} ]] && echo "$folder"
    return 0
}

# The links, from a configure of its own: as CMake evaluates them (layers-links.cmake), each
# at the line the file API's code model gives.
graph_dir=$(mktemp -d)
trap 'rm -rf "$graph_dir"' EXIT
mkdir -p "$graph_dir/.cmake/api/v1/query"
touch "$graph_dir/.cmake/api/v1/query/codemodel-v2"
if ! cmake -S . -B "$graph_dir" -G Ninja -DTIDEWELL_BENCH=OFF \
    -DCMAKE_PROJECT_INCLUDE="$scripts/layers-links.cmake" >"$graph_dir/configure.log" 2>&1; then
    cat "$graph_dir/configure.log"
    echo "check-layers: the configure for CMake's target graph failed"
    exit 1
fi
graph=$(cmake -DREPLY="$graph_dir/.cmake/api/v1/reply" -P "$scripts/layers-graph.cmake" 2>&1) || {
    echo "$graph"
    exit 1
}
declare -A artifact line_of_use seen
while IFS=$'\t' read -r kind a b c d; do
    case $kind in
    target) [[ $c == STATIC_LIBRARY || $c == SHARED_LIBRARY ]] && artifact[$a]=$d ;;
    uses) line_of_use["$a|$b"]=$c ;;
    esac
done <<<"$graph"

declare -A folder_of
source_abs=$(pwd)
while IFS=$'\t' read -r kind target arg; do
    case $kind in
    target)
        folder=${arg#"$source_abs"}
        folder=${folder#/}
        folder_of[$target]=${folder:-.}
        ;;
    link)
        # What a generator expression leaves of a name, such as $<LINK_ONLY:name>.
        name=${arg##*:}
        name=${name%%>*}
        [[ -n $name ]] || continue
        used=${room_of_library[$name]:-}
        folder=${folder_of[$target]:-}
        room=$(room_of_folder "$folder")
        [[ -n $room && -n $used ]] || continue
        key="$folder|$name"
        [[ -z ${seen[$key]:-} ]] || continue
        seen[$key]=1
        links=$((links + 1))
        # Where the code model has no line (a link that makes a cycle), the first that names it.
        where=${line_of_use[$key]:-}
        if [[ -z $where ]]; then
            line=$(grep -nw -- "$name" "$folder/CMakeLists.txt" 2>/dev/null | head -n 1) || true
            where=$folder/CMakeLists.txt:${line%%:*}
        fi
        check_use "$where" "$room" "$used" "links $name, the library"
        ;;
    esac
done < <(cat "$graph_dir"/layer-links/*.links)

# The symbols: one a library or test object needs from another room's library, strongly
# defined there. Each room's own library must be in the build given.
symbols=0
if [[ -z $build_dir ]]; then
    echo "check-layers: no build folder given: the symbols between the libraries are not checked"
else
    declare -A room_of_symbol
    objects_of_room=()
    for room in "${rooms[@]}"; do
        lib=${library[$room]}
        archive=$build_dir/${artifact[$lib]:-}
        if [[ -z ${artifact[$lib]:-} || ! -f $archive ]]; then
            echo "check-layers: $lib is not built in $build_dir: its symbols are not checked"
            continue
        fi
        while read -r symbol; do
            room_of_symbol[$symbol]=$room
        done < <(nm --defined-only --extern-only --format=posix "$archive" 2>/dev/null \
            | awk 'NF >= 2 && $2 ~ /^[BDGRST]$/ { print $1 }')
        objects_of_room+=("$room $archive")
        if [[ -d $build_dir/tests/$room ]]; then
            while IFS= read -r -d '' object; do
                objects_of_room+=("$room $object")
            done < <(find "$build_dir/tests/$room" -name '*.o' -print0)
        fi
    done
    for entry in "${objects_of_room[@]}"; do
        room=${entry%% *}
        file=${entry#* }
        while read -r symbol; do
            used=${room_of_symbol[$symbol]:-}
            [[ -n $used && $used != "$room" ]] || continue
            symbols=$((symbols + 1))
            check_use "${file#"$build_dir"/}" "$room" "$used" \
                "uses $(c++filt "$symbol"), a symbol"
        done < <(nm --undefined-only --format=posix "$file" 2>/dev/null | awk 'NF >= 2 { print $1 }' | sort -u)
    done
fi

order=$(printf '%s < ' "${layers[@]}")
if ((failures > 0)); then
    echo "check-layers: faults: $failures; the order from the bottom is ${order% < }"
    exit 1
fi
echo "check-layers: $includes includes, $links links and $symbols symbols in ${#rooms[@]} rooms run one way"
