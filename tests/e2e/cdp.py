#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
"""Drives the first page of a running Chromium through its DevTools protocol, one step a call:

  cdp.py PORT goto URL          loads URL and waits for its load event
  cdp.py PORT eval EXPRESSION   prints the expression's value (JSON) in the page
  cdp.py PORT wait SECONDS EXPRESSION
                                waits until the expression is truthy; prints it, or fails
  cdp.py PORT click SELECTOR    presses and releases the mouse at the element's centre

PORT is the browser's remote-debugging port on 127.0.0.1. Exit status 1 on failure.
"""
import asyncio
import json
import sys
import time
import urllib.request

import websockets


def page_socket(port):
    with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=10) as r:
        targets = json.load(r)
    pages = [t for t in targets if t.get("type") == "page"]
    if not pages:
        request = urllib.request.Request(f"http://127.0.0.1:{port}/json/new?about:blank",
                                         method="PUT")
        with urllib.request.urlopen(request, timeout=10) as r:
            pages = [json.load(r)]
    return pages[0]["webSocketDebuggerUrl"]


class Page:
    def __init__(self, socket):
        self.socket = socket
        self.next_id = 0
        self.events = []

    async def call(self, method, **params):
        self.next_id += 1
        mine = self.next_id
        await self.socket.send(json.dumps({"id": mine, "method": method, "params": params}))
        while True:
            message = json.loads(await self.socket.recv())
            if message.get("id") == mine:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            self.events.append(message)

    async def event(self, name, timeout):
        end = time.monotonic() + timeout
        while True:
            for e in self.events:
                if e.get("method") == name:
                    self.events.remove(e)
                    return e
            left = end - time.monotonic()
            if left <= 0:
                raise TimeoutError(name)
            self.events.append(json.loads(await asyncio.wait_for(self.socket.recv(), left)))

    async def evaluate(self, expression):
        result = await self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                                 awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(result["exceptionDetails"].get("text", "exception"))
        return result["result"].get("value")


async def run(port, step, args):
    async with websockets.connect(page_socket(port), max_size=None) as socket:
        page = Page(socket)
        if step == "goto":
            await page.call("Page.enable")
            await page.call("Page.navigate", url=args[0])
            await page.event("Page.loadEventFired", 30)
        elif step == "eval":
            print(json.dumps(await page.evaluate(args[0]), ensure_ascii=False))
        elif step == "wait":
            end = time.monotonic() + float(args[0])
            while True:
                value = await page.evaluate(args[1])
                if value:
                    print(json.dumps(value, ensure_ascii=False))
                    return 0
                if time.monotonic() > end:
                    print(f"cdp.py: timed out: {args[1]} is {value!r}", file=sys.stderr)
                    return 1
                await asyncio.sleep(0.05)
        elif step == "click":
            box = await page.evaluate(
                "(() => { const r = document.querySelector(%s).getBoundingClientRect();"
                " return [r.x + r.width / 2, r.y + r.height / 2]; })()" % json.dumps(args[0]))
            for kind in ("mousePressed", "mouseReleased"):
                await page.call("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1],
                                button="left", clickCount=1)
        else:
            print(__doc__, file=sys.stderr)
            return 2
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    try:
        sys.exit(asyncio.run(run(sys.argv[1], sys.argv[2], sys.argv[3:])))
    except Exception as error:  # one line on stderr, whatever failed
        print(f"cdp.py: {sys.argv[2]}: {error}", file=sys.stderr)
        sys.exit(1)
