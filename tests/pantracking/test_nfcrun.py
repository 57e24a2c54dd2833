"""Pans followed by the real program on the board's line: a 2x4 primary alone (UI id 9,
-singledisplay, no simulation) whose readers are the line simulator's nodes 2 and 3 on a
pty, tags put into reader slots from outside while it runs. What it decided is read from
the files it keeps: previousUID.dat (the tag last analysed per bin) and SavedHash2.dat
(the pan table)."""

import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "canlink"))
from jexrun import JexRun, missing_tools, wait_until  # noqa: E402

# Bins 0..3 hold Fries (product 1, 600 s), bins 4..7 Nuggets (product 2, 900 s).
PRODUCTS = (b"p,0,,0,0,185,175,None,Normal,1,0\n"
            b"p,1,Fries,600,60,150,140,Solid,Normal,1,0\n"
            b"p,2,Nuggets,900,60,160,150,Vented,False,1,30\n")
DAY_PART = b"1,1,1,1,2,2,2,2"
# The 2x4 cabinet's reader slots 0..7 lie over bins 0 1 4 5 2 3 6 7.
BIN_OF_SLOT = [0, 1, 4, 5, 2, 3, 6, 7]
TAG_READ = "> 02 03 0000 002B"


def crc16(data):
    crc = 0xFFFF
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def tag(code, serial, check_flip=0):
    low = (code << 40) | serial
    return ((crc16(low.to_bytes(6, "big")) ^ check_flip) << 48) | low


def slot_presets(slot, uid):
    """The four registers of a reader-1 slot."""
    return ["2:%d=0x%04X" % (3 + 4 * slot + k, (uid >> (48 - 16 * k)) & 0xFFFF)
            for k in range(4)]


def previous_ids(run):
    data = run.read("/root/previousUID.dat") or b""
    return [int.from_bytes(data[i:i + 8], "big") for i in range(0, 160, 8)]


def pan_table(run):
    """uid -> (status, bin, expiry, activation) of the own records."""
    data = run.read("/root/SavedHash2.dat")
    if not data:
        return {}
    (count,), pos, records = struct.unpack_from(">i", data), 4, {}
    for _ in range(count):
        uid, status, position, expiry, activation, _crc = struct.unpack_from(">QBBqqI", data, pos)
        pos += 30
        (length,) = struct.unpack_from(">I", data, pos)
        pos += 4 + (0 if length == 0xFFFFFFFF else length) + 1
        records[uid] = (status, position & 0x7F, expiry, activation)
    return records


@unittest.skipIf(missing_tools(), "missing: %s" % " ".join(missing_tools()))
class PansOnTheLine(unittest.TestCase):
    def test_pans_put_in_moved_and_refused(self):
        at_power_up = tag(1, 0x501)
        files = {"/root/productsList.txt": PRODUCTS, "/root/morningDayPart.txt": DAY_PART,
                 "/root/eveningDayPart.txt": DAY_PART}
        line = []
        for preset in slot_presets(0, at_power_up):
            line += ["--set", preset]
        with JexRun(ui_id=9, files=files, simulation=False, line_options=line,
                    options=["-singledisplay"]) as run:
            def reads():
                return run.log().count(TAG_READ)

            def after_reads(n):
                start = reads()
                self.assertTrue(wait_until(lambda: reads() >= start + n, 20), run.log()[-2000:])

            # Past the readings that only record what is there at power-up.
            self.assertTrue(wait_until(lambda: reads() >= 8, 40), run.log()[-3000:])
            after_reads(2)
            self.assertEqual(previous_ids(run)[0], at_power_up)
            self.assertEqual(pan_table(run), {})

            # A fitting pan put in: the bin of its slot, its product's full hold.
            pan = tag(2, 0x42)
            run.line_set(*slot_presets(2, pan))
            self.assertTrue(wait_until(lambda: previous_ids(run)[4] == pan, 10), run.log()[-2000:])
            self.assertTrue(wait_until(lambda: pan in pan_table(run), 5))
            status, position, expiry, activation = pan_table(run)[pan]
            self.assertEqual((status, position), (0, 4))
            self.assertEqual(expiry - activation, 900 * 1000)

            # Lifted and put on another Nuggets bin: it takes its expiry along.
            run.line_set(*slot_presets(2, 0))
            self.assertTrue(wait_until(lambda: previous_ids(run)[4] == 0, 10))
            run.line_set(*slot_presets(3, pan))
            self.assertTrue(wait_until(lambda: pan_table(run).get(pan, (0, 0))[1] == 5, 10),
                            run.log()[-2000:])
            self.assertEqual(pan_table(run)[pan][2], expiry)
            self.assertTrue(wait_until(lambda: previous_ids(run)[5] == pan, 5))

            # A bad check word, the same pan in a second slot, a pan of another product.
            bad = tag(1, 0x77, check_flip=0x0100)
            wrong = tag(2, 0x99)
            run.line_set(*(slot_presets(4, bad) + slot_presets(6, pan) + slot_presets(1, wrong)))
            self.assertTrue(wait_until(lambda: previous_ids(run)[1] == wrong, 10))
            after_reads(3)
            ids = previous_ids(run)
            self.assertEqual((ids[2], ids[6]), (0, 0))
            self.assertEqual(set(pan_table(run)), {pan})
            self.assertEqual(run.tray(1, "warningReason"), 1)
            self.assertEqual(run.tray(4, "warningReason"), 0)
            self.assertTrue(run.alive())


if __name__ == "__main__":
    unittest.main()
