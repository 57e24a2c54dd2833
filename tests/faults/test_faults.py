"""The real program as a single controller (UI id 32) without simulation: its IO board, on
the far end of a pty, reports thermocouple 7 shorted with its heater high, a reference and
a cold-junction fault. Each is logged once in this week's error file and sent on the bus;
a restored hold that runs out sounds the discard alarm, audible once the start-up mute
has ended."""

import datetime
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


def logged_at(log, text):
    """The time of the first line of the program's log holding `text`, or None. Its lines
    start with the time of day; the line was written a moment ago."""
    match = re.search(r"^(\d\d):(\d\d):(\d\d)\.(\d{3}) .*" + re.escape(text), log, re.M)
    if not match:
        return None
    now = time.time()
    hours, minutes, seconds, ms = (int(g) for g in match.groups())
    at = datetime.datetime.fromtimestamp(now).replace(
        hour=hours, minute=minutes, second=seconds, microsecond=ms * 1000).timestamp()
    return at - 86400 if at > now + 60 else at


class BoardFaults(unittest.TestCase):

    def start_run(self, hold_for_s):
        """The program with a bus monitor subscribed before it starts and a restored hold
        that runs out `hold_for_s` seconds after the launch. Returns the run, the monitor's
        log, the launch time and the time its start-up synchronisation was seen to end."""
        run = JexRun(None, ui_id=32, simulation=False, line_options=BOARD_FAULTS)
        self.addCleanup(run.stop)
        monitor_log = os.path.join(run.dir.name, "monitor.log")
        monitors = []
        launched = []

        def watch_bus(r):
            out = open(monitor_log, "w")
            monitors.append(spawn(
                ["dbus-monitor", "--system",
                 "type='signal',interface='%s',member='event_error'" % jexrun.INTERFACE],
                env=dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=r.bus_address), stdout=out,
                stderr=subprocess.STDOUT))
            # Signals sent before the monitor has subscribed would be missed: it has once a
            # signal of its own (one the counts pass over) shows in its log.
            env = dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=r.bus_address)

            def probe_seen():
                subprocess.run(["dbus-send", "--system", "--type=signal", "/probe",
                                jexrun.INTERFACE + ".event_error", "string:monitor-probe"],
                               env=env, capture_output=True, timeout=10)
                return "monitor-probe" in open(monitor_log).read()

            self.assertTrue(wait_until(probe_seen, 10, 0.2), open(monitor_log).read())
            launched.append(time.time())
            with open(r.path("/root/trayBarInfo.txt"), "wb") as f:
                f.write(record_file(int((launched[0] + hold_for_s) * 1000)))

        run.start(before_launch=watch_bus)
        for m in monitors:
            self.addCleanup(m.wait)
            self.addCleanup(m.kill)
        # Holds are let through at the end of the synchronisation; the alarms are muted
        # until 3 s after it.
        synced = wait_until(lambda: logged_at(run.log(), "slaveUIfound is:"), 120)
        self.assertTrue(synced, run.log()[-3000:])
        return run, monitor_log, launched[0], synced

    def test_faults_logged_and_sent_and_discard_heard_after_the_mute(self):
        if jexrun.missing_tools():
            self.skipTest("missing: " + " ".join(jexrun.missing_tools()))
        # The hold must run out after the start-up mute has ended. How long a start takes
        # depends on the machine's load: a start too slow for the hold is not a test of the
        # alarm, so the program starts again with a hold that lasts longer.
        hold_for_s = 14
        while True:
            run, monitor_log, launched, synced = self.start_run(hold_for_s)
            unmuted = synced + 3
            if launched + hold_for_s > unmuted + 1 or hold_for_s > 100:
                break
            run.stop()
            hold_for_s *= 2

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
                # Stamped in whole seconds while this run went on.
                self.assertGreaterEqual(int(sent[0][2]), int(launched))
                self.assertLessEqual(int(sent[0][2]), time.time())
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

        self.assertTrue(wait_until(lambda: len(discard_plays()) >= 3, hold_for_s + 40),
                        (player_lines(), run.log()[-3000:]))
        time.sleep(2)
        plays = discard_plays()
        self.assertEqual(len(plays), 3, plays)
        for line in plays:
            self.assertEqual(line[1:], ["/usr/bin/play", "-v 1",
                                        run.path("/root/resources/discardAlarm2.wav")])
        # The hold ran out after the mute had ended.
        self.assertGreaterEqual(plays[0][0], unmuted)
        # Anything an alarm played before the mute ended came while muted.
        early = [l for l in player_lines() if l[0] < unmuted]
        self.assertTrue(all(l[2] == "-v 0" for l in early if "keystroke" not in l[-1]), early)


if __name__ == "__main__":
    unittest.main()
