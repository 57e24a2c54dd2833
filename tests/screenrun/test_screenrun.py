"""The real program in a real window on a virtual X display, touched with real mouse
events: the portrait 5x2 cabinet (UI id 32, alone) in simulation. A tap on bin 0's bar
starts a hold that the record file keeps and the bar counts down; the dock's language
button switches to Spanish (saved in config.txt) and the day-part chooser opens in it."""

import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "canlink"))
import jexrun  # noqa: E402
from jexrun import JexRun, wait_until  # noqa: E402
import xscreen  # noqa: E402
from xscreen import DAY_PART, LANGUAGE, Display, bin_point, dock_point  # noqa: E402

PREHEATING, READY, STANDARD = 3, 4, 6


def missing_tools():
    return jexrun.missing_tools() + xscreen.missing_tools()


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
            cls.window = wait_until(cls.main_window, 20)
            if not cls.window:
                raise RuntimeError("no 800 x 480 window of the program:\n" + cls.jex.log()[-3000:])
        except Exception:
            cls.tearDownClass()
            raise

    @classmethod
    def main_window(cls):
        return cls.display.window_of(cls.jex.process.pid)

    @classmethod
    def tearDownClass(cls):
        cls.jex.stop()
        cls.display.stop()

    def tap(self, point):
        out = self.display.touch(self.window, point)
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
        moved = wait_until(lambda: self.screenshot("holding-2") != before, 10, 0.5)
        self.assertTrue(moved, "the bar's time does not move on screen")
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
