#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# Checks the Debian package that build-deb.sh made: its control fields, that it holds every file
# a desktop needs and Debian's policy asks for, and that its desktop entry, AppStream metadata
# and manual page pass their own validators.
# usage: check-package.sh DEB_DIR VERSION
set -uo pipefail
dir=$1
version=$2
debs=("$dir"/*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "FAIL: no package in $dir" >&2; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

failures=0
pass() { echo "PASS: $*"; }
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# check WHAT COMMAND...: passes when the command succeeds; fails otherwise, and returns 1 so
# that the caller can show more.
check() {
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; return 1; fi
}

# --- control fields ----------------------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
while read -r name want; do
    got=$(field "$name")
    check "$name is $want (got '$got')" test "$got" = "$want"
done <<EOT
Package tidewell
Version $version
Architecture $(dpkg --print-architecture)
Section utils
Priority optional
EOT
check "a maintainer with an address ($(field Maintainer))" \
    grep -qE '^[^<]+ <[^@> ]+@[^> ]+>$' <<<"$(field Maintainer)"
check "a summary and a long description" test "$(field Description | wc -l)" -gt 2
# Computed from the program's libraries: the toolkit and the C library, with versions.
for library in libqt6widgets6 libc6 libsdl2-2.0-0; do
    check "Depends names $library with a version" \
        grep -qE "(^|, )$library \(>= [^)]+\)" <<<"$(field Depends)"
done
# The Chinese texts need a font with their glyphs; the toolkit's translations its buttons'.
check "Depends names a CJK font ($(field Depends))" \
    grep -qE '(^|, )fonts-noto-cjk \| fonts-wqy-microhei(,|$)' <<<"$(field Depends)"
check "Recommends the toolkit's translations ($(field Recommends))" \
    grep -qE '(^|, )qt6-translations-l10n(,|$)' <<<"$(field Recommends)"

# --- contents ----------------------------------------------------------------------------------
listing=$(dpkg-deb -c "$deb")
# mode, path (and link target): what a desktop needs and what Debian's policy asks for.
expected=()
while read -r mode path target; do
    expected+=("./$path")
    line=$(awk -v p="./$path" '$6 == p' <<<"$listing")
    if [ -z "$line" ]; then
        fail "the package holds /$path"
        continue
    fi
    check "/$path is $mode" test "$(awk '{ print $1 }' <<<"$line")" = "$mode"
    if [ -n "$target" ]; then
        check "/$path links to $target" test "$(awk '{ print $8 }' <<<"$line")" = "$target"
    fi
done <<'EOT'
lrwxrwxrwx usr/bin/tidewell ../libexec/tidewell/tidewell
-rwxr-xr-x usr/libexec/tidewell/tidewell
-rw-r--r-- usr/libexec/tidewell/tidewell-network.so
-rw-r--r-- usr/libexec/tidewell/Sound.wav
-rw-r--r-- usr/libexec/tidewell/Warn.wav
-rw-r--r-- usr/share/applications/tidewell.desktop
-rw-r--r-- usr/share/icons/hicolor/scalable/apps/tidewell.svg
-rw-r--r-- usr/share/metainfo/io.github.tidewell.Tidewell.metainfo.xml
-rw-r--r-- usr/share/man/man1/tidewell.1.gz
-rw-r--r-- usr/share/doc/tidewell/copyright
-rw-r--r-- usr/share/doc/tidewell/changelog.gz
EOT
# Every file and link the package holds is one of those above.
unexpected=$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | grep -vxF -f <(printf '%s\n' "${expected[@]}"))
check "the package holds nothing else${unexpected:+: $unexpected}" test -z "$unexpected"
check "every entry belongs to root" test -z "$(awk '$2 != "root/root"' <<<"$listing")"
check "nothing outside /usr" test -z "$(awk '$6 !~ /^\.\/(usr\/.*)?$/' <<<"$listing")"

dpkg-deb -x "$deb" "$root"
share=$root/usr/share
check "the changelog's latest entry is version $version" \
    grep -q "^tidewell ($version) " <<<"$(zcat "$share/doc/tidewell/changelog.gz" | head -n 1)"

# --- desktop entry -----------------------------------------------------------------------------
desktop=$share/applications/tidewell.desktop
out=$(desktop-file-validate "$desktop" 2>&1)
check "desktop-file-validate finds nothing${out:+: $out}" test $? -eq 0 -a -z "$out"
# The value of KEY in GROUP of the desktop entry.
entry() {
    awk -v g="[$1]" -v k="$2" '
        /^\[/ { in_group = ($0 == g); next }
        in_group && index($0, k "=") == 1 { print substr($0, length(k) + 2); exit }' "$desktop"
}
check "the main entry starts the program with no argument" \
    test "$(entry 'Desktop Entry' Exec)" = tidewell
check "the actions are 5, 10, 25 and 45 minutes" \
    test "$(entry 'Desktop Entry' Actions)" = '5m;10m;25m;45m;'
for minutes in 5 10 25 45; do
    group="Desktop Action ${minutes}m"
    check "$group starts tidewell ${minutes}m" test "$(entry "$group" Exec)" = "tidewell ${minutes}m"
    check "$group is named '$minutes minutes'" test "$(entry "$group" Name)" = "$minutes minutes"
    check "$group is named '$minutes 分钟' in Chinese" \
        test "$(entry "$group" 'Name[zh_CN]')" = "$minutes 分钟"
    check "$group is named '$minutes 分鐘' in Traditional Chinese" \
        test "$(entry "$group" 'Name[zh_TW]')" = "$minutes 分鐘"
done
for language in zh_CN zh_TW; do
    for key in GenericName Comment Keywords; do
        check "the entry's $key in $language" test -n "$(entry 'Desktop Entry' "${key}[$language]")"
    done
done

# --- AppStream ---------------------------------------------------------------------------------
# The tree's check also finds the desktop entry the metadata launches; --strict fails on warnings.
out=$(appstreamcli validate-tree --no-net --strict "$root" 2>&1)
check "appstreamcli validate-tree passes" test $? -eq 0 || echo "  ${out//$'\n'/$'\n'  }"
metainfo=$share/metainfo/io.github.tidewell.Tidewell.metainfo.xml
check "the metadata's latest release is version $version" \
    grep -q "<release version=\"$version\"" "$metainfo"
for language in zh_CN zh_TW; do
    check "the metadata's summary and description in $language" \
        test "$(grep -c "xml:lang=\"$language\"" "$metainfo")" -ge 2
done

# --- manual page -------------------------------------------------------------------------------
# Rendered as lintian renders it; any warning of the formatter is a fault of the page.
page=$share/man/man1/tidewell.1.gz
LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" \
    >/dev/null 2>"$root/man.err"
check "the manual page renders without warnings" test $? -eq 0 -a ! -s "$root/man.err" ||
    sed "s/^/  /" "$root/man.err"
# As a reader sees it, in lines too long to break a word.
text=$(LC_ALL=C.UTF-8 MANWIDTH=1000 man -l "$page" 2>/dev/null)
check "the manual page names version $version" grep -q "^Tidewell $version " <<<"$text"
for word in --start --new-window --help --version 1h30m 1:30:00 45:00 23:59:59 Space \
    Backspace Enter Escape F1 Ctrl+Q Tab double-click 时间到！; do
    check "the manual page tells of $word" grep -qF -- "$word" <<<"$text"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
