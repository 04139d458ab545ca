#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tidewell developers
# SPDX-License-Identifier: MIT
"""Bad input against a controller on 127.0.0.1:PORT with the token TOKEN:

  remote_attack.py PORT TOKEN

10,000 connections one after another, bursts of concurrent ones, slow clients, 1 MB frames,
malformed JSON, wrong tokens and a flood of commands. Prints one line of figures per part and
"FAIL: ..." for what the server got wrong; exit status 1 then.
"""
import asyncio
import json
import sys
import time

import websockets

HOST = "127.0.0.1"
failures = []


def check(ok, what):
    print(("PASS: " if ok else "FAIL: ") + what, flush=True)
    if not ok:
        failures.append(what)


async def exchange(port, request, timeout=5):
    """Sends request on a fresh connection; the first line of the answer, or why there was none."""
    try:
        reader, writer = await asyncio.wait_for(asyncio.open_connection(HOST, port), timeout)
    except (OSError, asyncio.TimeoutError) as error:
        return type(error).__name__
    try:
        writer.write(request)
        line = await asyncio.wait_for(reader.readline(), timeout)
        return line.decode(errors="replace").strip() or "closed"
    except (OSError, asyncio.TimeoutError) as error:
        return type(error).__name__
    finally:
        writer.close()


UPGRADE = (b"GET /ws HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           b"Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n")
REQUESTS = [b"GET /view HTTP/1.1\r\n\r\n", b"GET /state HTTP/1.1\r\n\r\n",
            b"GET /control?token=guess HTTP/1.1\r\n\r\n", UPGRADE, b"\x00\xff garbage\r\n\r\n"]


def tally(results):
    counts = {}
    for r in results:
        key = r.split(" ")[1] if r.startswith("HTTP/") else r
        counts[key] = counts.get(key, 0) + 1
    return counts


async def sequential(port, n):
    start = time.monotonic()
    results = [await exchange(port, REQUESTS[i % len(REQUESTS)]) for i in range(n)]
    print(f"sequential: {n} connections in {time.monotonic() - start:.1f} s: {tally(results)}")
    served = sum(1 for r in results if r.startswith("HTTP/1.1 200") or r.startswith("HTTP/1.1 101"))
    check(served >= n // len(REQUESTS), f"one after another, the pages are served ({served})")


async def bursts(port, count, size):
    totals = {}
    for _ in range(count):
        results = await asyncio.gather(*(exchange(port, REQUESTS[i % 2]) for i in range(size)))
        for k, v in tally(results).items():
            totals[k] = totals.get(k, 0) + v
    print(f"bursts: {count} x {size} at once: {totals}")
    check(totals.get("200", 0) > 0, "some of each burst are served")


async def slow_clients(port, n, seconds):
    """Clients that send a byte of a request now and then; the server ends them itself."""
    async def one():
        reader, writer = await asyncio.open_connection(HOST, port)
        start = time.monotonic()
        try:
            for byte in b"GET /view HTTP/1.1\r\nX: " + b"a" * 1000:
                writer.write(bytes([byte]))
                await writer.drain()
                try:
                    if await asyncio.wait_for(reader.read(1), 0.2) == b"":
                        return time.monotonic() - start
                except asyncio.TimeoutError:
                    pass
                if time.monotonic() - start > seconds:
                    return None
        except OSError:
            return time.monotonic() - start
        finally:
            writer.close()
        return None
    ended = await asyncio.gather(*(one() for _ in range(n)), return_exceptions=True)
    cut = [e for e in ended if isinstance(e, float)]
    print(f"slow clients: {len(cut)} of {n} cut, the last after {max(cut, default=0):.1f} s")
    check(len(cut) == n, "every slow client is cut before it finishes its request")


async def close_code(uri, frames):
    try:
        async with websockets.connect(uri, max_size=None, open_timeout=10) as ws:
            for frame in frames:
                await ws.send(frame)
            await asyncio.wait_for(ws.wait_closed(), 10)
            return ws.close_code
    except websockets.exceptions.InvalidStatusCode as error:
        return error.status_code
    except (OSError, asyncio.TimeoutError, websockets.exceptions.WebSocketException) as error:
        return type(error).__name__


async def large_frames(port, token, n):
    uri = f"ws://{HOST}:{port}/ws?token={token}"
    codes = [await close_code(uri, ["x" * (1 << 20)]) for _ in range(n)]
    print(f"1 MB frames: close codes {tally([str(c) for c in codes])}")
    # Closed while the rest of the frame still comes, the client may see the connection reset
    # before the close frame.
    check(all(c in (1009, "ConnectionClosedError") for c in codes) and 1009 in codes,
          "a 1 MB frame closes the connection (1009 where the client reads it)")


async def wrong_tokens(port, n):
    results = await asyncio.gather(
        *(close_code(f"ws://{HOST}:{port}/ws?token=guess{i}", []) for i in range(n)))
    print(f"wrong tokens: {n} WebSockets: {tally([str(r) for r in results])}")
    check(all(r != 1000 for r in results), "no WebSocket with a wrong token is kept open")


async def receive_answers(ws, seconds):
    answers = []
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            m = json.loads(await asyncio.wait_for(ws.recv(), end - time.monotonic()))
        except asyncio.TimeoutError:
            break
        if m["type"] in ("ok", "error"):
            answers.append(m.get("error", "ok"))
    return answers


async def malformed_and_flood(port, token):
    async with websockets.connect(f"ws://{HOST}:{port}/ws?token={token}") as ws:
        for i in range(2000):
            await ws.send(["{", "[]", "null", '{"type":"command","do":"explode"}',
                           '{"type":"command","do":"adjust","seconds":"x"}'][i % 5])
        answers = await receive_answers(ws, 2)
        print(f"malformed: 2000 frames: {tally(answers)}")
        check(0 < len(answers) < 100, "malformed frames get errors, not one each once flooding")
        start = time.monotonic()
        for _ in range(20000):
            await ws.send('{"type":"command","do":"adjust","seconds":0}')
        answers = await receive_answers(ws, 2)
        print(f"flood: 20000 commands in {time.monotonic() - start:.1f} s: {tally(answers)}")
        check(answers.count("ok") < 200, "a flood of commands is cut down to the rate")


async def still_serves(port, token):
    async with websockets.connect(f"ws://{HOST}:{port}/ws?token={token}") as ws:
        hello = json.loads(await ws.recv())
        await ws.send(json.dumps({"type": "ping", "id": 1, "t0": 1}))
        while json.loads(await asyncio.wait_for(ws.recv(), 10))["type"] != "pong":
            pass
    check(hello.get("control") is True, "afterwards a remote is let in and its ping answered")


async def main(port, token):
    await sequential(port, 10000)
    await bursts(port, 10, 500)
    await slow_clients(port, 40, 15)
    await large_frames(port, token, 20)
    await malformed_and_flood(port, token)
    await wrong_tokens(port, 500)
    await still_serves(port, token)


if __name__ == "__main__":
    asyncio.run(main(int(sys.argv[1]), sys.argv[2]))
    sys.exit(1 if failures else 0)
