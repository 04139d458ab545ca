#!/bin/bash
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
# The controller's pages in a real browser (headless Chromium, driven through its DevTools
# protocol by cdp.py): /view shows the time the window shows; a press on /control's start
# button starts the window's count; a wrong token is refused, by the page and by the WebSocket;
# under --language en both pages speak English, whatever the browser's own language. Loopback
# only.
#   remote_pages.sh PROGRAM
set -u
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1
here=$(dirname "${BASH_SOURCE[0]}")
python=/usr/bin/python3
[ -x "$python" ] || python=python3
browser=$(command -v chromium-headless-shell || command -v chromium) || {
    echo "SKIP: no Chromium"
    exit 0
}
"$python" -c 'import websockets' 2>/dev/null || { echo "SKIP: no python3-websockets"; exit 0; }

# A free port on the loopback address (another program could take it before ours; unlikely).
free_port() {
    "$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
port=$(free_port)
token=pin-$RANDOM$RANDOM
base=http://127.0.0.1:$port

declare -A picture_of
texts=(00:25:00)
for s in 59 58 57 56 55 54 53 52 51 50 49 48 47 46 45 44 43 42 41 40; do texts+=("00:24:$s"); done
e2e_name_pictures "$E2E_SCRATCH" "${texts[@]}"
shown=
shows_running() { e2e_look; [ "${shown%% *}" = running ]; }

e2e_start "$program" --serve "127.0.0.1:$port" --pin "$token" 25m
e2e_pointer_away
e2e_check "one line on stderr names both pages" \
    grep -qF "$base/view and the control at $base/control?token=$token" "$E2E_SCRATCH/program.log"

# The browser, on a profile of its own; as root it cannot use its sandbox.
profile=$E2E_SCRATCH/profile
flags=(--headless --disable-gpu --disable-background-networking --disable-component-update
    --disable-sync --no-first-run --user-data-dir="$profile" --remote-debugging-port=0
    "--window-size=1280,800")
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
e2e_spawn "$browser" "${flags[@]}" about:blank
browser_log=$E2E_SCRATCH/browser.log
: >"$browser_log"
e2e_wait_until 30 test -s "$profile/DevToolsActivePort" || e2e_abort "the browser did not start"
cdp_port=$(head -n 1 "$profile/DevToolsActivePort")
cdp() { "$python" "$here/cdp.py" "$cdp_port" "$@" 2>>"$browser_log"; }

# --- the view -----------------------------------------------------------------------------
cdp goto "$base/view" || e2e_abort "the view does not load"
view_text() { cdp eval 'document.getElementById("time").textContent' | tr -d '"'; }
e2e_check "the view comes with the controller's time" \
    cdp wait 10 'document.getElementById("time").textContent === "00:25:00"'
e2e_look
e2e_check "the window shows the same, stopped (screen: $shown)" test "$shown" = "stopped 00:25:00"
e2e_check "the view has the window's ground" \
    cdp wait 5 'getComputedStyle(document.body).backgroundColor === "rgb(51, 204, 255)"'

# --- a wrong token ------------------------------------------------------------------------
status() { curl -s -o /dev/null -w '%{http_code}' "$1"; }
e2e_check "the control page with a wrong token: 403" test "$(status "$base/control?token=x$token")" = 403
e2e_check "the control page without a token: 403" test "$(status "$base/control")" = 403
e2e_check "the control page with the token: 200" test "$(status "$base/control?token=$token")" = 200
e2e_check "a WebSocket with a wrong token is closed with 4403" cdp wait 10 \
    'new Promise(done => { const s = new WebSocket("ws://" + location.host + "/ws?token=bad");
       s.onclose = e => done(e.code === 4403); })'
e2e_check "a command on the view's WebSocket, without a token, is forbidden" cdp wait 10 \
    'new Promise(done => { const s = new WebSocket("ws://" + location.host + "/ws");
       s.onopen = () => s.send(JSON.stringify({type: "command", id: 1, do: "start"}));
       s.onmessage = e => { const m = JSON.parse(e.data);
         if (m.type === "error") done(m.error === "forbidden"); }; })'
e2e_check "refusals are said on stderr, one line for the source" \
    test "$(grep -c 'refused .* 127.0.0.1' "$E2E_SCRATCH/program.log")" -eq 1
e2e_check "the window's count did not start" e2e_holds 1.5 e2e_screen_matches \
    "$E2E_SCRATCH/still.ppm" "$E2E_SCRATCH/stopped/1.png"

# --- the control page starts the window's count --------------------------------------------
cdp goto "$base/control?token=$token" || e2e_abort "the control page does not load"
e2e_check "the control page shows the start button" \
    cdp wait 10 'document.getElementById("toggle").textContent === "开始"'
cdp click '#toggle'
if e2e_wait_until 10 shows_running; then
    e2e_pass "a press on start starts the window's count (screen: $shown)"
else
    e2e_fail "the window's count did not start (screen: $shown)"
fi
e2e_check "/state says it runs" sh -c "curl -s '$base/state' | grep -q '\"running\":true'"
e2e_check "the button turns to pause" \
    cdp wait 5 'document.getElementById("toggle").textContent === "暂停"'

# The view shows the window's second once it counts: polled together until they agree, as a
# second may change between the two looks.
counted() { e2e_look; [ "${shown#running 00:24:}" != "$shown" ]; }
e2e_wait_until 10 counted || e2e_fail "the window's count does not go on (screen: $shown)"
cdp goto "$base/view" || e2e_abort "the view does not load again"
same_second() {
    e2e_look
    [ "$shown" = "running $(view_text)" ]
}
if e2e_wait_until 10 same_second; then
    e2e_pass "the view shows the running window's time ($shown)"
else
    e2e_fail "the view shows $(view_text), the window $shown"
fi
e2e_check "the program is still running" e2e_alive

# --- in the window's language ------------------------------------------------------------
e2e_stop_program
port=$(free_port)
base=http://127.0.0.1:$port
e2e_start "$program" --serve "127.0.0.1:$port" --pin "$token" --language en 25m
cdp goto "$base/control?token=$token" || e2e_abort "the English control page does not load"
e2e_check "under --language en the control page is English, start button included" \
    cdp wait 10 'document.documentElement.lang === "en" && document.title === "Tidewell control"
        && document.getElementById("toggle").textContent === "Start"
        && document.getElementById("reset").textContent === "Reset"
        && document.querySelector("label[for=duration]").textContent === "Duration"'
# Every text of the default table has a form in each language, and none is left in Chinese.
e2e_check "the control page's texts are complete in English and Traditional Chinese" cdp wait 5 \
    '(() => { const han = /[\u4e00-\u9fff]/;
       const same = (a, b, en) => Object.keys(a).every(k => typeof a[k] === "object"
           ? typeof b[k] === "object" && same(a[k], b[k], en)
           : typeof b[k] === "string" && b[k] !== "" && (!en || !han.test(b[k])));
       return same(TextTables["zh-CN"], TextTables.en, true)
           && same(TextTables["zh-CN"], TextTables["zh-TW"], false)
           && Object.keys(TextTables.en).length === Object.keys(TextTables["zh-CN"]).length; })()'
cdp goto "$base/view" || e2e_abort "the English view does not load"
e2e_check "the English view shows the count" cdp wait 10 \
    'document.documentElement.lang === "en"
        && document.getElementById("time").textContent === "00:25:00"'
e2e_check "the English view says time-up in English" cdp wait 5 \
    'Tidewell.timeText({anchor: {at: 0, remaining: 1, running: true, countingUp: false, over: 0},
                        settings: []}, 5000) === "Time'"'"'s up!"'
e2e_stop_program
e2e_check "the English view says in English that the controller went" cdp wait 10 \
    'document.getElementById("status").textContent === "Connection lost, reconnecting…"'
e2e_finish
