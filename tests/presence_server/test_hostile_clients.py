"""The presence service against hostile and careless clients, each run against a real Redis and
a real service on free ports of 127.0.0.1 (started and stopped here).

Run by ctest with Debian's Python (the service uses Debian's python3-aiohttp and python3-redis):
    /usr/bin/python3 -m unittest discover -s tests/presence_server -v
PRESENCE_SERVER names another copy of the service to run the same cases against.
"""
import http.client
import json
import os
import re
import resource
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

import redis

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVER = os.environ.get("PRESENCE_SERVER", os.path.join(ROOT, "tools", "presence_server", "presence_server.py"))
STAMP = json.dumps({"value": {".sv": "timestamp"}})
# Nothing here waits longer than this for something that must happen.
PATIENCE = 20


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_until(done, limit=PATIENCE, step=0.05):
    end = time.monotonic() + limit
    while True:
        value = done()
        if value or time.monotonic() > end:
            return value
        time.sleep(step)


def read_until_closed(sock, limit=PATIENCE):
    """Everything the server sends on a connection until it closes it (or `limit` passes)."""
    sock.settimeout(limit)
    data = b""
    try:
        while True:
            chunk = sock.recv(65536)
            if not chunk:
                break
            data += chunk
    except (socket.timeout, ConnectionResetError):
        pass
    return data


def statuses(raw):
    """The status codes of the answers in raw bytes from one connection, in order (an answer may
    follow the body of the one before on the same line)."""
    return [int(code) for code in re.findall(rb"HTTP/1\.[01] (\d{3}) ", raw)]


class Service:
    """Redis and the presence service, with the service's own options."""

    def __init__(self, *options, nofile=None):
        self.dir = tempfile.mkdtemp(prefix="presence_test_")
        self.redis_port = free_port()
        self.redis_proc = subprocess.Popen(
            ["redis-server", "--port", str(self.redis_port), "--bind", "127.0.0.1", "--save", "", "--appendonly", "no",
             "--dir", self.dir], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.redis = redis.Redis(port=self.redis_port, decode_responses=True)
        if not wait_until(self._redis_up):
            raise RuntimeError("redis-server did not answer")
        self.port = free_port()
        limits = None
        if nofile:
            def limits():
                resource.setrlimit(resource.RLIMIT_NOFILE, (nofile, nofile))
        self.log = open(os.path.join(self.dir, "presence.log"), "wb")
        self.proc = subprocess.Popen(
            [SERVER, "--port", str(self.port), "--redis-port", str(self.redis_port), "--quiet", *options],
            stdout=self.log, stderr=subprocess.STDOUT, preexec_fn=limits)
        if not wait_until(lambda: self.proc.poll() is not None or self.online("probe") == 0):
            raise RuntimeError("the presence service did not answer")
        if self.proc.poll() is not None:
            raise RuntimeError("the presence service stopped: " + self.log_text())

    def _redis_up(self):
        try:
            return self.redis.ping()
        except redis.ConnectionError:
            return False

    def log_text(self):
        with open(os.path.join(self.dir, "presence.log"), "rb") as f:
            return f.read().decode(errors="replace")

    def stop(self):
        for p in (self.proc, self.redis_proc):
            if p.poll() is None:
                p.send_signal(signal.SIGCONT)
                p.terminate()
                try:
                    p.wait(PATIENCE)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def request(self, method, path, body=None, token=None, source="127.0.0.1"):
        """(status, answer as JSON or None, headers); status 0 when the service did not answer."""
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=PATIENCE, source_address=(source, 0))
        headers = {"Content-Type": "application/json"}
        if token:
            headers["Authorization"] = "Bearer " + token
        try:
            c.request(method, path, body=body, headers=headers)
            r = c.getresponse()
            raw = r.read()
            try:
                answer = json.loads(raw)
            except ValueError:
                answer = None
            return r.status, answer, dict(r.getheaders())
        except (OSError, http.client.HTTPException):
            return 0, None, {}
        finally:
            c.close()

    def online(self, app="quenzibeats"):
        status, answer, _ = self.request("GET", "/online/" + app)
        return answer.get("online") if status == 200 and isinstance(answer, dict) else -1

    def sign_in(self, source="127.0.0.1"):
        status, answer, _ = self.request("POST", "/signin", "{}", source=source)
        return (answer["userId"], answer["token"]) if status == 200 else (None, None)

    def raw(self, data):
        """Sends raw bytes on a fresh connection; the connection, for the caller to read."""
        s = socket.create_connection(("127.0.0.1", self.port), timeout=PATIENCE)
        s.sendall(data)
        return s


class ServiceTest(unittest.TestCase):
    OPTIONS = ()
    NOFILE = None

    @classmethod
    def setUpClass(cls):
        if not shutil.which("redis-server"):
            raise unittest.SkipTest("redis-server is not installed (scripts/install-deps.sh installs it)")
        cls.service = Service(*cls.OPTIONS, nofile=cls.NOFILE)

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()

    def assertStillServes(self):
        self.assertTrue(wait_until(lambda: self.service.online("after") == 0), "the service no longer answers")


class IdleAndSlowConnections(ServiceTest):
    """Connections that never finish a request are closed, so they cannot shut others out; under a
    descriptor limit the service keeps serving new clients however many of them there are."""
    OPTIONS = ("--read-timeout", "1")
    NOFILE = 128

    def test_connections_that_never_finish_a_request_are_closed(self):
        user, token = self.service.sign_in()
        self.assertIsNotNone(user)
        head = "PUT /records/activeUsers/quenzibeats/%s HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer %s\r\n" % (user, token)
        cases = [
            ("says nothing", b""),
            ("half a request line", b"GET /onl"),
            ("headers never ended", b"GET /online/quenzibeats HTTP/1.1\r\nHost: x\r\n"),
            ("a body promised and never sent", (head + "Content-Length: 100\r\n\r\n{\"value\"").encode()),
        ]
        held = []
        for what, data in cases:
            for _ in range(60):  # 240 in all, well past the service's 128 descriptors
                try:
                    held.append((what, self.service.raw(data)))
                except OSError:
                    break
        # Someone else is still served, while the holders are there or after they are gone.
        self.assertTrue(wait_until(lambda: self.service.online() == 0), "a new client is shut out")
        for what, s in held:
            with self.subTest(what):
                read_until_closed(s)  # returns when the service closes the connection
                s.setblocking(False)
                try:
                    closed = s.recv(1) == b""
                except BlockingIOError:
                    closed = False
                except OSError:
                    closed = True
                self.assertTrue(closed, what + ": still open")
            s.close()
        self.assertStillServes()


class Limits(ServiceTest):
    """What one request may be: bounded bodies, readable lengths, flat JSON, one record a token."""

    def put_record(self, user, token, body):
        return self.service.request("PUT", "/records/activeUsers/quenzibeats/" + user, body, token)

    def test_a_body_past_the_limit_is_refused_and_never_read_as_a_request(self):
        user, token = self.service.sign_in()
        smuggled = b"POST /signin HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n"
        body = b" " * (5000 - len(smuggled)) + smuggled
        cases = [
            ("a record write", "PUT /records/activeUsers/quenzibeats/%s" % user, token),
            ("a removal", "DELETE /records/activeUsers/quenzibeats/%s" % user, token),
            ("a sign-in", "POST /signin", None),
        ]
        for what, line, tok in cases:
            with self.subTest(what):
                head = "%s HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n" % (line, len(body))
                if tok:
                    head += "Authorization: Bearer %s\r\n" % tok
                s = self.service.raw(head.encode() + b"\r\n" + body)
                self.assertEqual(statuses(read_until_closed(s)), [413])
                s.close()
        self.assertStillServes()

    def test_a_length_that_is_no_length_gets_an_answer(self):
        cases = [("abc", 400), ("-1", 400), ("1 2", 400), ("0x10", 400), ("99999999999999999999", 400), ("5000", 413)]
        for value, status in cases:
            with self.subTest(value):
                s = self.service.raw(("POST /signin HTTP/1.1\r\nHost: x\r\nContent-Length: %s\r\n\r\n{}" % value).encode())
                self.assertEqual(statuses(read_until_closed(s))[:1], [status])
                s.close()
        self.assertStillServes()

    def test_deeply_nested_json_is_refused_with_an_answer(self):
        user, token = self.service.sign_in()
        cases = [
            ("arrays in the value", '{"value":' + "[" * 2000 + "]" * 2000 + "}"),
            ("arrays at the top", "[" * 2040 + "]" * 2040),
            ("objects in the value", '{"value":' + '{"a":' * 600 + "1" + "}" * 600 + "}"),
            ("an unclosed nest", "[" * 4000),
        ]
        for what, body in cases:
            with self.subTest(what):
                self.assertLessEqual(len(body), 4096)
                status, answer, _ = self.put_record(user, token, body)
                self.assertEqual(status, 400, what)
                self.assertIsInstance(answer, dict)
        self.assertStillServes()
        self.assertEqual(self.put_record(user, token, STAMP)[0], 200)
        self.service.request("DELETE", "/records/activeUsers/quenzibeats/" + user, token=token)

    def test_one_token_keeps_one_record(self):
        user, token = self.service.sign_in()
        apps = ["app%d" % i for i in range(300)]
        answers = [self.service.request("PUT", "/records/activeUsers/%s/%s" % (app, user), STAMP, token)[0] for app in apps]
        self.assertEqual(answers[0], 200)
        self.assertEqual(set(answers[1:]), {403})
        self.assertEqual(sum(self.service.online(app) for app in apps[:20]), 1)
        self.assertEqual(len(self.service.redis.keys("presence:activeUsers:*")), 1)
        # Its own record it may write again and remove.
        self.assertEqual(self.service.request("PUT", "/records/activeUsers/app0/" + user, STAMP, token)[0], 200)
        self.assertEqual(self.service.request("DELETE", "/records/activeUsers/app0/" + user, token=token)[0], 200)
        self.assertEqual(self.service.online("app0"), 0)

    def test_no_token_lives_long_by_default(self):
        user, token = self.service.sign_in()
        unused_user, _ = self.service.sign_in()
        self.assertEqual(self.put_record(user, token, STAMP)[0], 200)
        lifetimes = {k: self.service.redis.ttl(k) for k in self.service.redis.keys("presence:*")}
        self.assertTrue(lifetimes)
        for key, ttl in lifetimes.items():
            with self.subTest(key):
                self.assertGreater(ttl, 0, "lives for ever")
                self.assertLessEqual(ttl, 3600)
        self.service.request("DELETE", "/records/activeUsers/quenzibeats/" + user, token=token)


class ShortLivedTokens(ServiceTest):
    OPTIONS = ("--unused-token-ttl", "1", "--token-ttl", "2")

    def test_a_token_lives_briefly_unless_it_is_in_use(self):
        unused_user, unused = self.service.sign_in()
        user, token = self.service.sign_in()
        path = "/records/activeUsers/b/" + user
        end = time.monotonic() + 5
        while time.monotonic() < end:  # a client renewing its record keeps its token
            self.assertEqual(self.service.request("PUT", path, STAMP, token)[0], 200)
            time.sleep(0.3)
        self.assertEqual(self.service.request("DELETE", path, token=token)[0], 200)
        self.assertEqual(self.service.request("PUT", "/records/activeUsers/a/" + unused_user, STAMP, unused)[0], 401,
                         "the unused token still writes")
        self.assertEqual(self.service.online("a"), 0)


class SignInRate(ServiceTest):
    OPTIONS = ("--signin-limit", "5", "--signin-window", "60")

    def test_one_client_gets_a_few_sign_ins_and_others_are_not_held_back(self):
        answers = [self.service.request("POST", "/signin", "{}") for _ in range(40)]
        codes = [a[0] for a in answers]
        self.assertEqual(codes[:5], [200] * 5)
        self.assertEqual(set(codes[5:]), {429})
        self.assertTrue(all(int(a[2].get("Retry-After", "0")) > 0 for a in answers[5:]))
        self.assertEqual(len(self.service.redis.keys("presence:token:*")), 5)
        # Another address on this machine signs in as usual.
        self.assertIsNotNone(self.service.sign_in(source="127.0.0.2")[0])


class ConnectionBursts(ServiceTest):
    def test_a_burst_of_connections_waits_in_the_queue(self):
        # With the service stopped, only the listen queue takes connections: every one of a burst
        # that does not fit is dropped by the kernel and retried by its client a second later.
        burst = 100
        self.service.proc.send_signal(signal.SIGSTOP)
        socks = []
        try:
            for _ in range(burst):
                s = socket.socket()
                s.setblocking(False)
                s.connect_ex(("127.0.0.1", self.service.port))
                socks.append(s)
            connected = set()

            def all_connected():
                _, writable, _ = select.select([], [s for s in socks if s not in connected], [], 0.1)
                for s in writable:
                    if s.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR) == 0:
                        connected.add(s)
                return len(connected) == burst
            wait_until(all_connected, limit=3)
            self.assertEqual(len(connected), burst)
        finally:
            self.service.proc.send_signal(signal.SIGCONT)
            for s in socks:
                s.close()
        self.assertStillServes()


if __name__ == "__main__":
    unittest.main()
