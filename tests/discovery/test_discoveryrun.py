"""Cabinet discovery between real programs: each runs as a primary in a network namespace
of its own whose veth end is named wlan0, and the far ends meet on a bridge in a third
namespace, where the test listens to the name broadcasts, plays a malformed cabinet and
floods a program with connections. The programs find the broadcast address through their
own network read-back. Needs root and ip(8)."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "canlink"))
import jexrun  # noqa: E402
from jexrun import JexRun, ip, run_tag, spawn, wait_until  # noqa: E402

PORT = 25252
SUBNET = "192.168.77."
BROADCAST = SUBNET + "255"
BRIDGE_ADDRESS = SUBNET + "1"

# Wi-Fi on through DHCP, Ethernet off: the read-back after ifup gives wlan0's addresses.
CONFIG = ("wifiEnabled=true\nethEnabled=false\nwifiStaticIp=false\nwifiSSID=Kitchen\n"
          "cabinetIndex={index}\ncabinetNameIndex={name_index}\n")

# The test's own ends on the bridge, started with `ip netns exec`.
# Each datagram is logged with the time the kernel took it in (on the monotonic clock), not
# when this listener got round to it: on a loaded machine the two can lie far apart.
LISTEN = r"""
import socket, struct, sys, time
SO_TIMESTAMPNS = 35
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.setsockopt(socket.SOL_SOCKET, SO_TIMESTAMPNS, 1)
s.bind(("", int(sys.argv[1])))
with open(sys.argv[2], "a") as out:
    out.write("listening\n")
    out.flush()
    while True:
        data, ancillary, _, sender = s.recvmsg(2048, socket.CMSG_SPACE(16))
        at = time.monotonic()
        for level, kind, value in ancillary:
            if level == socket.SOL_SOCKET and kind == SO_TIMESTAMPNS and len(value) >= 16:
                seconds, nanoseconds = struct.unpack("qq", value[:16])
                at -= time.time() - (seconds + nanoseconds / 1e9)
        out.write("%.6f %s %s\n" % (at, sender[0], data.hex()))
        out.flush()
"""

SEND = r"""
import socket, sys, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
target, port, rounds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
datagrams = [bytes.fromhex(h) for h in sys.argv[4:]]
for _ in range(rounds):
    for d in datagrams:
        s.sendto(d, (target, port))
    time.sleep(0.2)
"""

FLOOD = r"""
import os, socket, sys, time
target, port, count, release = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
sockets = []
for _ in range(count):
    c = socket.create_connection((target, port), timeout=3)
    c.sendall(b"x" * 1024)
    sockets.append(c)
print("connected", len(sockets), flush=True)
deadline = time.monotonic() + 40
while not os.path.exists(release) and time.monotonic() < deadline:
    time.sleep(0.05)
closed = 0
for c in sockets:
    c.setblocking(False)
    try:
        closed += c.recv(1) == b""
    except BlockingIOError:
        pass
    except OSError:
        closed += 1
print("closed by the cabinet", closed, flush=True)
for c in sockets:
    c.close()
"""


def datagram(name, mac):
    """The 66 bytes a cabinet broadcasts."""
    return (b"\xbe\xad" + name[:31].ljust(32, b"\0") + mac[:31].ljust(32, b"\0"))


class Bridge:
    """A namespace holding the bridge, and one namespace per board with wlan0 on it."""

    def __init__(self, boards):
        tag = run_tag()
        self.hub = "jexdisc-h%s" % tag
        self.boards = {}
        for n, (key, host) in enumerate(boards):
            self.boards[key] = {
                "ns": "jexdisc-%s%s" % (key, tag), "address": SUBNET + str(host),
                "mac": "02:00:00:77:00:%02X" % host, "near": "jd%s%s" % (key, tag),
                "far": "jd%s%sp" % (key, tag)}

    def create(self):
        steps = [("netns", "add", self.hub),
                 ("-n", self.hub, "link", "add", "br0", "type", "bridge"),
                 ("-n", self.hub, "addr", "add", BRIDGE_ADDRESS + "/24", "broadcast", "+",
                  "dev", "br0"),
                 ("-n", self.hub, "link", "set", "br0", "up"),
                 ("-n", self.hub, "link", "set", "lo", "up")]
        for b in self.boards.values():
            steps += [
                ("netns", "add", b["ns"]),
                ("link", "add", b["near"], "type", "veth", "peer", "name", b["far"]),
                ("link", "set", b["near"], "netns", b["ns"]),
                ("link", "set", b["far"], "netns", self.hub),
                ("-n", b["ns"], "link", "set", b["near"], "name", "wlan0"),
                ("-n", b["ns"], "link", "set", "wlan0", "address", b["mac"]),
                ("-n", b["ns"], "addr", "add", b["address"] + "/24", "broadcast", "+",
                 "dev", "wlan0"),
                ("-n", b["ns"], "link", "set", "wlan0", "up"),
                ("-n", b["ns"], "link", "set", "lo", "up"),
                ("-n", self.hub, "link", "set", b["far"], "master", "br0"),
                ("-n", self.hub, "link", "set", b["far"], "up"),
            ]
        for step in steps:
            done = ip(*step)
            if done.returncode != 0:
                raise RuntimeError("ip %s: %s" % (" ".join(step), done.stderr))

    def remove(self):
        # A namespace takes its veth ends with it, and so the pairs.
        for b in self.boards.values():
            ip("netns", "del", b["ns"])
        ip("netns", "del", self.hub)

    def on_hub(self, script, *args, **kwargs):
        return spawn(["ip", "netns", "exec", self.hub, sys.executable, "-c", script]
                     + [str(a) for a in args], **kwargs)


class Listener:
    """Every datagram to the port seen on the bridge: (time, sender, bytes)."""

    def __init__(self, bridge, workdir):
        self.path = os.path.join(workdir, "heard.txt")
        self.process = bridge.on_hub(LISTEN, PORT, self.path, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.STDOUT)
        if not wait_until(self._listening, 10):
            raise RuntimeError("the listener never started")

    def _listening(self):
        if not os.path.exists(self.path):
            return False
        with open(self.path) as f:
            return "listening" in f.read()

    def heard(self, sender=None, since=0.0):
        found = []
        with open(self.path) as f:
            for line in f:
                parts = line.split()
                if len(parts) != 3 or not line.endswith("\n"):
                    continue
                at, address, data = float(parts[0]), parts[1], bytes.fromhex(parts[2])
                if (sender is None or address == sender) and at >= since:
                    found.append((at, address, data))
        return found

    def stop(self):
        self.process.kill()
        self.process.wait()


def connections_on_port(namespace):
    """States of the TCP connections on the discovery port that a program still holds
    (closed ones the kernel winds down alone belong to no process)."""
    out = subprocess.run(["ip", "netns", "exec", namespace, "ss", "-Htanp"],
                         capture_output=True, text=True, timeout=10).stdout
    states = []
    for line in out.splitlines():
        fields = line.split()
        if (len(fields) >= 4 and fields[3].endswith(":%d" % PORT) and fields[0] != "LISTEN"
                and "users:" in line):
            states.append(fields[0])
    return states


def accept_queue(namespace):
    """Connections the kernel took in on the discovery port that no program has accepted
    yet; None while nothing listens there."""
    out = subprocess.run(["ip", "netns", "exec", namespace, "ss", "-Hltn"],
                         capture_output=True, text=True, timeout=10).stdout
    for line in out.splitlines():
        fields = line.split()
        if len(fields) >= 4 and fields[3].endswith(":%d" % PORT):
            return int(fields[1])
    return None


def taken_in(namespace, limit):
    """Every connection of the flood was accepted, and at most `limit` are still held:
    with the queue empty first, no more can be taken in after it."""
    return accept_queue(namespace) == 0 and len(connections_on_port(namespace)) <= limit


@unittest.skipUnless(hasattr(os, "geteuid") and os.geteuid() == 0, "needs root")
@unittest.skipUnless(shutil.which("ip") and shutil.which("ss"), "needs ip and ss")
class DiscoveryRun(unittest.TestCase):

    def start_bridge(self, boards):
        missing = jexrun.missing_tools()
        if missing:
            self.skipTest("missing " + " ".join(missing))
        self.bridge = Bridge(boards)
        self.addCleanup(self.bridge.remove)
        self.bridge.create()
        self.workdir = tempfile.TemporaryDirectory(prefix="discovery-")
        self.addCleanup(self.workdir.cleanup)
        self.listener = Listener(self.bridge, self.workdir.name)
        self.addCleanup(self.listener.stop)

    def start_cabinet(self, key, index, name_index):
        board = self.bridge.boards[key]
        run = JexRun(can=None, ui_id=32, simulation=True, netns=board["ns"], files={
            "/root/config.txt": CONFIG.format(index=index, name_index=name_index).encode()})
        self.addCleanup(run.stop)
        run.start()
        # Its own read-back of wlan0 gives it the broadcast address, and it starts sending.
        self.assertTrue(wait_until(lambda: run.prop("wifiBroadcast", "configManager")
                                   == BROADCAST, 30), run.log()[-3000:])
        self.assertTrue(wait_until(lambda: self.listener.heard(board["address"]), 10),
                        run.log()[-3000:])
        return run


    def test_broadcasts_and_probe_of_a_stopped_cabinet(self):
        self.start_bridge([("a", 11), ("b", 12)])
        a = self.start_cabinet("a", 0, 0)
        b = self.start_cabinet("b", 1, 1)
        listener = self.listener
        names = {"a": b"Reserve Cabinet #1", "b": b"Point-of-Use Cabinet #2"}

        # Each sends its exact 66 bytes every 500 ms. A late timer tick on a loaded machine
        # shortens the next gap (the timer keeps its schedule), and a busy machine can take
        # in several datagrams at once, so single gaps say little: the period is read from
        # how many came in a dozen periods, past the first, which may have waited (a second
        # sender would double them).
        start = time.monotonic()
        for key, run in (("a", a), ("b", b)):
            board = self.bridge.boards[key]
            with self.subTest(key):
                self.assertTrue(wait_until(
                    lambda: len(listener.heard(board["address"], since=start)) >= 14, 60))
                heard = listener.heard(board["address"], since=start)
                expected = datagram(names[key], board["mac"].upper().encode())
                self.assertEqual(len(expected), 66)
                self.assertEqual({data for _, _, data in heard}, {expected})
                steady = heard[1:]
                period = (steady[-1][0] - steady[0][0]) / (len(steady) - 1)
                gaps = [t2 - t1 for (t1, _, _), (t2, _, _) in zip(heard, heard[1:])]
                self.assertTrue(0.4 <= period <= 0.75, (period, gaps))

        # Both are heard and neither is missing: no probes while they broadcast.
        for run in (a, b):
            self.assertNotIn("check for missing cabinet", run.log())

        # B stops: A probes it once its silence passes 3000 ms.
        b.halt()
        probe = re.compile(r'check for missing cabinet %s "Point-of-Use Cabinet #2"'
                           % re.escape(self.bridge.boards["b"]["address"]))
        self.assertTrue(wait_until(lambda: probe.search(a.log()), 10), a.log()[-3000:])
        self.assertNotIn("verified cabinet", a.log())
        self.assertTrue(a.alive(), a.log()[-3000:])

    def test_malformed_sender_and_connection_flood(self):
        self.start_bridge([("a", 11)])
        a = self.start_cabinet("a", 0, 0)
        listener = self.listener
        address = self.bridge.boards["a"]["address"]

        # Datagrams of the wrong length or magic, for two seconds, are never listed, so
        # never probed; a well-formed one from the same address is.
        good = datagram(b"Stand-in cabinet", b"02:00:00:77:00:99")
        bad = [datagram(b"Malformed 65", b"02:00:00:77:00:65")[:65],
               datagram(b"Malformed 67", b"02:00:00:77:00:67") + b"\0",
               b"\xad\xbe" + datagram(b"Malformed swapped", b"02:00:00:77:00:66")[2:]]
        sender = self.bridge.on_hub(SEND, BROADCAST, PORT, 10, *[d.hex() for d in bad])
        sender.wait(20)
        self.bridge.on_hub(SEND, BROADCAST, PORT, 2, good.hex()).wait(20)
        probe = re.compile(r'check for missing cabinet %s "Stand-in cabinet"'
                           % re.escape(BRIDGE_ADDRESS))
        self.assertTrue(wait_until(lambda: probe.search(a.log()), 10), a.log()[-3000:])
        self.assertNotIn("Malformed", a.log())

        # A flood of connections: at most 16 stay open, the oldest are closed by the
        # cabinet, and all are released when the flood ends.
        release = os.path.join(self.workdir.name, "release-flood")
        namespace = self.bridge.boards["a"]["ns"]
        flood = self.bridge.on_hub(FLOOD, address, PORT, 48, release, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True)
        self.addCleanup(lambda: flood.poll() is None and flood.kill())
        self.assertIn("connected 48", flood.stdout.readline())
        self.assertTrue(wait_until(lambda: taken_in(namespace, 16), 10),
                        (accept_queue(namespace), connections_on_port(namespace)))
        open(release, "w").close()
        closed = flood.stdout.readline()
        flood.wait(10)
        flood.stdout.close()
        self.assertGreaterEqual(int(closed.split()[-1]), 48 - 16, closed)
        self.assertTrue(wait_until(lambda: connections_on_port(namespace) == [], 10),
                        connections_on_port(namespace))

        # And it goes on: still broadcasting, still answering on its bus.
        after = time.monotonic()
        self.assertTrue(wait_until(lambda: len(listener.heard(address, since=after)) >= 2, 5))
        self.assertEqual(a.prop("wifiBroadcast", "configManager"), BROADCAST)
        self.assertTrue(a.alive(), a.log()[-3000:])


if __name__ == "__main__":
    unittest.main()
