#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
"""Clients of a controller on 127.0.0.1:PORT until killed:

  remote_clients.py PORT VIEWS DISPLAYS PINGS_PER_SECOND

VIEWS WebSockets that take the states as the view page does; DISPLAYS that also ping at the
rate given, as a following display estimating the clock offset does.
"""
import asyncio
import json
import sys
import time

import websockets


async def view(uri):
    async with websockets.connect(uri) as ws:
        async for _ in ws:
            pass


async def display(uri, rate):
    async with websockets.connect(uri) as ws:
        async def pings():
            n = 0
            while True:
                n += 1
                await ws.send(json.dumps({"type": "ping", "id": n,
                                          "t0": int(time.monotonic() * 1000)}))
                await asyncio.sleep(1 / rate)
        task = asyncio.ensure_future(pings())
        async for _ in ws:
            pass
        task.cancel()


async def main(port, views, displays, rate):
    uri = f"ws://127.0.0.1:{port}/ws"
    await asyncio.gather(*[view(uri) for _ in range(views)],
                         *[display(uri, rate) for _ in range(displays)])


if __name__ == "__main__":
    asyncio.run(main(int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])))
