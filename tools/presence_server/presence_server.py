#!/usr/bin/python3
"""The online-presence service: who is playing right now.

A client signs in anonymously and gets a user id and a token. With the token it may write and
delete one record only, its own: "activeUsers/<app>/<its user id>", under the first app it
writes to. A record holds the server's clock (milliseconds since 1970) at the last write and lives
for --ttl seconds in Redis; a client that is online writes it again before that, so a client that
stops (quits without a word, crashes, loses its network) is dropped by Redis's own key expiry.
The count of records under an app is the number of players online.

    POST   /signin                      -> {"userId", "token", "ttlSeconds"}
    PUT    /records/activeUsers/A/U     {"value": {".sv": "timestamp"}}   (Authorization: Bearer T)
    DELETE /records/activeUsers/A/U                                        (Authorization: Bearer T)
    GET    /online/A                    -> {"online": N}

Refusals: 400 (a request or body that is not understood, JSON nested past --max-depth), 401 (no
valid token), 403 (another's record, or a second record for one token), 404 (no such path), 408
(a body not sent within --read-timeout), 413 (a body over --max-body), 429 with Retry-After (more
than --signin-limit sign-ins from one client address in --signin-window seconds), 503 (more than
--max-connections open connections; the connection is closed at once).

Every state lives in Redis (records, hashed tokens, sign-in counts), so several instances can
serve behind one Redis. A connection that does not finish a request within --read-timeout,
whether it sends nothing, a piece of a request or a piece of its body, is closed.

Debian's python3-aiohttp serves HTTP, python3-redis speaks to Redis.

    presence_server.py --port 8091 --redis-port 6379 --ttl 30
"""
import argparse
import asyncio
import hashlib
import json
import logging
import math
import re
import resource
import secrets
import signal
import sys
import time

import redis.asyncio as aioredis
from aiohttp import web

NAME = re.compile(r"^[A-Za-z0-9_-]{1,64}$")
# Descriptors kept for Redis, the listening socket, logs and the descriptors a refusal needs.
DESCRIPTOR_RESERVE = 64


def json_depth_exceeds(data, limit):
    """Whether JSON text nests arrays and objects deeper than limit (strings are skipped); checked
    before parsing, so no body can drive the parser into its recursion limit."""
    depth, in_string, escaped = 0, False, False
    for b in data:
        if in_string:
            if escaped:
                escaped = False
            elif b == 0x5C:  # backslash
                escaped = True
            elif b == 0x22:  # quote
                in_string = False
        elif b == 0x22:
            in_string = True
        elif b in (0x5B, 0x7B):  # [ {
            depth += 1
            if depth > limit:
                return True
        elif b in (0x5D, 0x7D):
            depth -= 1
    return False


class Presence:
    """The records and tokens in Redis."""

    def __init__(self, db, options):
        self.db = db
        self.o = options

    @staticmethod
    def token_key(token):
        return "presence:token:" + hashlib.sha256(token.encode()).hexdigest()

    @staticmethod
    def record_key(app, user):
        return "presence:activeUsers:%s:%s" % (app, user)

    async def admit_sign_in(self, client):
        """0 when this client may sign in now; else the seconds until it may."""
        now = time.time()
        window = self.o.signin_window
        slot = int(now // window)
        key = "presence:signin:%s:%d" % (client, slot)
        pipe = self.db.pipeline(transaction=True)
        pipe.incr(key)
        pipe.expire(key, int(math.ceil(window)) + 1)
        count, _ = await pipe.execute()
        if count <= self.o.signin_limit:
            return 0
        return max(1, int(math.ceil((slot + 1) * window - now)))

    async def sign_in(self):
        user = secrets.token_hex(16)
        token = secrets.token_urlsafe(32)
        # A token that is never used is gone soon: a burst of sign-ins leaves little behind.
        key = self.token_key(token)
        pipe = self.db.pipeline(transaction=True)
        pipe.hset(key, "user", user)
        pipe.expire(key, self.o.unused_token_ttl)
        await pipe.execute()
        return {"userId": user, "token": token, "ttlSeconds": self.o.ttl}

    async def token_of(self, token):
        """(key, fields) of a valid token, its lifetime renewed (a token in use stays valid)."""
        if not token:
            return None, None
        key = self.token_key(token)
        pipe = self.db.pipeline(transaction=True)
        pipe.hgetall(key)
        pipe.expire(key, self.o.token_ttl)
        fields, _ = await pipe.execute()
        return (key, fields) if fields and fields.get("user") else (None, None)

    async def bind_app(self, token_key, app):
        """Whether the token's one record is under app: the first app written to is kept."""
        await self.db.hsetnx(token_key, "app", app)
        return await self.db.hget(token_key, "app") == app

    async def write(self, app, user):
        now_ms = int(time.time() * 1000)
        await self.db.set(self.record_key(app, user), now_ms, px=int(self.o.ttl * 1000))
        return now_ms

    async def delete(self, app, user):
        await self.db.delete(self.record_key(app, user))

    async def online(self, app):
        count, batch = 0, []
        async for key in self.db.scan_iter(match=self.record_key(app, "*"), count=500):
            batch.append(key)
            if len(batch) >= 500:
                count += await self.db.exists(*batch)  # a key past its time is not counted
                batch = []
        if batch:
            count += await self.db.exists(*batch)
        return count


def reply(status, body, **headers):
    return web.json_response(body, status=status, headers=headers or None)


def closing(status, body):
    """An answer after which the connection is closed: the rest of what the client sent on it is
    never read as a request."""
    r = reply(status, body)
    r.force_close()
    return r


class Service:
    def __init__(self, presence, options):
        self.p = presence
        self.o = options

    def client_of(self, request):
        if self.o.forwarded_header:
            hops = [h.strip() for h in request.headers.get(self.o.forwarded_header, "").split(",") if h.strip()]
            if hops:
                return hops[-1]  # the hop our own proxy added
        return request.remote or "unknown"

    async def body(self, request):
        """The body, or an answer that refuses it."""
        if request.content_length is not None and request.content_length > self.o.max_body:
            return None, closing(413, {"error": "the body is over %d bytes" % self.o.max_body})
        try:
            return await asyncio.wait_for(request.read(), self.o.read_timeout), None
        except asyncio.TimeoutError:
            return None, closing(408, {"error": "the body did not arrive in time"})
        except web.HTTPRequestEntityTooLarge:
            return None, closing(413, {"error": "the body is over %d bytes" % self.o.max_body})

    @staticmethod
    def token(request):
        auth = request.headers.get("Authorization", "")
        return auth[7:].strip() if auth.startswith("Bearer ") else ""

    @staticmethod
    def record_path(request):
        # /records/activeUsers/<app>/<user>, each part a plain name: nothing else is a record.
        parts = request.raw_path.split("?", 1)[0].split("/")
        if len(parts) != 5 or parts[1] != "records" or parts[2] != "activeUsers":
            return None
        app, user = parts[3], parts[4]
        return (app, user) if NAME.match(app) and NAME.match(user) else None

    async def owner_check(self, request):
        """(app, user) when the token's user owns the record; else (None, refusal)."""
        rec = self.record_path(request)
        if rec is None:
            return None, reply(404, {"error": "no such record path"})
        key, fields = await self.p.token_of(self.token(request))
        if key is None:
            return None, reply(401, {"error": "sign in first"})
        if fields["user"] != rec[1]:
            return None, reply(403, {"error": "a client may write only its own record"})
        if not await self.p.bind_app(key, rec[0]):
            return None, reply(403, {"error": "a token keeps one record only"})
        return rec, None

    async def dispatch(self, request):
        method = request.method
        if method in ("POST", "PUT", "DELETE"):
            raw, refusal = await self.body(request)
            if refusal is not None:
                return refusal
        path = request.raw_path.split("?", 1)[0]
        if method == "POST" and request.raw_path == "/signin":
            wait = await self.p.admit_sign_in(self.client_of(request))
            if wait:
                return reply(429, {"error": "too many sign-ins; try again later"}, **{"Retry-After": str(wait)})
            return reply(200, await self.p.sign_in())
        if method == "PUT" and path.startswith("/records/"):
            rec, refusal = await self.owner_check(request)
            if refusal is not None:
                return refusal
            value = None
            if not json_depth_exceeds(raw, self.o.max_depth):
                try:
                    doc = json.loads(raw or b"null")
                    value = doc.get("value") if isinstance(doc, dict) else None
                except (ValueError, RecursionError):
                    value = None
            # The record holds the server's clock: the client may only ask for it.
            if value != {".sv": "timestamp"}:
                return reply(400, {"error": "the value must be the server timestamp"})
            return reply(200, {"value": await self.p.write(*rec)})
        if method == "DELETE" and path.startswith("/records/"):
            rec, refusal = await self.owner_check(request)
            if refusal is not None:
                return refusal
            await self.p.delete(*rec)
            return reply(200, {})
        if method == "GET":
            parts = path.split("/")
            if len(parts) == 3 and parts[1] == "online" and NAME.match(parts[2]):
                return reply(200, {"online": await self.p.online(parts[2])})
        return reply(404, {"error": "unknown"})


class Refusal(asyncio.Protocol):
    """What a connection over the cap gets: one answer, then the connection is closed."""
    ANSWER = (b"HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nConnection: close\r\n"
              b"Retry-After: 1\r\nContent-Length: 29\r\n\r\n{\"error\": \"too many clients\"}")

    def connection_made(self, transport):
        transport.write(self.ANSWER)
        transport.close()


class Connections:
    """The protocol factory: aiohttp's own handler under a cap, and a sweep that closes every
    connection that has been waiting for a request (or for the rest of one) too long."""

    def __init__(self, server, options):
        self.server = server
        self.o = options
        self.since = {}  # handler -> loop time it last became idle (opened, or answered)

    def __call__(self):
        if len(self.server.connections) >= self.o.max_connections:
            return Refusal()
        handler = self.server()
        self.since[handler] = asyncio.get_running_loop().time()
        return handler

    @web.middleware
    async def track(self, request, handler):
        proto = request.protocol
        self.since[proto] = None  # a whole request head arrived: the body has its own time-out
        try:
            return await handler(request)
        finally:
            self.since[proto] = asyncio.get_running_loop().time()

    async def sweep(self):
        loop = asyncio.get_running_loop()
        while True:
            await asyncio.sleep(min(1.0, self.o.read_timeout / 4))
            live = set(self.server.connections)
            for proto in list(self.since):
                if proto not in live and proto.transport is None:
                    del self.since[proto]
            now = loop.time()
            for proto in live:
                since = self.since.get(proto, now)
                if since is not None and now - since > self.o.read_timeout:
                    proto.force_close()
                    self.since.pop(proto, None)


def descriptor_cap(wanted):
    soft, _ = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft == resource.RLIM_INFINITY:
        return wanted
    return max(1, min(wanted, soft - DESCRIPTOR_RESERVE))


async def serve(o):
    pool = aioredis.BlockingConnectionPool(host=o.redis_host, port=o.redis_port, max_connections=o.redis_connections,
                                           timeout=o.read_timeout, socket_timeout=o.read_timeout,
                                           socket_connect_timeout=o.read_timeout, decode_responses=True)
    db = aioredis.Redis(connection_pool=pool)
    await db.ping()  # fails now, not at the first player, when Redis is not there
    service = Service(Presence(db, o), o)
    app = web.Application(client_max_size=o.max_body)
    runner = web.AppRunner(app, access_log=None if o.quiet else logging.getLogger("presence"), handle_signals=False,
                           keepalive_timeout=o.read_timeout, max_line_size=4096, max_field_size=4096)
    connections = None

    @web.middleware
    async def track(request, handler):
        return await connections.track(request, handler)

    app.middlewares.append(track)
    app.router.add_route("*", "/{tail:.*}", service.dispatch)
    await runner.setup()
    connections = Connections(runner.server, o)
    loop = asyncio.get_running_loop()
    listener = await loop.create_server(connections, o.host, o.port, backlog=o.backlog, reuse_address=True)
    sweeper = asyncio.ensure_future(connections.sweep())
    port = listener.sockets[0].getsockname()[1]
    print("presence: listening on http://%s:%d (records live %g s, at most %d connections)"
          % (o.host, port, o.ttl, o.max_connections), flush=True)
    stopped = asyncio.Event()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, stopped.set)
    await stopped.wait()
    listener.close()
    sweeper.cancel()
    await runner.cleanup()
    await pool.disconnect()


def options(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8091)
    ap.add_argument("--redis-host", default="127.0.0.1")
    ap.add_argument("--redis-port", type=int, default=6379)
    ap.add_argument("--redis-connections", type=int, default=32, help="connections to Redis at most")
    ap.add_argument("--ttl", type=float, default=30, help="seconds a record lives without a renewal")
    ap.add_argument("--token-ttl", type=int, default=3600, help="seconds a token stays valid after its last use")
    ap.add_argument("--unused-token-ttl", type=int, default=120,
                    help="seconds a token that has not been used yet stays valid")
    ap.add_argument("--signin-limit", type=int, default=20, help="sign-ins one client address may make per window")
    ap.add_argument("--signin-window", type=float, default=60, help="seconds of the sign-in window")
    ap.add_argument("--forwarded-header", default="",
                    help="take the client's address from the last hop of this header (behind a proxy of your own)")
    ap.add_argument("--max-connections", type=int, default=1000,
                    help="open connections at most (lowered to fit the descriptor limit)")
    ap.add_argument("--read-timeout", type=float, default=10,
                    help="seconds a connection may take to send a whole request, or stay idle between two")
    ap.add_argument("--max-body", type=int, default=4096, help="bytes of a request body at most")
    ap.add_argument("--max-depth", type=int, default=8, help="nesting of a JSON body at most")
    ap.add_argument("--backlog", type=int, default=1024, help="connections the listen queue holds (the kernel caps it)")
    ap.add_argument("--quiet", action="store_true")
    o = ap.parse_args(argv)
    if o.ttl < 0.1:
        ap.error("--ttl must be at least 0.1 s")
    for name in ("token_ttl", "unused_token_ttl", "signin_limit", "max_connections", "max_body", "max_depth",
                 "backlog", "redis_connections"):
        if getattr(o, name) < 1:
            ap.error("--%s must be at least 1" % name.replace("_", "-"))
    for name in ("signin_window", "read_timeout"):
        if not getattr(o, name) > 0 or math.isinf(getattr(o, name)):
            ap.error("--%s must be a number of seconds above 0" % name.replace("_", "-"))
    o.max_connections = descriptor_cap(o.max_connections)
    return o


def main():
    o = options()
    logging.basicConfig(stream=sys.stderr, level=logging.WARNING if o.quiet else logging.INFO,
                        format="presence: %(message)s")
    try:
        asyncio.run(serve(o))
    except (OSError, aioredis.RedisError) as e:
        sys.stderr.write("presence: %s\n" % e)
        sys.exit(1)


if __name__ == "__main__":
    main()
