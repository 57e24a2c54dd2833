"""The real program as a single controller (UI id 32) without simulation: its IO board, on
the far end of a pty, reports thermocouple 7 shorted with its heater high, a reference and
a cold-junction fault. Each is logged once in this week's error file and sent on the bus;
a restored hold that runs out sounds the discard alarm, audible once the start-up mute
has ended."""

import os
import re
import struct
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "canlink"))
import jexrun  # noqa: E402
from jexrun import JexRun, spawn, wait_until  # noqa: E402

RESOURCES = os.environ.get("JEX_RESOURCES", "")
SOUNDS = ("warning3.wav", "discardAlarm2.wav", "AlarmWrongProduct2.wav", "keystroke.wav",
          "nfcChime.wav")
# Thermocouple 7 (register 34 + 7): shorted, heater high; reference 0 and cold junction 0.
BOARD_FAULTS = ["--set", "1:41=0x0201", "--set", "1:54=5", "--set", "1:59=3"]
EXPECTED = [
    ("2.0.7.0", "Thermocouple 7 shorted."),
    ("2.3.7.0", "Heater 7 high temp error."),
    ("2.4.0.0", "Thermocouple 0 reference error."),
    ("2.5.0.0", "Cold junction 0 error."),
]
HOLD_BIN = 2


def record_file(expiry_ms, bins=10):
    data = struct.pack(">q", int(time.time() * 1000) - 1000)
    for b in range(bins):
        holding = b == HOLD_BIN
        remaining = (expiry_ms - int(time.time() * 1000)) // 1000 if holding else 0
        data += struct.pack(">bbbbiBiq", b, 2 if holding else 0, 0, 0, 0, 0, remaining,
                            expiry_ms if holding else 0)
    return data


def bus_signals(text):
    """(code, description) of every event_error signal dbus-monitor printed."""
    found = []
    for block in text.split("\nsignal ")[1:]:
        if "member=event_error" not in block:
            continue
        strings = re.findall(r'^\s+string "(.*)"$', block, re.M)
        if len(strings) == 4:
            found.append((strings[1], strings[2], strings[0], strings[3]))
    return found


class BoardFaults(unittest.TestCase):

    def test_faults_logged_and_sent_and_discard_heard_after_the_mute(self):
        if jexrun.missing_tools():
            self.skipTest("missing: " + " ".join(jexrun.missing_tools()))
        # The hold runs out some seconds after the 3 s of start-up mute have ended.
        expiry = int(time.time() * 1000) + 14000
        run = JexRun(None, ui_id=32, simulation=False, line_options=BOARD_FAULTS,
                     files={"/root/trayBarInfo.txt": record_file(expiry)})
        self.addCleanup(run.stop)
        monitor_log = os.path.join(run.dir.name, "monitor.log")
        monitors = []

        def watch_bus(r):
            out = open(monitor_log, "w")
            monitors.append(spawn(
                ["dbus-monitor", "--system",
                 "type='signal',interface='%s',member='event_error'" % jexrun.INTERFACE],
                env=dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=r.bus_address), stdout=out,
                stderr=subprocess.STDOUT))
            # Signals sent before the monitor has subscribed would be missed.
            wait_until(lambda: os.path.getsize(monitor_log) > 0, 5)
            time.sleep(0.3)

        run.start(before_launch=watch_bus)
        for m in monitors:
            self.addCleanup(m.wait)
            self.addCleanup(m.kill)
        started = time.time()

        self.assertTrue(wait_until(
            lambda: len(bus_signals(open(monitor_log).read())) >= len(EXPECTED), 20),
            open(monitor_log).read()[-3000:] + run.log()[-3000:])

        # This ISO week's file, named after its first entry's day (the tree is new).
        log_name = "el%s.txt" % time.strftime("%y%m%d")
        lines = run.read("/root/errorLogs/" + log_name).decode().splitlines()
        for code, _ in EXPECTED:
            pattern = r"^1;\d{4}/\d\d/\d\d \d\d:\d\d:\d\d;%s$" % code.replace(".", "\t")
            with self.subTest(code=code):
                self.assertEqual(len([l for l in lines if re.match(pattern, l)]), 1, lines)
        self.assertEqual(sorted(os.listdir(run.path("/root/errorLogs"))), [log_name])

        signals = bus_signals(open(monitor_log).read())
        for code, text in EXPECTED:
            with self.subTest(code=code):
                sent = [s for s in signals if s[0] == code]
                self.assertEqual(len(sent), 1, signals)
                self.assertEqual(sent[0][1], text)
                self.assertLessEqual(abs(int(sent[0][2]) - time.time()), 60)
                self.assertEqual(sent[0][3], " ")

        # The sounds the player plays are the project's own, copied to /root/resources.
        for name in SOUNDS:
            with self.subTest(sound=name), open(os.path.join(RESOURCES, name), "rb") as f:
                self.assertEqual(run.read("/root/resources/" + name), f.read())

        def player_lines():
            """[start time, program, arguments...] of every player start."""
            data = (run.read("/run/players.log") or b"").decode()
            lines = []
            for line in data.splitlines():
                head, *arguments = line.split("\t")
                stamp, program = head.split(" ", 1)
                lines.append([float(stamp), program] + arguments)
            return lines

        def discard_plays():
            return [l for l in player_lines() if l[-1].endswith("/discardAlarm2.wav")]

        self.assertTrue(wait_until(lambda: len(discard_plays()) >= 3, 40),
                        (player_lines(), run.log()[-3000:]))
        time.sleep(2)
        plays = discard_plays()
        self.assertEqual(len(plays), 3, plays)
        for line in plays:
            self.assertEqual(line[1:], ["/usr/bin/play", "-v 1",
                                        run.path("/root/resources/discardAlarm2.wav")])
        # The hold ran out well after the mute had ended.
        self.assertGreaterEqual(plays[0][0], started + 5)
        # Anything an alarm played before that came while muted.
        early = [l for l in player_lines() if l[0] < plays[0][0]]
        self.assertTrue(all(l[2] == "-v 0" for l in early if "keystroke" not in l[-1]), early)


if __name__ == "__main__":
    unittest.main()
