// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT
// What both pages share: the WebSocket to the controller, kept open; the estimate of the
// controller's clock; the time the anchor gives; the screen kept awake where allowed; the
// texts in the language the controller serves the page in.
"use strict";

const Tidewell = (() => {
  // The window's language, which the controller writes on the page; not the browser's, as the
  // hall's organiser chooses it.
  const DefaultLanguage = "zh-CN";
  const language = document.documentElement.lang;
  // The table of a page's texts for its language, by tag; the default's where it has none.
  function texts(tables) { return tables[language] || tables[DefaultLanguage]; }
  const TimeUpText = texts({"zh-CN": "时间到！", "zh-TW": "時間到！", "en": "Time's up!"});
  // Samples of the clock offset kept; the one of least delay wins.
  const OffsetSamples = 8;
  const PingMs = 2000;
  const RetryFirstMs = 500, RetryMaxMs = 8000;

  function two(n) { return n < 10 ? "0" + n : "" + n; }
  function formatTime(s) {
    return two(Math.floor(s / 3600)) + ":" + two(Math.floor(s / 60) % 60) + ":" + two(s % 60);
  }

  // The count at controller moment t, as docs/remote.md says.
  function reading(anchor, t, overtime) {
    if (!anchor.running || t <= anchor.at)
      return {remaining: anchor.remaining, countingUp: anchor.countingUp, over: anchor.over};
    const ticks = Math.floor((t - anchor.at) / 1000);
    if (anchor.countingUp) return {remaining: 0, countingUp: true, over: anchor.over + ticks};
    if (ticks < anchor.remaining)
      return {remaining: anchor.remaining - ticks, countingUp: false, over: 0};
    if (!overtime) return {remaining: 0, countingUp: false, over: 0};
    return {remaining: 0, countingUp: true, over: ticks - anchor.remaining};
  }

  function setting(state, key) {
    for (const [k, v] of state.settings || []) if (k === key) return v;
    return "";
  }

  // The text the window shows at controller moment t.
  function timeText(state, t) {
    const a = state.anchor;
    if (!a.running) return state.text;
    const r = reading(a, t, setting(state, "cues/overtime") === "true");
    if (r.countingUp) return "+" + formatTime(r.over);
    return r.remaining === 0 ? TimeUpText : formatTime(r.remaining);
  }

  // handlers: onState(state), onStatus(text, ok), onClose(code), onAnswer(message).
  function connect(token, handlers) {
    let socket = null, retry = RetryFirstMs, pingTimer = null, nextId = 1;
    const samples = [];
    let offset = 0;
    const api = {
      state: null,
      // The controller's clock now, as far as it is known.
      now: () => performance.now() + offset,
      send(message) {
        if (!socket || socket.readyState !== WebSocket.OPEN) return false;
        message.id = nextId++;
        socket.send(JSON.stringify(message));
        return true;
      },
    };
    function ping() { api.send({type: "ping", t0: Math.round(performance.now())}); }
    function open() {
      const url = (location.protocol === "https:" ? "wss://" : "ws://") + location.host + "/ws"
          + (token ? "?token=" + encodeURIComponent(token) : "");
      socket = new WebSocket(url);
      socket.onopen = () => { retry = RetryFirstMs; ping(); pingTimer = setInterval(ping, PingMs); };
      socket.onmessage = (event) => {
        let m;
        try { m = JSON.parse(event.data); } catch (e) { return; }
        if (m.type === "pong") {
          const t3 = performance.now();
          samples.push({delay: (t3 - m.t0) - (m.t2 - m.t1),
                        offset: ((m.t1 - m.t0) + (m.t2 - t3)) / 2});
          if (samples.length > OffsetSamples) samples.shift();
          offset = samples.reduce((a, b) => (b.delay < a.delay ? b : a)).offset;
        } else if (m.type === "hello") {
          // A first estimate until the pongs come.
          if (!samples.length) offset = m.ms - performance.now();
          handlers.onStatus && handlers.onStatus(m.name, true);
        } else if (m.type === "state") {
          api.state = m;
          handlers.onState && handlers.onState(m);
        } else if (m.type === "ok" || m.type === "error") {
          handlers.onAnswer && handlers.onAnswer(m);
        }
      };
      socket.onclose = (event) => {
        clearInterval(pingTimer);
        handlers.onClose && handlers.onClose(event.code);
        // A refused token does not get better by trying again.
        if (event.code === 4403) return;
        handlers.onStatus && handlers.onStatus(null, false);
        setTimeout(open, retry);
        retry = Math.min(retry * 2, RetryMaxMs);
      };
    }
    open();
    return api;
  }

  // Keeps the screen on where the browser allows it (a secure context), again after the page
  // comes back to the front.
  function keepAwake() {
    if (!("wakeLock" in navigator)) return;
    const request = () => {
      if (document.visibilityState === "visible")
        navigator.wakeLock.request("screen").catch(() => {});
    };
    document.addEventListener("visibilitychange", request);
    request();
  }

  return {connect, timeText, formatTime, reading, setting, keepAwake, texts};
})();
