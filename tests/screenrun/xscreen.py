"""A virtual X display of its own for the real program, touched with real mouse events
through xdotool, and the points of the portrait 5x2 cabinet (UI id 32) on its window.

The points are worked out from the screen's geometry, not asked of the program: the
480 x 800 portrait panel is turned by 270 degrees about its centre onto the 800 x 480
window, the dock is the panel's bottom 90-pixel row, the grid fills the rest with 5-pixel
margins, each zone a row of two 232-pixel trays 135 pixels high."""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "canlink"))
from jexrun import spawn  # noqa: E402

TRAY_HEIGHT = 135
TRAY_WIDTH = 475 // 2 - 5
DOCK_BUTTON = 90
PANEL_W, PANEL_H = 480, 800
# The dock's buttons from its start; the Wi-Fi icon shows on a primary with pan tags.
HOME, DAY_PART, PADLOCK, LANGUAGE, WIFI = range(5)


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


def missing_tools():
    tools = ["Xvfb", "xdotool", "xwd", "xwdtopnm", "pnmtopng"]
    return [t for t in tools if shutil.which(t) is None]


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
        try:
            return subprocess.run(["xdotool"] + list(args), env=env, capture_output=True,
                                  text=True, timeout=30)
        except subprocess.TimeoutExpired as e:
            # A loaded X server can keep a query waiting: the caller looks again or fails.
            return subprocess.CompletedProcess(e.cmd, -1, "", "xdotool timed out")

    def touch(self, window, point, action="click"):
        """Moves the pointer to a point of the window, then does the mouse action with
        button 1 there ("click", "mousedown")."""
        x, y = point
        return self.run("mousemove", "--window", window, str(x), str(y), action, "1")

    def window_of(self, pid, width=800, height=480):
        """The visible window of that size of a process, or None (in simulation the NFC
        readers' window shows too: the cabinet's is 800 x 480)."""
        for window, geometry in self.windows(pid):
            if "WIDTH=%d\n" % width in geometry and "HEIGHT=%d\n" % height in geometry:
                return window
        return None

    def windows(self, pid, only_visible=True):
        """The windows of a process, each with its geometry as xdotool gives it."""
        args = ["search"] + (["--onlyvisible"] if only_visible else []) + ["--pid", str(pid)]
        return [(window, self.run("getwindowgeometry", "--shell", window).stdout)
                for window in self.run(*args).stdout.split()]

    def windows_text(self, pid):
        """What the X server says of the windows of a process, for a failure message."""
        lines = []
        for only_visible in (True, False):
            found = self.windows(pid, only_visible)
            lines.append("%s windows: %d" % ("visible" if only_visible else "all", len(found)))
            lines += ["  %s %s" % (window, " ".join(geometry.split())) for window, geometry in found]
        return "\n".join(lines)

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
