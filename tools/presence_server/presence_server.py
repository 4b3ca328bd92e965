#!/usr/bin/env python3
"""The online-presence service: who is playing right now.

A client signs in anonymously and gets a user id and a token. With the token it may write and
delete one record only, its own: "activeUsers/<app>/<its user id>". A record holds the server's
clock (milliseconds since 1970) at the last write and lives for --ttl seconds in Redis; a client
that is online writes it again before that, so a client that stops (quits without a word,
crashes, loses its network) is dropped by Redis's own key expiry. The count of records under an
app is the number of players online.

    POST   /signin                      -> {"userId", "token", "ttlSeconds"}
    PUT    /records/activeUsers/A/U     {"value": {".sv": "timestamp"}}   (Authorization: Bearer T)
    DELETE /records/activeUsers/A/U                                        (Authorization: Bearer T)
    GET    /online/A                    -> {"online": N}

Only a hash of each token is stored. Standard library only; Redis is spoken to over its own
protocol on one connection per request thread.

    presence_server.py --port 8091 --redis-port 6379 --ttl 30
"""
import argparse
import hashlib
import json
import re
import secrets
import socket
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

NAME = re.compile(r"^[A-Za-z0-9_-]{1,64}$")
MAX_BODY = 4096


class Redis:
    """A minimal Redis client: commands as lists of texts, replies parsed from RESP."""

    def __init__(self, host, port):
        self.sock = socket.create_connection((host, port), timeout=5)
        self.buf = self.sock.makefile("rb")

    def call(self, *args):
        out = [b"*%d\r\n" % len(args)]
        for a in args:
            data = a if isinstance(a, bytes) else str(a).encode()
            out.append(b"$%d\r\n%s\r\n" % (len(data), data))
        self.sock.sendall(b"".join(out))
        return self.read()

    def read(self):
        line = self.buf.readline()
        if not line:
            raise ConnectionError("redis closed the connection")
        kind, rest = line[:1], line[1:-2]
        if kind == b"+":
            return rest.decode()
        if kind == b"-":
            raise RuntimeError(rest.decode())
        if kind == b":":
            return int(rest)
        if kind == b"$":
            n = int(rest)
            if n < 0:
                return None
            data = self.buf.read(n + 2)[:-2]
            return data.decode()
        if kind == b"*":
            n = int(rest)
            return None if n < 0 else [self.read() for _ in range(n)]
        raise RuntimeError("unexpected reply from redis")


class Presence:
    def __init__(self, redis_host, redis_port, ttl, token_ttl):
        self.redis_host, self.redis_port = redis_host, redis_port
        self.ttl, self.token_ttl = ttl, token_ttl
        self.local = threading.local()

    def redis(self):
        if getattr(self.local, "conn", None) is None:
            self.local.conn = Redis(self.redis_host, self.redis_port)
        return self.local.conn

    def call(self, *args):
        try:
            return self.redis().call(*args)
        except (OSError, ConnectionError):
            self.local.conn = None  # one retry on a fresh connection
            return self.redis().call(*args)

    @staticmethod
    def token_key(token):
        return "presence:token:" + hashlib.sha256(token.encode()).hexdigest()

    def sign_in(self):
        user = secrets.token_hex(16)
        token = secrets.token_urlsafe(32)
        self.call("SET", self.token_key(token), user, "EX", self.token_ttl)
        return {"userId": user, "token": token, "ttlSeconds": self.ttl}

    def user_of(self, token):
        if not token:
            return None
        key = self.token_key(token)
        user = self.call("GET", key)
        if user is not None:
            self.call("EXPIRE", key, self.token_ttl)  # a token in use stays valid
        return user

    def write(self, app, user):
        now_ms = int(time.time() * 1000)
        self.call("SET", "presence:activeUsers:%s:%s" % (app, user), now_ms, "PX", int(self.ttl * 1000))
        return now_ms

    def delete(self, app, user):
        return self.call("DEL", "presence:activeUsers:%s:%s" % (app, user))

    def online(self, app):
        count, cursor = 0, "0"
        while True:
            cursor, keys = self.call("SCAN", cursor, "MATCH", "presence:activeUsers:%s:*" % app, "COUNT", 500)
            if keys:
                count += self.call("EXISTS", *keys)  # a key past its time is not counted
            if cursor == "0":
                return count


def make_handler(presence, quiet):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, fmt, *args):
            if not quiet:
                sys.stderr.write("presence: " + fmt % args + "\n")

        def reply(self, status, body):
            data = json.dumps(body).encode()
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def body(self):
            n = int(self.headers.get("Content-Length") or 0)
            if n < 0 or n > MAX_BODY:
                return None
            return self.rfile.read(n) if n else b""

        def token(self):
            auth = self.headers.get("Authorization", "")
            return auth[7:].strip() if auth.startswith("Bearer ") else ""

        def record_path(self):
            # /records/activeUsers/<app>/<user>, each part a plain name: nothing else is a record.
            parts = self.path.split("?", 1)[0].split("/")
            if len(parts) != 5 or parts[1] != "records" or parts[2] != "activeUsers":
                return None
            app, user = parts[3], parts[4]
            return (app, user) if NAME.match(app) and NAME.match(user) else None

        def owner_check(self):
            """The record's (app, user) when the token's user owns it; else replies and None."""
            rec = self.record_path()
            if rec is None:
                self.reply(404, {"error": "no such record path"})
                return None
            user = presence.user_of(self.token())
            if user is None:
                self.reply(401, {"error": "sign in first"})
                return None
            if user != rec[1]:
                self.reply(403, {"error": "a client may write only its own record"})
                return None
            return rec

        def do_POST(self):
            if self.path != "/signin" or self.body() is None:
                return self.reply(404, {"error": "unknown"})
            self.reply(200, presence.sign_in())

        def do_PUT(self):
            raw = self.body()
            rec = self.owner_check()
            if rec is None:
                return
            try:
                value = json.loads(raw or b"null").get("value")
            except (ValueError, AttributeError):
                value = None
            # The record holds the server's clock: the client may only ask for it.
            if value != {".sv": "timestamp"}:
                return self.reply(400, {"error": "the value must be the server timestamp"})
            self.reply(200, {"value": presence.write(*rec)})

        def do_DELETE(self):
            self.body()
            rec = self.owner_check()
            if rec is None:
                return
            presence.delete(*rec)
            self.reply(200, {})

        def do_GET(self):
            parts = self.path.split("?", 1)[0].split("/")
            if len(parts) == 3 and parts[1] == "online" and NAME.match(parts[2]):
                return self.reply(200, {"online": presence.online(parts[2])})
            self.reply(404, {"error": "unknown"})

    return Handler


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8091)
    ap.add_argument("--redis-host", default="127.0.0.1")
    ap.add_argument("--redis-port", type=int, default=6379)
    ap.add_argument("--ttl", type=float, default=30, help="seconds a record lives without a renewal")
    ap.add_argument("--token-ttl", type=int, default=7 * 24 * 3600, help="seconds an unused token stays valid")
    ap.add_argument("--quiet", action="store_true")
    a = ap.parse_args()
    if a.ttl < 0.1:
        ap.error("--ttl must be at least 0.1 s")
    presence = Presence(a.redis_host, a.redis_port, a.ttl, a.token_ttl)
    presence.call("PING")  # fails now, not at the first player, when Redis is not there
    server = ThreadingHTTPServer((a.host, a.port), make_handler(presence, a.quiet))
    server.daemon_threads = True
    print("presence: listening on http://%s:%d (records live %g s)" % (a.host, server.server_port, a.ttl), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
