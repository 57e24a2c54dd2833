"""The real program as a primary in a network namespace of its own, its NTP server a small
responder on the namespace's loopback at port 123 (the program never uses another). The
responder answers the first request with a kiss-o'-death and the next with the time
2024-01-01 00:00:00 UTC; the stand-in date and hwclock of the board tree note their
arguments. Needs root and ip(8)."""

import os
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "canlink"))
import jexrun  # noqa: E402
from jexrun import JexRun, ip, run_tag, wait_until  # noqa: E402

HWCLOCK = "/sbin/hwclock --utc --noadjfile --systohc"

# Serves argv[1] (a log of the requests) until it has answered twice or a minute is over.
# The kiss-o'-death carries a time of its own, so that taking it would show.
RESPONDER = r"""
import socket, struct, sys, time
def reply(stratum, seconds, refid):
    d = bytearray(48)
    d[0] = 0x24
    d[1] = stratum
    d[12:16] = refid
    d[40:44] = struct.pack(">I", seconds)
    return bytes(d)
replies = [reply(0, 0xE93C7F00 + 86400, b"RATE"), reply(2, 0xE93C7F00, b"GPS\0")]
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 123))
s.settimeout(1)
open(sys.argv[1] + ".ready", "w").close()
deadline = time.monotonic() + 60
while replies and time.monotonic() < deadline:
    try:
        data, peer = s.recvfrom(512)
    except socket.timeout:
        continue
    with open(sys.argv[1], "a") as log:
        log.write(data.hex() + "\n")
    s.sendto(replies.pop(0), peer)
"""


def tool_starts(run):
    """The stand-ins' starts in the tree's log, each as "program arguments"."""
    text = (run.read("/run/tools.log") or b"").decode()
    return [line.split(" ", 1)[1].replace("\t", " ") for line in text.splitlines()]


def clock_starts(run):
    return [t for t in tool_starts(run) if t.startswith(("/bin/date", "/sbin/hwclock"))]


@unittest.skipUnless(hasattr(os, "geteuid") and os.geteuid() == 0, "needs root")
@unittest.skipUnless(shutil.which("ip"), "needs ip")
class NtpRun(unittest.TestCase):

    def setUp(self):
        missing = jexrun.missing_tools()
        if missing:
            self.skipTest("missing " + " ".join(missing))
        self.netns = "jexclk-%s" % run_tag()
        done = ip("netns", "add", self.netns)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.addCleanup(ip, "netns", "del", self.netns)
        done = ip("-n", self.netns, "link", "set", "lo", "up")
        self.assertEqual(done.returncode, 0, done.stderr)

        self.run_ = JexRun(can=None, ui_id=32, simulation=True, netns=self.netns, files={
            "/root/ntpServerInfo.txt": b"ntpServerName=127.0.0.1\n",
        })
        self.addCleanup(self.run_.stop)
        self.requests = os.path.join(self.run_.dir.name, "ntp-requests")
        self.responder = jexrun.spawn(
            ["ip", "netns", "exec", self.netns, sys.executable, "-c", RESPONDER, self.requests])
        self.addCleanup(self.stop_responder)
        self.assertTrue(wait_until(lambda: os.path.exists(self.requests + ".ready"), 10),
                        "the responder never bound port 123")

    def stop_responder(self):
        if self.responder.poll() is None:
            self.responder.terminate()
        self.responder.wait(10)

    def received(self):
        try:
            with open(self.requests) as f:
                return [bytes.fromhex(line) for line in f.read().split()]
        except FileNotFoundError:
            return []

    def test_kiss_refused_then_clock_set(self):
        run = self.run_.start()
        started = time.monotonic()
        # The first request goes out at the first multiple-of-10 second, the next 10 s later.
        self.assertTrue(wait_until(lambda: HWCLOCK in clock_starts(run), 40),
                        "%s\n%s" % (clock_starts(run), run.log()[-3000:]))
        self.assertLess(time.monotonic() - started, 40)
        self.assertEqual(clock_starts(run), ["/bin/date 010100002024.00", HWCLOCK])

        requests = self.received()
        self.assertEqual(len(requests), 2)
        for request in requests:
            self.assertEqual(request, b"\x23" + bytes(47))
        self.assertIn("NTP reply refused", run.log())
        self.assertTrue(run.alive(), run.log()[-3000:])


if __name__ == "__main__":
    unittest.main()
