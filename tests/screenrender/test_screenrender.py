"""The screen renderer makes the review sheets from screens opened as a crew opens them:
every scene shows, none behind a message box that nobody asked for. It says so by its exit
status and its log, in each orientation and language it is run in."""
import os
import subprocess
import tempfile
import unittest

RENDERER = os.environ["JEX_SCREENS"]


class ScreenRender(unittest.TestCase):
    def render(self, *options):
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "sheet.png")
            run = subprocess.run([RENDERER, *options, "--out", out], capture_output=True,
                                 text=True, timeout=240)
            log = run.stdout + run.stderr
            self.assertEqual(run.returncode, 0, log[-3000:])
            self.assertNotIn("nobody asked", log)
            with open(out, "rb") as picture:
                self.assertEqual(picture.read(8), b"\x89PNG\r\n\x1a\n")

    def test_landscape_sheet(self):
        self.render("--ui-id", "1", "--singledisplay", "--language", "fra", "--screen", "sheet")

    def test_portrait_sheet(self):
        self.render("--ui-id", "32", "--language", "spa", "--screen", "sheet")

    def test_single_screens(self):
        for screen in ("grid", "home", "prompt", "daypart"):
            with self.subTest(screen=screen):
                self.render("--ui-id", "1", "--singledisplay", "--screen", screen)


if __name__ == "__main__":
    unittest.main()
