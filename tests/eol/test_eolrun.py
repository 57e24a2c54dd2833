"""The factory's end-of-line test against the real program: the portrait 5x2 primary
(UI id 32) in simulation, in a window on a virtual X display, in a network namespace of its
own whose wlan0 is at 10.77.1.2/24. This test is the tester's station on the same LAN
(10.77.1.3, the far end of the veth pair), so it runs in a network namespace of its own
too (inprivatenet.sh); it needs root and ip(8).

The cabinet comes off the line without its numbers, so the serial and model number dialog
covers the screen at start; the crew cancels it, holds the dock's Wi-Fi icon for five
seconds with a real mouse press, and the station takes over: it hears the address
broadcast, connects, runs the test and stores the numbers. The set points the program
gives the simulated IO board are read from the line's log (-logmodbus)."""

import json
import os
import re
import shutil
import socket
import sys
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "canlink"))
sys.path.insert(0, os.path.join(HERE, "..", "screenrun"))
import jexrun  # noqa: E402
from jexrun import JexRun, ip, run_tag, wait_until  # noqa: E402
import xscreen  # noqa: E402
from xscreen import WIFI, Display, dock_point, panel_to_window  # noqa: E402

BOARD = "10.77.1.2"
STATION = "10.77.1.3"
BROADCAST = "10.77.1.255"
EOL_PORT = 10000
DETECTION_PORT = 10003
# The board's address, then five zones of one row, two bins each.
DETECTION = bytes([0x0A, 0x4D, 0x01, 0x02, 0x05, 0x02])
# The serial and model number dialog's cancel button, the left one at its foot.
DIALOG_CANCEL = panel_to_window(140, 545)
SERIAL, MODEL = "2417000555", "HC-5420"

# A frame of the ten set points to the IO board, as -logmodbus shows it.
SET_POINTS = re.compile(r"> 01 10 0002 000A 14((?: [0-9A-F]{4}){10}) [0-9A-F]{4}\"")
TRACE = re.compile(r'"(\d\d:\d\d:\d\d:\d{3}) - (Entered|Exited|Triggered)\s*: '
                   r'(cabinetManager\.eolTest\.\S+)"')


def in_private_namespace():
    own = os.readlink("/proc/self/ns/net")
    return bool(os.environ.get("JEX_OUTER_NETNS")) and own != os.environ["JEX_OUTER_NETNS"]


class Lan:
    """The board's namespace with wlan0, its far end (lan0) in this test's namespace."""

    def __init__(self):
        tag = run_tag()
        self.board = "jexeol-%s" % tag
        self.near = "jxe%s" % tag

    def create(self):
        steps = [
            ("netns", "add", self.board),
            ("link", "add", self.near, "type", "veth", "peer", "name", "lan0"),
            ("link", "set", self.near, "netns", self.board),
            ("-n", self.board, "link", "set", self.near, "name", "wlan0"),
            ("-n", self.board, "addr", "add", BOARD + "/24", "broadcast", "+", "dev", "wlan0"),
            ("-n", self.board, "link", "set", "wlan0", "up"),
            ("-n", self.board, "link", "set", "lo", "up"),
            ("addr", "add", STATION + "/24", "broadcast", "+", "dev", "lan0"),
            ("link", "set", "lan0", "up"),
        ]
        for step in steps:
            done = ip(*step)
            if done.returncode != 0:
                raise RuntimeError("ip %s: %s" % (" ".join(step), done.stderr))

    def remove(self):
        # The namespace takes wlan0 with it, and so the pair.
        ip("netns", "del", self.board)


class Detection:
    """Every datagram to the LAN's broadcast address on the detection port:
    (monotonic time, sender, bytes)."""

    def __init__(self):
        self.heard = []
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        # Bound to the broadcast address, it hears only what was sent to it.
        self.socket.bind((BROADCAST, DETECTION_PORT))
        self.socket.settimeout(0.2)
        self.running = True
        self.thread = threading.Thread(target=self._listen, daemon=True)
        self.thread.start()

    def _listen(self):
        while self.running:
            try:
                data, sender = self.socket.recvfrom(2048)
            except socket.timeout:
                continue
            self.heard.append((time.monotonic(), sender[0], data))

    def since(self, moment):
        return [h for h in list(self.heard) if h[0] >= moment]

    def stop(self):
        self.running = False
        self.thread.join()
        self.socket.close()


class Station:
    """The tester's connection: requests out, replies (each ends in "}\\n") in."""

    def __init__(self):
        self.socket = socket.create_connection((BOARD, EOL_PORT), timeout=5)
        self.port = self.socket.getsockname()[1]
        self.received = b""
        self.replies = []  # (monotonic time, reply)
        self.running = True
        self.socket.settimeout(0.2)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        while self.running:
            try:
                data = self.socket.recv(65536)
            except socket.timeout:
                continue
            except OSError:
                return
            if not data:
                return
            self.received += data
            while b"}\n" in self.received:
                text, _, self.received = self.received.partition(b"}\n")
                self.replies.append((time.monotonic(), json.loads(text + b"}")))

    def send(self, request):
        self.socket.sendall(json.dumps(request).encode())

    def ask(self, request, event, timeout=10):
        """Sends a request and returns the first reply of that event after it."""
        start = len(self.replies)
        self.send(request)
        found = wait_until(lambda: [r for _, r in self.replies[start:] if r["event"] == event],
                           timeout)
        return found[0] if found else None

    def of_event(self, event):
        return [(at, r) for at, r in list(self.replies) if r["event"] == event]

    def close(self):
        self.running = False
        self.thread.join()
        self.socket.close()


def missing_tools():
    return jexrun.missing_tools() + xscreen.missing_tools()


@unittest.skipUnless(os.geteuid() == 0, "needs root")
@unittest.skipUnless(shutil.which("ip"), "needs ip")
class EndOfLineRun(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if missing_tools():
            raise unittest.SkipTest("missing: " + " ".join(missing_tools()))
        if not in_private_namespace():
            raise unittest.SkipTest("not in a network namespace of its own")
        cls.cleanups = []
        try:
            cls.lan = Lan()
            cls.cleanups.append(cls.lan.remove)
            cls.lan.create()
            cls.display = Display()
            cls.cleanups.append(cls.display.stop)
            cls.detection = Detection()
            cls.cleanups.append(cls.detection.stop)
            cls.jex = JexRun(None, ui_id=32, netns=cls.lan.board, options=["-trace(eolTest)"],
                             env={"DISPLAY": cls.display.name, "QT_QPA_PLATFORM": "xcb"})
            cls.cleanups.append(cls.jex.stop)
            cls.jex.start()
            cls.window = wait_until(lambda: cls.display.window_of(cls.jex.process.pid), 60)
            if not cls.window:
                raise RuntimeError("no 800 x 480 window of the program:\n"
                                   + cls.display.windows_text(cls.jex.process.pid) + "\n"
                                   + cls.jex.log()[-3000:])
            # The start-up box goes once the controllers are in step; the dialog stays.
            if not wait_until(lambda: cls.jex.prop("syncStatus", "syncMgr") == "", 120):
                raise RuntimeError("the start-up box stays:\n" + cls.jex.log()[-3000:])
        except Exception:
            cls.tearDownClass()
            raise
        cls.station = None

    @classmethod
    def tearDownClass(cls):
        for cleanup in reversed(cls.cleanups):
            cleanup()

    def set_point_frames(self):
        return [[int(word, 16) for word in match.group(1).split()]
                for match in SET_POINTS.finditer(self.jex.log())]

    def test_1_nothing_listens_without_the_press(self):
        # The set points of the bins are on the board well before this.
        self.assertTrue(wait_until(self.set_point_frames, 10), self.jex.log()[-3000:])
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection((BOARD, EOL_PORT), timeout=5).close()
        self.assertEqual(self.detection.heard, [])
        self.assertNotIn("EOL test server listening", self.jex.log())

    def test_2_a_five_second_press_starts_the_broadcast(self):
        type(self).before_run = self.set_point_frames()[-1]
        out = self.display.touch(self.window, DIALOG_CANCEL)
        self.assertEqual(out.returncode, 0, out.stderr)
        time.sleep(0.5)
        out = self.display.touch(self.window, dock_point(WIFI), "mousedown")
        self.assertEqual(out.returncode, 0, out.stderr)
        pressed = time.monotonic()
        # The finger stays until the program has taken the press as long enough: a busy
        # program may see the press later than it was made.
        listening = wait_until(lambda: "EOL test server listening" in self.jex.log(), 30)
        self.display.run("mouseup", "1")
        self.assertTrue(listening, self.jex.log()[-3000:])

        self.assertTrue(wait_until(lambda: len(self.detection.since(pressed)) >= 6, 10),
                        self.jex.log()[-3000:])
        heard = self.detection.since(pressed)
        self.assertEqual({(sender, data) for _, sender, data in heard}, {(BOARD, DETECTION)})
        # Nothing came before the five seconds were up (the program saw the press no sooner
        # than it was made; its timer may fire a little early).
        self.assertGreaterEqual(heard[0][0] - pressed, 4.5, heard[0][0] - pressed)
        # Every 500 ms; a timer may fire a little early or late.
        spacing = (heard[5][0] - heard[0][0]) / 5
        self.assertTrue(0.4 <= spacing <= 0.8, spacing)
        self.assertIn("EOL test server listening on port 10000", self.jex.log())

    def test_3_a_station_connects_and_the_broadcast_stops(self):
        type(self).station = Station()
        connected = time.monotonic()
        time.sleep(2.0)
        # A datagram already on its way may still arrive.
        self.assertEqual(self.detection.since(connected + 0.3), [])
        self.assertIn('EOL tester connected: "%s:%d"' % (STATION, self.station.port),
                      self.jex.log())

    def test_4_start_passes_and_status_reports_follow(self):
        reply = self.station.ask({"event": "EndOfLineTest", "command": "Start"},
                                 "EndOfLineTestResponse")
        self.assertEqual(reply, {"event": "EndOfLineTestResponse", "response": "pass"})
        self.assertTrue(wait_until(lambda: len(self.station.of_event("StatusResponse")) >= 4,
                                   10))
        reports = self.station.of_event("StatusResponse")
        items = ["Z%02d-I%d-" % (zone, heater) for zone in range(1, 6) for heater in (0, 1)]
        for _, report in reports:
            self.assertEqual(report["communicationResponse"], "pass,pass")
            temperatures = report["temperature"].split(",")
            self.assertEqual([t[:len("Z01-I0-")] for t in temperatures], items, report)
            for t in temperatures:
                self.assertRegex(t[len("Z01-I0-"):], r"^-?\d+$")
        spacing = (reports[3][0] - reports[0][0]) / 3
        self.assertTrue(0.8 <= spacing <= 1.5, spacing)
        # The run starts with every heater off.
        self.assertTrue(wait_until(lambda: self.set_point_frames()[-1] == [0] * 10, 5))
        self.assertIn('EOL test run started by "%s:%d"' % (STATION, self.station.port),
                      self.jex.log())

    def test_5_versions_and_heater_tests(self):
        reply = self.station.ask({"event": "SoftwareVersionTest"}, "SoftwareVersionTestResponse")
        # The display, the cloud agent (not installed here), the three IO boards of a 5x2
        # cabinet and the one NFC reader, as the simulated devices report them.
        self.assertEqual(reply["response"],
                         "UI1-KIVO-2625,IoT-?.?.?,IO1-0.0.0,IO2-0.0.0,IO3-0.0.0,NFC1-0.0.0")

        cases = [
            # zone, heater index, reply
            ("1", "0", {"zone": "1", "heaterIndex": "0", "error": "NO ERROR",
                        "response": "pass"}),
            ("5", "1", {"zone": "5", "heaterIndex": "1", "error": "NO ERROR",
                        "response": "pass"}),
            ("6", "0", {"zone": "6", "response": "fail"}),
            ("3", "2", {"zone": "3", "heaterIndex": "2", "error": "NO ERROR",
                        "response": "fail"}),
        ]
        for zone, heater, expected in cases:
            with self.subTest(zone=zone, heater=heater):
                reply = self.station.ask({"event": "HeaterTest", "command": "Start",
                                          "zone": zone, "heaterIndex": heater},
                                         "HeaterTestResponse")
                self.assertEqual(reply, dict(expected, event="HeaterTestResponse"))
        # The two heaters that passed are at 300; the others keep theirs (off in a run). The
        # board hears it with the next set-point write, which a busy program sends later.
        wanted = [0] * 8 + [300] * 2
        wait_until(lambda: sorted(self.set_point_frames()[-1]) == wanted, 60)
        frames = self.set_point_frames()
        self.assertEqual(sorted(frames[-1]), wanted, frames[-1])

    def test_6_all_zones_on_then_disconnect_restores(self):
        reply = self.station.ask({"event": "TurnOnAllZones", "command": "Start"},
                                 "TurnOnAllZonesResponse")
        self.assertEqual(reply, {"event": "TurnOnAllZonesResponse", "response": "pass"})
        self.assertTrue(wait_until(lambda: self.set_point_frames()[-1] == [300] * 10, 5),
                        self.set_point_frames()[-3:])

        reply = self.station.ask({"event": "ConfigureSerialAndModel", "command": "Start",
                                  "serial number": SERIAL, "model number": MODEL},
                                 "ConfigureSerialAndModelResponse")
        self.assertEqual(reply["response"], "pass")
        identity = self.jex.read("/root/serialModelNums.txt").decode()
        self.assertIn("serialNumber=%s\n" % SERIAL, identity)
        self.assertIn("modelNumber=%s\n" % MODEL, identity)

        self.station.close()
        self.assertTrue(wait_until(lambda: self.set_point_frames()[-1] == self.before_run, 5),
                        (self.set_point_frames()[-3:], self.before_run))
        self.assertNotEqual(self.before_run, [300] * 10)
        ended = 'EOL test run ended, set points given back; tester "%s:%d"' % (
            STATION, self.station.port)
        self.assertTrue(wait_until(lambda: ended in self.jex.log(), 5), self.jex.log()[-3000:])

    def test_7_the_log_names_the_station_and_traces_the_states(self):
        log = self.jex.log()
        self.assertIn("EOL tester closed: \"%s:%d\"" % (STATION, self.station.port), log)
        traced = [(kind, state) for _, kind, state in TRACE.findall(log)]
        for expected in [("Entered", "cabinetManager.eolTest.idle"),
                         ("Entered", "cabinetManager.eolTest.udpBroadCast"),
                         ("Entered", "cabinetManager.eolTest.tcpClientConnected"),
                         ("Entered",
                          "cabinetManager.eolTest.tcpClientConnected.eolClientConnected")]:
            self.assertIn(expected, traced)
        # In the order they happened.
        entered = [state for kind, state in traced if kind == "Entered"]
        self.assertLess(entered.index("cabinetManager.eolTest.udpBroadCast"),
                        entered.index("cabinetManager.eolTest.tcpClientConnected"))


if __name__ == "__main__":
    unittest.main()
