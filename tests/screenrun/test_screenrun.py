"""The real program in a real window on a virtual X display, touched with real mouse
events: the portrait 5x2 cabinet (UI id 32, alone) in simulation. A tap on bin 0's bar
starts a hold that the record file keeps and the bar counts down; the dock's language
button switches to Spanish (saved in config.txt) and the day-part chooser opens in it.

The points are worked out from the screen's geometry, not asked of the program: the
480 x 800 portrait panel is turned by 270 degrees about its centre onto the 800 x 480
window, the dock is the panel's bottom 90-pixel row, the grid fills the rest with 5-pixel
margins, each zone a row of two 232-pixel trays 135 pixels high."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "canlink"))
import jexrun  # noqa: E402
from jexrun import JexRun, spawn, wait_until  # noqa: E402

PREHEATING, READY, STANDARD = 3, 4, 6
TRAY_HEIGHT = 135
TRAY_WIDTH = 475 // 2 - 5
DOCK_BUTTON = 90
PANEL_W, PANEL_H = 480, 800


def panel_to_window(px, py):
    """A point of the portrait panel on the window: the panel's centre sits on the
    window's centre (400, 240) and a turn of 270 degrees maps (dx, dy) to (dy, -dx)."""
    dx, dy = px - PANEL_W / 2, py - PANEL_H / 2
    return int(400 + dy), int(240 - dx)


def bin_point(zone, tray):
    return panel_to_window(5 + tray * (TRAY_WIDTH + 5) + TRAY_WIDTH // 2,
                           zone * (TRAY_HEIGHT + 5) + TRAY_HEIGHT // 2)


def dock_point(index):
    """The centre of the index-th button of the bottom dock, left to right."""
    return panel_to_window(index * DOCK_BUTTON + DOCK_BUTTON // 2, PANEL_H - DOCK_BUTTON // 2)


HOME, DAY_PART, PADLOCK, LANGUAGE = range(4)


class Display:
    def __init__(self):
        read, write = os.pipe()
        self.process = spawn(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                              "-nolisten", "tcp"], pass_fds=(write,),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.name = ":" + f.readline().strip()

    def run(self, *args):
        env = dict(os.environ, DISPLAY=self.name)
        return subprocess.run(["xdotool"] + list(args), env=env, capture_output=True,
                              text=True, timeout=10)

    def screenshot(self, path):
        env = dict(os.environ, DISPLAY=self.name)
        xwd = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True,
                             check=True)
        pnm = subprocess.run(["xwdtopnm"], input=xwd.stdout, capture_output=True, check=True)
        png = subprocess.run(["pnmtopng"], input=pnm.stdout, capture_output=True, check=True)
        with open(path, "wb") as f:
            f.write(png.stdout)
        return png.stdout

    def stop(self):
        self.process.terminate()
        self.process.wait()


def missing_tools():
    tools = ["Xvfb", "xdotool", "xwd", "xwdtopnm", "pnmtopng"]
    return jexrun.missing_tools() + [t for t in tools if shutil.which(t) is None]


class Screen(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if missing_tools():
            raise unittest.SkipTest("missing: " + " ".join(missing_tools()))
        cls.display = Display()
        cls.shots = os.environ.get("JEX_SCREENRUN_SHOTS") or tempfile.mkdtemp(prefix="screenrun-")
        # The built-in menu leaves every bin empty: product 1 goes into all of them.
        day_part = b",".join([b"1"] * 20) + b"\n"
        cls.jex = JexRun(None, ui_id=32, options=["-singledisplay"], env={
            "DISPLAY": cls.display.name, "QT_QPA_PLATFORM": "xcb"}, files={
            "/root/morningDayPart.txt": day_part, "/root/eveningDayPart.txt": day_part,
            # With its identity known the cabinet does not ask for it at start.
            "/root/serialModelNums.txt": b"serialNumber=2417000123\nmodelNumber=HC-5420\n"
                b"uuidNumber=5b0f3c2e-8d41-4a57-9c6e-2f1d7a9e4b30\n"})
        try:
            cls.jex.start()
            # In simulation the NFC readers' window shows too: the cabinet's is 800 x 480.
            cls.window = wait_until(cls.main_window, 20)
            if not cls.window:
                raise RuntimeError("no 800 x 480 window of the program:\n" + cls.jex.log()[-3000:])
        except Exception:
            cls.tearDownClass()
            raise

    @classmethod
    def main_window(cls):
        found = cls.display.run("search", "--onlyvisible", "--pid", str(cls.jex.process.pid))
        for window in found.stdout.split():
            geometry = cls.display.run("getwindowgeometry", "--shell", window).stdout
            if "WIDTH=800\n" in geometry and "HEIGHT=480\n" in geometry:
                return window
        return None

    @classmethod
    def tearDownClass(cls):
        cls.jex.stop()
        cls.display.stop()

    def tap(self, point):
        x, y = point
        out = self.display.run("mousemove", "--window", self.window, str(x), str(y),
                               "click", "1")
        self.assertEqual(out.returncode, 0, out.stderr)
        time.sleep(0.3)

    def wait_tray(self, bin_number, name, value, timeout=10):
        ok = wait_until(lambda: self.jex.tray(bin_number, name) == value, timeout, 0.1)
        self.assertTrue(ok, "%s of bin %d: %r, not %r" % (
            name, bin_number, self.jex.tray(bin_number, name), value))

    def test_1_the_window_shows_the_portrait_grid(self):
        self.screenshot("grid")

    def test_2_a_tap_on_bin_0_starts_a_hold(self):
        # The start-up box ("Checking for Holding Restoration") covers the grid until then.
        self.assertTrue(wait_until(lambda: self.jex.prop("syncStatus", "syncMgr") == "", 30),
                        self.jex.prop("syncStatus", "syncMgr"))
        self.assertTrue(wait_until(lambda: self.jex.tray(0, "productId") == 1, 10))
        self.assertTrue(wait_until(lambda: self.jex.tray(0, "trayState") in (PREHEATING, READY),
                                   30), self.jex.tray(0, "trayState"))
        self.screenshot("ready")
        if self.jex.tray(0, "trayState") == PREHEATING:
            self.tap(bin_point(0, 0))  # a tap ends the preheat
            self.wait_tray(0, "trayState", READY)
        self.tap(bin_point(0, 0))
        self.wait_tray(0, "trayState", STANDARD)
        hold = self.jex.tray(0, "holdTime")
        first = self.jex.tray(0, "remainingTime")
        self.assertLessEqual(first, hold)
        # Kept in the record file half a second after the change.
        self.assertTrue(wait_until(lambda: (self.jex.read("/root/trayBarInfo.txt") or b"") != b"",
                                   5))
        records = self.jex.read("/root/trayBarInfo.txt")
        self.assertGreaterEqual(len(records), 21)
        self.assertTrue(wait_until(lambda: self.jex.tray(0, "remainingTime") <= first - 2, 5))
        before = self.screenshot("holding-1")
        time.sleep(1.2)
        after = self.screenshot("holding-2")
        self.assertNotEqual(before, after, "the bar's time does not move on screen")
        # The other bin of the zone was not touched.
        self.assertNotEqual(self.jex.tray(1, "trayState"), STANDARD)

    def test_3_language_button_switches_to_spanish(self):
        english = self.open_day_parts("dayparts-english")
        self.tap(dock_point(LANGUAGE))  # English -> Spanish
        self.assertTrue(wait_until(
            lambda: b"languageId=spa" in (self.jex.read("/root/config.txt") or b""), 5),
            self.jex.read("/root/config.txt"))
        spanish = self.open_day_parts("dayparts-spanish")
        self.assertNotEqual(english, spanish, "the chooser's texts did not change")

    def open_day_parts(self, name):
        self.tap(dock_point(DAY_PART))
        shot = self.screenshot(name)
        self.tap(dock_point(DAY_PART))  # closes it again
        return shot

    def screenshot(self, name):
        return self.display.screenshot(os.path.join(self.shots, name + ".png"))


if __name__ == "__main__":
    unittest.main()
