"""The controller link over the datagram transport, with real processes: the peer tool,
and the real program as a primary with a mirror configured (UI id 33) in simulation.
Run one class at a time: test_canlink.py PeerTool | Primary | TwoPrograms | NoCanLink |
Pair | ResyncWindow | Secondary | SecondaryAway | PrimaryRestarts | MissedImport | LinkCut |
MirrorRestarts | ConvergeSecondary | ConvergeMirror | ConvergeSecondaryLongLoss |
ConvergeSecondaryStarts | ConvergeClockBehind | ConvergeClockAhead | ConvergeClockFarAhead |
ConvergeMirrorGroup | MenuCut | ConvergeSecondaryKilled | MenuNotStored | MenuReloadLost |
MenuImportCut | PeerImportLossy | PeerImportPrimaryAway | ConvergeSecondaryLossyStart."""

import collections
import os
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

import jexrun
from jexrun import JexRun, Listener, wait_until, canpeer

MIB = 1024 * 1024
# Channel of the monitor reply that bins 0..7 of the 4x2 cabinet show.
MONITOR_CHANNEL_OF_BIN = [6, 7, 4, 5, 2, 3, 0, 1]


def peer_cli(group, port, *args):
    return subprocess.run([sys.executable, jexrun.CANPEER, "--group", group, "--port", str(port)]
                          + [str(a) for a in args], capture_output=True, text=True, timeout=30)


def int16s(payload_hex):
    data = bytes.fromhex(payload_hex)
    return [int.from_bytes(data[i:i + 2], "big", signed=True) for i in range(0, len(data), 2)]


class PeerTool(unittest.TestCase):
    """The peer tool keeps the rules of the transport, since later tests trust it."""

    def setUp(self):
        workdir = tempfile.TemporaryDirectory(prefix="canpeer-")
        self.addCleanup(workdir.cleanup)
        self.workdir = workdir.name
        self.group1, self.port = jexrun.unique_link(1)
        self.group2, _ = jexrun.unique_link(2)

    def listener(self, group):
        listener = Listener(group, self.port, self.workdir)
        self.addCleanup(listener.stop)
        return listener

    def peer(self, group):
        peer = canpeer.Peer(group, self.port)
        self.addCleanup(peer.close)
        return peer

    def test_one_group_sees_each_other_never_own_and_groups_never_mix(self):
        listen1, listen2 = self.listener(self.group1), self.listener(self.group2)
        a, b, c = self.peer(self.group1), self.peer(self.group1), self.peer(self.group2)

        a.send(0x123, b"\x01\x02")
        got = b.receive(2)
        self.assertIsNotNone(got)
        self.assertEqual(got, (a.own, bytes.fromhex("23010000" "02000000" "0102000000000000")))
        self.assertIsNone(a.receive(0.1), "a peer got its own frame back")

        b.send(0x7FF, bytes(range(8)))
        self.assertEqual(canpeer.decode_frame(a.receive(2)[1]), (0x7FF, bytes(range(8))))
        c.send(0x456, b"\x03")
        self.assertEqual(peer_cli(self.group1, self.port, "send", "0x001", "2c 01").returncode, 0)
        self.assertEqual(peer_cli(self.group2, self.port, "raw", "01000000090000").returncode, 0)
        # Markers last: loopback delivers in order, so all before them has arrived.
        a.send(0x7AA, b"end")
        c.send(0x7AA, b"end")
        for listener in (listen1, listen2):
            self.assertTrue(wait_until(lambda: any(f["id"] == 0x7AA for f in listener.frames()), 5))

        self.assertEqual([(f["id"], f["data"]) for f in listen1.frames()],
                         [(0x123, "0102"), (0x7FF, "0001020304050607"), (0x001, "2c01"),
                          (0x7AA, "656e64")])
        self.assertEqual([(f["id"], f["data"]) for f in listen2.frames()],
                         [(0x456, "03"), (0x7AA, "656e64")])
        self.assertEqual([l["bad"] for l in listen2.lines() if "bad" in l], ["01000000090000"])
        # What the in-process peers got besides: the others' frames of their group only.
        self.assertEqual([d.hex() for d in self.drain(b)], [
            canpeer.encode_frame(0x001, b"\x2c\x01").hex(), canpeer.encode_frame(0x7AA, b"end").hex()])
        self.assertEqual([d.hex() for d in self.drain(c)], ["01000000090000"])
        self.assertEqual(self.drain(a), [canpeer.encode_frame(0x001, b"\x2c\x01")])

    @staticmethod
    def drain(peer):
        datagrams = []
        while True:
            got = peer.receive(0.05)
            if got is None:
                return datagrams
            datagrams.append(got[1])

    def test_decoder_checks_layout_and_crc(self):
        """The 21-byte kind-5 message of a primary, and the faults the decoder must see."""
        listen = self.listener(self.group1)
        payload = bytes(range(1, 22))
        crc = zlib.crc32(payload)
        cases = [
            ("as sent", [], True, True, 0),
            ("packet lost", ["--drop-packet", 1], False, False, 1),
            ("bad CRC", ["--bad-crc"], False, True, 0),
            ("size mis-announced", ["--size", 22], True, False, 0),
        ]
        for _, options, *_ in cases:
            result = peer_cli(self.group1, self.port, "multi", "--sender", 1, "--kind", 5,
                              *options, payload.hex())
            self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(wait_until(lambda: len(listen.messages()) == len(cases), 5))

        first = [(f["id"], f["data"]) for f in listen.frames()[:5]]
        self.assertEqual(first, [
            (0x011, "0501020300000015"),
            (0x021, payload[0:8].hex()), (0x021, payload[8:16].hex()), (0x021, payload[16:].hex()),
            (0x031, "05000000" + struct.pack(">I", crc).hex()),
        ])
        for (name, _, crc_ok, layout_ok, missing), msg in zip(cases, listen.messages()):
            with self.subTest(name):
                self.assertEqual((msg["kind"], msg["sender"]), (5, 1))
                self.assertEqual(msg["crc_ok"], crc_ok)
                self.assertEqual(msg["layout_ok"], layout_ok)
                self.assertEqual(msg["missing"], missing)


class Primary(unittest.TestCase):
    """One primary on its own group, a listener on it from before the program started."""

    @classmethod
    def setUpClass(cls):
        if jexrun.missing_tools():
            raise unittest.SkipTest("missing: " + " ".join(jexrun.missing_tools()))
        cls.group, cls.port = jexrun.unique_link(3)
        cls.jex = JexRun("udp:%s:%d" % (cls.group, cls.port))
        cls.listen = Listener(cls.group, cls.port, cls.jex.dir.name)
        try:
            cls.jex.start()
        except Exception:
            cls.listen.stop()
            cls.jex.stop()
            raise
        cls.peer = canpeer.Peer(cls.group, cls.port)

    @classmethod
    def tearDownClass(cls):
        cls.peer.close()
        cls.listen.stop()
        cls.jex.stop()

    def prop(self, name):
        value = self.jex.prop(name)
        self.assertIsNotNone(value, "no answer for " + name)
        return value

    def monitor_messages(self):
        return self.listen.messages(kind=1, sender=1)

    def test_zone_monitor_every_cycle_byte_for_byte(self):
        self.assertTrue(wait_until(lambda: len(self.monitor_messages()) >= 3, 15),
                        "fewer than three zone-monitor messages")
        messages = self.monitor_messages()
        replies = self.jex.monitor_replies()
        # Each reply is relayed at once; the newest may be on its way.
        self.assertIn(len(replies) - len(messages), (0, 1))

        for i, (msg, (mode, channels)) in enumerate(zip(messages, replies)):
            with self.subTest(cycle=i):
                self.assertTrue(msg["crc_ok"], msg)
                self.assertTrue(msg["layout_ok"], msg)
                self.assertEqual((msg["size"], msg["missing"]), (42, 0))
                self.assertEqual(msg["packet_lengths"], [8, 8, 8, 8, 8, 2])
                values = int16s(msg["payload"])
                self.assertEqual(values[0], mode)
                self.assertEqual(values[1:9], [channels[c] for c in MONITOR_CHANNEL_OF_BIN])

        frames = self.listen.frames()
        start = next(i for i, f in enumerate(frames) if f["id"] == 0x011 and f["data"][:2] == "01")
        own = [f for f in frames[start:] if f["source"] == frames[start]["source"]][:8]
        self.assertEqual([f["id"] for f in own], [0x011] + [0x021] * 6 + [0x031])
        self.assertEqual(own[0]["data"], "010102030000002a")
        self.assertEqual(own[7]["data"][:8], "01000000")
        self.assertEqual(own[7]["data"][8:], messages[0]["crc"])

    def test_frames_from_peer_reach_cbm(self):
        before = self.prop("receivedFrameData")
        self.assertTrue(wait_until(lambda: self.prop("secsSinceLastRcvPkt") >= 2, 5))
        # Malformed datagrams never reach the message layer, not even its silence count.
        for datagram in ("01000000080000000102030405060708ff", "010000000800000001020304050607",
                         "0100000009000000" + "00" * 8):
            self.peer.send_datagram(bytes.fromhex(datagram))
        self.assertTrue(wait_until(lambda: "CAN datagram dropped" in self.jex.log(), 2))
        self.assertGreaterEqual(self.prop("secsSinceLastRcvPkt"), 2)
        self.assertEqual(self.prop("receivedFrameData"), before)

        # An extended frame only resets the silence count.
        self.peer.send(0x80000002, b"\x2e")
        self.assertTrue(wait_until(lambda: self.prop("secsSinceLastRcvPkt") <= 1, 2))
        self.assertEqual(self.prop("receivedFrameData"), before)

        cases = [
            (0x002, "2e8100ff", 2, 0),
            (0x00F, "1122334455667788", 15, 0),
            (0x7F5, "", 5, 127),
        ]
        for can_id, data, sender, msg_type in cases:
            with self.subTest(id=hex(can_id)):
                self.peer.send(can_id, bytes.fromhex(data))
                expected = bytes.fromhex(data).ljust(8, b"\0")
                self.assertTrue(wait_until(lambda: self.prop("receivedFrameData") == expected
                                           and self.prop("receivedFrameSenderId") == sender, 2))
                self.assertEqual(self.prop("receivedFrameMsgId"), msg_type)

    def test_missing_packet_and_bad_crc_are_counted(self):
        payload = bytes(range(40))
        cases = [
            ("complete", {}, 0, 0),
            ("one of five lost", {"drop_packet": 2}, 1, 0),
            ("bad CRC", {"bad_crc": True}, 0, 1),
        ]
        for name, faults, missed, crc_errors in cases:
            with self.subTest(name):
                missed0, crc0 = self.prop("totalMissedPackets"), self.prop("totalCrcErrors")
                canpeer.send_multi(self.peer, 2, 0, payload, **faults)
                # A single frame after it: once it shows, the message has been handled.
                self.peer.send(0x002, name.encode()[:8])
                self.assertTrue(wait_until(
                    lambda: self.prop("receivedFrameData") == name.encode()[:8].ljust(8, b"\0"), 2))
                self.assertEqual(self.prop("totalMissedPackets") - missed0, missed)
                self.assertEqual(self.prop("totalCrcErrors") - crc0, crc_errors)
        # The line is rate-limited: an earlier loss in this run may have opened the burst.
        self.assertRegex(self.jex.log(), r"CBM - MPM:\d+, # of packets missed = 1")

    def test_file_records_acknowledged(self):
        payload = b"/root/canlink.bin\0" + bytes(i * 7 % 256 for i in range(1282))
        path = os.path.join(self.jex.dir.name, "file.bin")
        with open(path, "wb") as f:
            f.write(payload)
        # 1300 bytes: records of 64, 64 and 35 packets.
        cases = [
            ("all records", [], [0, 1, 2], 0, 0),
            ("packet 70 lost", ["--drop-packet", 70], [0, 2], 1, 0),
            ("bad CRC", ["--bad-crc"], [0, 1, 2], 0, 1),
        ]
        for name, options, acked, missed, crc_errors in cases:
            with self.subTest(name):
                missed0, crc0 = self.prop("totalMissedPackets"), self.prop("totalCrcErrors")
                result = peer_cli(self.group, self.port, "file", "--sender", 2, "--kind", 19,
                                  "--ack-timeout", "5", *options, "@" + path)
                lines = result.stdout.splitlines()
                self.assertEqual([int(l.split()[1].rstrip(":")) for l in lines if "acked" in l],
                                 acked, result.stdout + result.stderr)
                self.assertEqual(result.returncode, 0 if len(acked) == 3 else 1)
                # The transfer was not active before it either: wait for what is checked.
                def transfer():
                    return (self.prop("fileTxfrActive"), self.prop("fileTxfrSize"),
                            self.prop("fileTxfrName"), self.prop("totalMissedPackets"),
                            self.prop("totalCrcErrors"))

                expected = (False, len(payload), "/root/canlink.bin", missed0 + missed,
                            crc0 + crc_errors)
                wait_until(lambda: transfer() == expected, 2)
                self.assertEqual(transfer(), expected)
        self.assertIn("R63- T64", self.jex.log())

    def test_hostile_sizes_leave_it_up_and_small(self):
        before = self.jex.memory_kb()
        monitors = len(self.monitor_messages())
        send, fid = self.peer.send, canpeer.frame_id
        for kind, size in ((0, 0x7FFFFFFF), (0, 0x80000000), (19, 0xFFFFFFFF), (19, MIB + 1)):
            send(fid(2, canpeer.MULTI_START if kind < 10 else canpeer.FILE_START),
                 struct.pack(">BBBBI", kind, 1, 2, 3, size))
            for _ in range(64):
                send(fid(2, canpeer.MULTI_PACKET), b"\xee" * 8)
            send(fid(2, canpeer.MULTI_END), struct.pack(">BBBBI", kind, 0, 0, 0, 0))
        # A file of 4 KiB, then records far outside it or of too many packets.
        send(fid(2, canpeer.FILE_START), struct.pack(">BBBBI", 19, 1, 2, 3, 4096))
        for record, packets in ((0x007FFFFF, 64), (0xFFFFFFFF, 64), (1, 0xFFFF)):
            send(fid(2, canpeer.FILE_RECORD_START), struct.pack(">I2xH", record, packets))
            for _ in range(min(packets, 100)):
                send(fid(2, canpeer.FILE_PACKET), b"\xee" * 8)
            send(fid(2, canpeer.FILE_RECORD_END))
        send(fid(2, canpeer.FILE_END), struct.pack(">BBBBI", 19, 0, 0, 0, 0))

        # Still relaying its zone monitor, answering on its bus, and no bigger.
        self.assertTrue(wait_until(lambda: len(self.monitor_messages()) > monitors, 5))
        self.assertTrue(self.jex.alive())
        self.assertIsNotNone(self.jex.prop("sendQDepth"))
        after = self.jex.memory_kb()
        self.assertLess(after["VmHWM"] - before["VmHWM"], 16 * 1024, (before, after))
        self.assertIn("CAN frame refused", self.jex.log())

    def test_start_of_every_kind_stays_small(self):
        """256 START frames of 1 MiB, one per kind byte, must not pin a buffer each."""
        before = self.jex.memory_kb()
        for kind in range(256):
            self.peer.send(canpeer.frame_id(2, canpeer.MULTI_START),
                           struct.pack(">BBBBI", kind, 1, 2, 3, MIB))
            time.sleep(0.001)
        self.peer.send(0x002, b"\x2f\x2f")
        self.assertTrue(wait_until(lambda: self.prop("receivedFrameData")[:2] == b"\x2f\x2f", 5))
        after = self.jex.memory_kb()
        self.assertLess(after["VmRSS"] - before["VmRSS"], 64 * 1024, (before, after))


DEFAULT_PRODUCTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "resources", "defaults", "productsDefaultList.txt")
MENU_FILES = ("/root/productsList.txt", "/root/config.txt", "/root/morningDayPart.txt",
              "/root/eveningDayPart.txt")


def settled(run, path):
    """A file of a program as a reload leaves it, None when missing: the reload stamps the
    catalogue's fingerprint in config.txt with the program's own clock, so that line
    depends on when the reload came and is left out."""
    data = run.read(path)
    if data is None:
        return None
    return b"\n".join(l for l in data.split(b"\n") if not l.startswith(b"productsHashCodeTs="))


def settled_menu(run):
    """Every menu file of a program, as settled() reads it."""
    return {path: settled(run, path) for path in MENU_FILES}


# Roll calls without a gap for this long show a link that delivers again after a loss (the
# shortest such run; a lighter loss needs a longer one).
CLEAN_LINK = 10

# Tray states a test reads.
PREHEATING, READY, STANDARD, WARNING, DISCARD = 3, 4, 6, 7, 8
ACTION_CLICK, ACTION_CANCEL_HOLDING = 1, 2


def record_file(save_ms, records, bins):
    """A holding-record file: the save time, then 21 bytes per bin; `records` maps a bin
    to (activity, remaining seconds, expiry in ms), and for a bin holding a product group
    on to (group flag, group id, index of the member loaded)."""
    data = struct.pack(">q", save_ms)
    for b in range(bins):
        activity, remaining, expiry, *what = records.get(b, (0, 0, 0))
        is_group, product, group_index = what or (0, 0, 0)
        data += struct.pack(">bbbbiBiq", b, activity, 0, is_group, product, group_index,
                            remaining, expiry)
    return data


def read_record(data, bin_number):
    """(activity, remaining seconds, expiry in ms) of one bin of a record file."""
    fields = struct.unpack_from(">bbbbiBiq", data, 8 + 21 * bin_number)
    assert fields[0] == bin_number, fields
    return fields[1], fields[6], fields[7]


def good_menu_file(workdir, name="good"):
    """The generator's well-formed menu data file: products 7 "Nuggets" and 9 "Patty",
    the morning day part alternating them (bin 1 and 3 hold 7); "good-wings" is the same
    with "Wings" for "Nuggets"."""
    seeds, corpus = os.path.join(workdir, "seeds"), os.path.join(workdir, "corpus")
    if not os.path.exists(os.path.join(seeds, name + ".jex")):
        subprocess.run([jexrun.MENU_FILES, seeds, corpus], check=True)
    with open(os.path.join(seeds, name + ".jex"), "rb") as f:
        return f.read()


def start_pair(test, salt, held, seconds, expiry, ui_ids=(1, 2), bins=20):
    """A primary (UI id 1) whose record file of `bins` records holds bins `held` for
    `seconds` up to `expiry`, and its secondary (2), started on a link of their own;
    `ui_ids` names another pair."""
    group, port = jexrun.unique_link(salt)
    can = "udp:%s:%d" % (group, port)
    records = record_file(now_ms() - 5000, {b: (2, seconds, expiry) for b in held}, bins)
    primary = JexRun(can, ui_id=ui_ids[0], files={"/root/trayBarInfo.txt": records})
    secondary = JexRun(can, ui_id=ui_ids[1])
    test.addCleanup(primary.stop)
    test.addCleanup(secondary.stop)
    primary.start()
    secondary.start()
    return primary, secondary


def relayed_pair(test, salt, ui_ids, primary_files=None, peer_files=None):
    """A primary and its peer (`ui_ids`), each on a link of its own joined by a relay; not
    started yet. They stop, and the relay closes, with the test."""
    link_a, link_b = jexrun.unique_link(salt), jexrun.unique_link(salt + 1)
    relay = jexrun.LinkRelay(link_a, link_b, seed=salt)
    test.addCleanup(relay.close)
    primary = JexRun("udp:%s:%d" % link_a, ui_id=ui_ids[0], files=primary_files)
    peer = JexRun("udp:%s:%d" % link_b, ui_id=ui_ids[1], files=peer_files)
    test.addCleanup(primary.stop)
    test.addCleanup(peer.stop)
    return relay, primary, peer


def syncs_of(primary):
    """How many times the primary has found its peer and synchronised with it."""
    return primary.log().count("slaveUIfound is: true")


def repairs_of(primary):
    """How many repair requests of its peer the primary has answered."""
    return primary.log().count("repair request answered")


def answers_of(primary):
    """Synchronisations and repairs: every answer the primary gave its peer."""
    return syncs_of(primary) + repairs_of(primary)


def in_step_again(primary, peer, answers):
    """The primary answered its peer again since it had given `answers` (a peer whose
    start's request the link lost asks for a repair instead), and the peer is ready."""
    return answers_of(primary) > answers \
        and peer.prop("slaveReadyForMaster", "syncMgr") is True


def now_ms():
    return int(time.time() * 1000)


# The wall clock against the monotonic one as this test began. A machine whose wall clock
# is stepped by something outside the test (a virtual machine's host does it, seconds at a
# time) moves every record end written before the step away from the counts, which run on
# the programs' monotonic clocks.
_WALL_MINUS_MONOTONIC = time.time() - time.monotonic()


def wall_step_ms():
    """How far the wall clock was stepped since this test began (ms)."""
    return int((time.time() - time.monotonic() - _WALL_MINUS_MONOTONIC) * 1000)


class Count(collections.namedtuple("Count", "shown before after")):
    """A count read off a screen, with the clock (ms) read just before and just after: a
    busy machine answers slowly, and what is shown is the count at some instant between
    the two. Whatever it is compared with is taken at that instant."""

    __slots__ = ()

    def lefts(self, expiry):
        """The time (s) a hold ending at `expiry` had left at the two readings."""
        return (expiry - self.after) / 1000, (expiry - self.before) / 1000

    def fits(self, expiry, later=2):
        """Whether the count lies within 2 s of the time left to `expiry` at some instant
        it was read, up to `later` seconds behind it. A count shows the seconds begun (a
        hold with 1455.2 s left shows 1456): the second it rounds up is not behind."""
        if self.shown is None:
            return False
        # An end written before a step of the wall clock lies that far from the count.
        step = wall_step_ms()
        return any(least - 2 <= self.shown <= most + 1 + later
                   for least, most in {self.lefts(expiry), self.lefts(expiry + step)})

    def agrees(self, other, within=2):
        """Whether two counts of one hold, read one after the other, lie within `within`
        seconds of each other at some pair of instants they were read: the end each stands
        for (instant read + count) comes within that of the other's."""
        if self.shown is None or other.shown is None:
            return False
        apart = max(self.before + self.shown * 1000 - (other.after + other.shown * 1000),
                    other.before + other.shown * 1000 - (self.after + self.shown * 1000))
        return apart <= within * 1000

    def __repr__(self):
        return "%s s read over %.1f s" % (self.shown, (self.after - self.before) / 1000)


def read_count(run, bin_number):
    """The count a screen shows for a bin, read between two clock readings."""
    before = now_ms()
    shown = run.tray(bin_number, "remainingTime")
    return Count(shown, before, now_ms())


def count_fits(run, bin_number, expiry, later):
    """Whether a screen's count of a hold ending at `expiry` lies within 2 s of it, up to
    `later` seconds behind (Count.fits). Returns (fits, what was seen)."""
    count = read_count(run, bin_number)
    least, most = count.lefts(expiry)
    return count.fits(expiry, later), (bin_number, least, count.shown, most)


def count_comes_to_fit(run, bin_number, expiry, later=2):
    """count_fits once the count has come over (a screen may show a hold's state before
    its time): what is seen when it fits, or at the end of 10 s."""
    wait_until(lambda: count_fits(run, bin_number, expiry, later)[0], 10, 0.2)
    return count_fits(run, bin_number, expiry, later)


class Pair(unittest.TestCase):
    """A primary (UI id 33) and its mirror (34) as two processes on one group. The primary
    starts with a hold of bin 1 to restore and a menu file waiting for import; the peer
    tool stands in for the mirror's touches and for a faulty primary's files. The steps
    build on each other, in the order of their names."""

    HOLD_SECONDS = 600

    @classmethod
    def setUpClass(cls):
        if jexrun.missing_tools():
            raise unittest.SkipTest("missing: " + " ".join(jexrun.missing_tools()))
        cls.workdir = tempfile.TemporaryDirectory(prefix="canlink-pair-")
        cls.group, cls.port = jexrun.unique_link(6)
        can = "udp:%s:%d" % (cls.group, cls.port)
        cls.expiry = now_ms() + cls.HOLD_SECONDS * 1000
        records = record_file(now_ms() - 5000, {1: (2, cls.HOLD_SECONDS, cls.expiry)}, 8)
        cls.primary = JexRun(can, ui_id=33, files={
            "/root/trayBarInfo.txt": records,
            "/root/updates/menu/good.jex": good_menu_file(cls.workdir.name)})
        cls.mirror = JexRun(can, ui_id=34)
        cls.peer = None
        try:
            cls.primary.start()
            cls.mirror.start()
            cls.peer = canpeer.Peer(cls.group, cls.port)
        except Exception:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        if cls.peer:
            cls.peer.close()
        cls.mirror.stop()
        cls.primary.stop()
        cls.workdir.cleanup()

    def wait_tray(self, run, bin_number, name, value, timeout=5):
        ok = wait_until(lambda: run.tray(bin_number, name) == value, timeout, 0.1)
        self.assertTrue(ok, "%s of bin %d on UI %d: %r, not %r" % (
            name, bin_number, run.ui_id, run.tray(bin_number, name), value))

    def touch(self, bin_number, action):
        """A touch of the mirror's tray, as the mirror sends it (sender 2, code 31)."""
        self.peer.send(canpeer.frame_id(2, 0), bytes([31, action, bin_number]))

    def test_1_find_each_other(self):
        primary, mirror = self.primary, self.mirror
        self.assertTrue(wait_until(lambda: primary.prop("slaveUIfound", "syncMgr") is True, 20),
                        primary.log()[-3000:])
        # The mirror answered the roll call and now hears the primary (sender 1).
        self.assertTrue(wait_until(lambda: mirror.prop("receivedFrameSenderId") == 1, 5))
        self.assertTrue(wait_until(lambda: mirror.prop("slaveReadyForMaster", "syncMgr") is True,
                                   5))
        self.assertNotIn("NOT FOUND", primary.log())

    def test_2_import_reaches_mirror_then_reloads(self):
        primary, mirror = self.primary, self.mirror
        self.assertTrue(wait_until(lambda: b"Nuggets" in (primary.read(MENU_FILES[0]) or b""),
                                   15), primary.log()[-3000:])
        self.assertTrue(wait_until(lambda: settled_menu(primary) == settled_menu(mirror), 10),
                        [(f, primary.read(f), mirror.read(f)) for f in MENU_FILES])
        self.assertEqual(primary.read(MENU_FILES[0]), mirror.read(MENU_FILES[0]))
        self.assertEqual(os.stat(mirror.path("/root/config.txt")).st_mode & 0o777, 0o600)
        # Code 11 after the files: the mirror reads them again (the menu's language).
        self.assertTrue(wait_until(lambda: mirror.prop("languageId", "configManager") == "fra",
                                   5))

    def test_3_restored_hold_shows_live_on_mirror(self):
        primary, mirror = self.primary, self.mirror
        for run in (primary, mirror):
            self.wait_tray(run, 1, "trayState", STANDARD, 15)
            self.wait_tray(run, 1, "productId", 7)
        self.assertEqual(mirror.tray(1, "productName"), "Nuggets")
        for run in (primary, mirror):
            count = read_count(run, 1)
            self.assertTrue(count.fits(self.expiry), (run.ui_id, count, count.lefts(self.expiry)))
        shown = mirror.tray(1, "remainingTime")
        # Counting down on the mirror as on the primary.
        self.assertTrue(wait_until(lambda: mirror.tray(1, "remainingTime") <= shown - 2, 5))
        on_mirror, on_primary = read_count(mirror, 1), read_count(primary, 1)
        self.assertTrue(on_mirror.agrees(on_primary, 1), (on_mirror, on_primary))

    def test_4_mirror_touches_start_and_cancel_a_hold(self):
        primary, mirror = self.primary, self.mirror
        self.assertIn(primary.tray(3, "trayState"), (PREHEATING, READY))
        if primary.tray(3, "trayState") == PREHEATING:
            self.touch(3, ACTION_CLICK)  # ends the preheat
            self.wait_tray(primary, 3, "trayState", READY)
        self.touch(3, ACTION_CLICK)
        for run in (primary, mirror):
            self.wait_tray(run, 3, "trayState", STANDARD)
        # The product's full 1200 s, less what a busy machine took to answer.
        self.assertTrue(1180 <= primary.tray(3, "remainingTime") <= 1200)
        self.touch(3, ACTION_CANCEL_HOLDING)
        for run in (primary, mirror):
            self.wait_tray(run, 3, "trayState", READY)
            self.wait_tray(run, 3, "remainingTime", 1200)
        # Bin 1 went on holding throughout.
        self.assertEqual(primary.tray(1, "trayState"), STANDARD)

    def test_5_bad_files_leave_the_mirrors_files(self):
        mirror = self.mirror
        before = settled_menu(mirror)
        payload = lambda path, text: path.encode().ljust(64, b"\0") + text
        cases = [
            ("bad CRC", 11, "/root/productsList.txt", ["--bad-crc"], "_invalid"),
            ("foreign path", 11, "/root/evil.txt", [], "path"),
            ("path of another kind", 12, "/root/productsList.txt", [], "instead of"),
            ("kind that carries no file", 15, "/root/productsList.txt", [], "no file travels"),
        ]
        for name, kind, path, options, logged in cases:
            with self.subTest(name):
                data = os.path.join(self.workdir.name, "file.bin")
                with open(data, "wb") as f:
                    f.write(payload(path, b"p,1,Evil,1,1,1,1,None,Normal,1,0\n"))
                result = peer_cli(self.group, self.port, "file", "--sender", 1, "--kind", kind,
                                  "--ack-timeout", "5", *options, "@" + data)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertTrue(wait_until(lambda: logged in mirror.log(), 5),
                                mirror.log()[-2000:])
        self.assertEqual(settled_menu(mirror), before)
        self.assertIsNone(mirror.read("/root/evil.txt"))
        self.assertIn(b"Evil", mirror.read("/root/productsList.txt_invalid"))

    def test_6_restart_resynchronises_without_touching_the_hold(self):
        primary, mirror = self.primary, self.mirror
        self.mirror.halt()
        # The primary hears nothing now; 30 s of it would count as a lost link.
        self.assertTrue(wait_until(lambda: primary.prop("secsSinceLastRcvPkt") >= 3, 10))
        self.assertIs(primary.prop("canLinkBroken", "syncMgr"), False)
        syncs = syncs_of(primary)

        mirror.launch()
        self.assertTrue(wait_until(
            lambda: syncs_of(primary) > syncs, 20),
            primary.log()[-3000:])
        self.assertTrue(wait_until(lambda: mirror.prop("slaveReadyForMaster", "syncMgr") is True,
                                   10))
        self.wait_tray(mirror, 1, "trayState", STANDARD, 10)
        # The hold runs on from where it was: neither restarted nor rewound.
        self.assertEqual(primary.tray(1, "trayState"), STANDARD)
        for run in (primary, mirror):
            fits, seen = count_comes_to_fit(run, 1, self.expiry)
            self.assertTrue(fits, seen)
        activity, _, expiry = read_record(primary.read("/root/trayBarInfo.txt"), 1)
        self.assertIn(activity, (2, 3))
        self.assertLessEqual(abs(expiry - self.expiry), 1500)


class ResyncWindow(unittest.TestCase):
    """A primary (UI id 33) whose mirror, played by the peer tool, asks for a
    resynchronisation and then stays silent: the primary looks for it for 30 s with its
    records' saves suspended. Touches meanwhile end one hold and start another; the
    restore at the end of the synchronisation keeps both as they are."""

    HOLD_SECONDS = 600

    def test_holds_changed_while_the_peer_is_away_stay_changed(self):
        if jexrun.missing_tools():
            self.skipTest("missing: " + " ".join(jexrun.missing_tools()))
        group, port = jexrun.unique_link(8)
        expiry = now_ms() + self.HOLD_SECONDS * 1000
        records = record_file(now_ms() - 5000, {1: (2, self.HOLD_SECONDS, expiry)}, 8)
        day_part = b"1,2,1,2,1,2,1,2"
        primary = JexRun("udp:%s:%d" % (group, port), ui_id=33, files={
            "/root/trayBarInfo.txt": records,
            "/root/productsList.txt": b"p,0,,0,0,185,175,None,Normal,1,0\n"
                                      b"p,1,Fries,900,60,150,140,Solid,Normal,1,0\n"
                                      b"p,2,Nuggets,1200,60,160,150,Vented,False,1,30\n",
            "/root/morningDayPart.txt": day_part,
            "/root/eveningDayPart.txt": day_part})
        self.addCleanup(primary.stop)
        peer = canpeer.Peer(group, port)
        self.addCleanup(peer.close)
        primary.start()
        mirror = canpeer.frame_id(2, 0)

        def answered():
            peer.send(mirror, bytes([19, 34]))  # the mirror answers the roll call
            return primary.prop("slaveUIfound", "syncMgr") is True
        self.assertTrue(wait_until(answered, 20, 0.5), primary.log()[-3000:])
        self.assertTrue(wait_until(lambda: primary.tray(1, "trayState") == STANDARD, 15))
        self.assertTrue(wait_until(
            lambda: primary.prop("holdRestoreReady", "cabinetManager") is True, 10))

        peer.send(mirror, bytes([41]))
        self.assertTrue(wait_until(
            lambda: primary.prop("holdRestoreReady", "cabinetManager") is False, 10))
        peer.send(mirror, bytes([31, ACTION_CANCEL_HOLDING, 1]))
        self.assertTrue(wait_until(lambda: primary.tray(1, "trayState") == READY, 5))
        for _ in range(2):  # the first touch ends the preheat if it still runs
            if primary.tray(3, "trayState") == STANDARD:
                break
            state = primary.tray(3, "trayState")
            peer.send(mirror, bytes([31, ACTION_CLICK, 3]))
            wait_until(lambda: primary.tray(3, "trayState") != state, 5)
        self.assertEqual(primary.tray(3, "trayState"), STANDARD)
        self.assertIs(primary.prop("holdRestoreReady", "cabinetManager"), False)

        # The peer never answers: the synchronisation gives up after 30 s and restores.
        self.assertTrue(wait_until(
            lambda: primary.prop("holdRestoreReady", "cabinetManager") is True, 60),
            primary.log()[-3000:])
        self.assertEqual(primary.tray(1, "trayState"), READY)
        self.assertEqual(primary.tray(3, "trayState"), STANDARD)
        data = primary.read("/root/trayBarInfo.txt")
        self.assertNotIn(read_record(data, 1)[0], (2, 3, 4, 5))
        self.assertIn(read_record(data, 3)[0], (2, 3, 4, 5))


class Secondary(unittest.TestCase):
    """A primary (UI id 1) and its secondary (2), each showing half of a 20-bin cabinet:
    a restored hold of a secondary bin travels as kind 6, the secondary's tray restores
    it, and its record comes back as kind 5 into the primary's record file."""

    def test_restored_record_goes_to_the_secondary_and_comes_back(self):
        if jexrun.missing_tools():
            self.skipTest("missing: " + " ".join(jexrun.missing_tools()))
        group, port = jexrun.unique_link(7)
        can = "udp:%s:%d" % (group, port)
        expiry = now_ms() + 450 * 1000
        records = record_file(now_ms() - 5000, {15: (2, 450, expiry)}, 20)
        primary = JexRun(can, ui_id=1, files={"/root/trayBarInfo.txt": records})
        secondary = JexRun(can, ui_id=2)
        self.addCleanup(primary.stop)
        self.addCleanup(secondary.stop)
        listen = Listener(group, port, primary.dir.name)
        self.addCleanup(listen.stop)
        primary.start()
        secondary.start()

        self.assertTrue(wait_until(lambda: primary.prop("slaveUIfound", "syncMgr") is True, 20))
        self.assertTrue(wait_until(lambda: secondary.tray(15, "trayState") == STANDARD, 15),
                        secondary.log()[-3000:])
        # The record carries whole seconds left and the secondary counts them from their
        # arrival: the time the link and a busy start took comes on top (seconds under load).
        left = (expiry - now_ms()) // 1000
        count = read_count(secondary, 15)
        self.assertTrue(count.fits(expiry, 5), (count, count.lefts(expiry)))
        # Bin 15 is not the primary's to show.
        self.assertEqual(primary.tray(15, "trayState"), "")

        sent = [m for m in listen.messages(kind=6, sender=1) if m["crc_ok"]]
        self.assertEqual(len(sent), 1, sent)
        record = bytes.fromhex(sent[0]["payload"])
        self.assertEqual((record[0], record[1]), (15, 2))
        # On the link the record is the packed structure, little-endian.
        self.assertLessEqual(abs(struct.unpack_from("<q", record, 13)[0] - expiry), 1500)

        def returned():
            data = primary.read("/root/trayBarInfo.txt") or b""
            return len(data) >= 8 + 21 * 20 and read_record(data, 15)[0] == 3
        self.assertTrue(wait_until(returned, 10), primary.log()[-3000:])
        _, remaining, saved_expiry = read_record(primary.read("/root/trayBarInfo.txt"), 15)
        self.assertLessEqual(abs(saved_expiry - expiry), 1500)
        self.assertLessEqual(abs(remaining - left), 5)
        self.assertTrue(any(m["crc_ok"] and bytes.fromhex(m["payload"])[:2] == b"\x0f\x03"
                            for m in listen.messages(kind=5, sender=2)))


class SecondaryAway(unittest.TestCase):
    """A primary (UI id 1) and its secondary (2) holding on bins of both: the secondary
    killed and restarted, briefly and then for longer than the link watch, gets every
    hold back with its original end, and the primary's record file keeps them."""

    HOLD_SECONDS = 1500
    BINS = (2, 12, 13)

    def test_holds_come_back_after_short_and_long_absences(self):
        if jexrun.missing_tools():
            self.skipTest("missing: " + " ".join(jexrun.missing_tools()))
        expiry = now_ms() + self.HOLD_SECONDS * 1000
        primary, secondary = start_pair(self, 10, self.BINS, self.HOLD_SECONDS, expiry)

        def shown_on(run, bin_number):
            return run.tray(bin_number, "trayState") == STANDARD

        def holds_back():
            self.assertTrue(wait_until(lambda: shown_on(primary, 2) and shown_on(secondary, 12)
                                       and shown_on(secondary, 13), 30), secondary.log()[-3000:])
            for run, bin_number in ((primary, 2), (secondary, 12), (secondary, 13)):
                # A busy machine answers slowly: what is read lies between the two. The
                # link carries whole seconds, so the secondary takes its holds over with
                # the link's delay on top (seconds on a busy machine). The state may show
                # before the time of the hold has come over: wait for the time itself.
                fits, seen = count_comes_to_fit(run, bin_number, expiry,
                                                2 if run is primary else 5)
                self.assertTrue(fits, seen)

        def file_keeps_them():
            data = primary.read("/root/trayBarInfo.txt")
            for bin_number in self.BINS:
                activity, _, saved_expiry = read_record(data, bin_number)
                self.assertIn(activity, (2, 3, 4), "bin %d" % bin_number)
                self.assertLessEqual(abs(saved_expiry - expiry), 1500, "bin %d" % bin_number)

        self.assertTrue(wait_until(lambda: primary.prop("slaveUIfound", "syncMgr") is True, 20))
        holds_back()
        for away_until_link_broken in (False, True):
            with self.subTest(link_broken=away_until_link_broken):
                syncs = syncs_of(primary)
                secondary.halt()
                if away_until_link_broken:
                    self.assertTrue(wait_until(
                        lambda: primary.prop("canLinkBroken", "syncMgr") is True, 45))
                else:
                    self.assertTrue(wait_until(
                        lambda: primary.prop("secsSinceLastRcvPkt") >= 3, 10))
                secondary.launch()
                self.assertTrue(wait_until(
                    lambda: syncs_of(primary) > syncs, 30),
                    primary.log()[-3000:])
                holds_back()
                file_keeps_them()


class MissedImport(unittest.TestCase):
    """A peer display that was off while the primary imported a menu (the import's files
    went out to nobody) gets the primary's menu and settings files when it comes back and
    the two resynchronise: a mirror (34 with 33) and a secondary (2 with 1)."""

    def test_mirror(self):
        self.check_peer_catches_up(33, 34, 11)

    def test_secondary(self):
        self.check_peer_catches_up(1, 2, 12)

    def check_peer_catches_up(self, primary_id, peer_id, salt):
        if jexrun.missing_tools():
            self.skipTest("missing: " + " ".join(jexrun.missing_tools()))
        workdir = tempfile.TemporaryDirectory(prefix="canlink-missed-")
        self.addCleanup(workdir.cleanup)
        group, port = jexrun.unique_link(salt)
        can = "udp:%s:%d" % (group, port)
        peer = JexRun(can, ui_id=peer_id)
        self.addCleanup(peer.stop)
        primary = JexRun(can, ui_id=primary_id, files={
            "/root/updates/menu/good.jex": good_menu_file(workdir.name)})
        self.addCleanup(primary.stop)
        listen = Listener(group, port, workdir.name)
        self.addCleanup(listen.stop)
        tool = canpeer.Peer(group, port)
        self.addCleanup(tool.close)

        # The peer has run once with its own menu, and is off when the import comes.
        peer.start()
        self.assertTrue(wait_until(lambda: peer.prop("slaveReadyForMaster", "syncMgr") is True,
                                   15), peer.log()[-3000:])
        peer.halt()

        # The peer tool answers the roll call in its place, so the primary imports at once.
        primary.start()
        def answered():
            tool.send(canpeer.frame_id(2, 0), bytes([19, peer_id]))
            return primary.prop("slaveUIfound", "syncMgr") is True
        self.assertTrue(wait_until(answered, 20, 0.5), primary.log()[-3000:])
        # The import's reload request (code 11) from the primary: its files are gone too.
        self.assertTrue(wait_until(lambda: any(
            f["id"] == 0x001 and f["data"].startswith("0b") for f in listen.frames()), 15),
            primary.log()[-3000:])
        self.assertIn(b"Nuggets", primary.read(MENU_FILES[0]))
        self.assertNotIn(b"Nuggets", peer.read(MENU_FILES[0]) or b"")
        # The primary's start-up is over before the peer comes back.
        self.assertTrue(wait_until(
            lambda: primary.prop("holdRestoreReady", "cabinetManager") is True, 10))

        syncs = syncs_of(primary)
        peer.launch()
        self.assertTrue(wait_until(
            lambda: syncs_of(primary) > syncs, 20),
            primary.log()[-3000:])
        self.assertTrue(wait_until(lambda: settled_menu(primary) == settled_menu(peer), 15),
                        [(f, primary.read(f), peer.read(f)) for f in MENU_FILES])
        for path in MENU_FILES:
            if path != "/root/config.txt":
                self.assertEqual(peer.read(path), primary.read(path), path)
        # Taken up, not only stored: the menu's language shows on the peer.
        self.assertTrue(wait_until(lambda: peer.prop("languageId", "configManager") == "fra",
                                   5))


class PrimaryRestarts(unittest.TestCase):
    """A primary (UI id 1) restarted five times while its secondary (2) runs on: the
    holds of both come back every time, and their ends, kept to the millisecond in the
    primary's record file, do not move."""

    HOLD_SECONDS = 1500

    def test_five_restarts_keep_every_end(self):
        if jexrun.missing_tools():
            self.skipTest("missing: " + " ".join(jexrun.missing_tools()))
        # Ends part-way through a second, as the ends of real holds lie.
        expiry = now_ms() + self.HOLD_SECONDS * 1000 + 437
        primary, secondary = start_pair(self, 13, (2, 12), self.HOLD_SECONDS, expiry)

        def saved_ends():
            data = primary.read("/root/trayBarInfo.txt") or b""
            if len(data) < 8 + 21 * 20:
                return None
            ends = [read_record(data, b) for b in (2, 12)]
            return [e[2] for e in ends] if all(e[0] in (2, 3, 4) for e in ends) else None

        def saved_at():
            return os.stat(primary.path("/root/trayBarInfo.txt")).st_mtime_ns

        for restart in range(6):
            with self.subTest(restart=restart):
                before = saved_at()
                if restart:
                    primary.halt()
                    primary.launch()
                self.assertTrue(wait_until(
                    lambda: primary.prop("slaveUIfound", "syncMgr") is True
                    and primary.tray(2, "trayState") == STANDARD
                    and secondary.tray(12, "trayState") == STANDARD, 30),
                    primary.log()[-3000:])
                # Saved by this start, once its trays have reported.
                self.assertTrue(wait_until(
                    lambda: saved_at() > before and saved_ends() is not None, 10))
                ends = saved_ends()
                self.assertTrue(all(abs(end - expiry) <= 100 for end in ends),
                                (ends, expiry))


def holding(state):
    return state in (STANDARD, WARNING, DISCARD)


def udp_receive_buffer_errors():
    """Datagrams this network namespace dropped because a socket's buffer was full."""
    with open("/proc/net/snmp") as f:
        names, values = [line.split() for line in f if line.startswith("Udp:")]
    return int(values[names.index("RcvbufErrors")])


class LinkCut(unittest.TestCase):
    """A primary (UI id 1) and its secondary (2) joined by a relay the test pulls: the
    link is cut, not the programs. The loss ends the secondary's holds there (its zones
    are disabled); when the link returns the primary takes what the secondary holds, and
    neither a restart of the secondary nor one of the primary brings an ended hold back."""

    HOLD_SECONDS = 1500

    def test_holds_ended_during_a_cut_stay_ended(self):
        if jexrun.missing_tools():
            self.skipTest("missing: " + " ".join(jexrun.missing_tools()))
        link_a, link_b = jexrun.unique_link(20), jexrun.unique_link(21)
        relay = jexrun.LinkRelay(link_a, link_b)
        self.addCleanup(relay.close)
        expiry = now_ms() + self.HOLD_SECONDS * 1000
        records = record_file(now_ms() - 5000,
                              {b: (2, self.HOLD_SECONDS, expiry) for b in (2, 12, 13)}, 20)
        primary = JexRun("udp:%s:%d" % link_a, ui_id=1,
                         files={"/root/trayBarInfo.txt": records})
        secondary = JexRun("udp:%s:%d" % link_b, ui_id=2)
        self.addCleanup(primary.stop)
        self.addCleanup(secondary.stop)
        primary.start()
        secondary.start()

        def synced():
            return primary.prop("slaveUIfound", "syncMgr") is True \
                and primary.prop("holdRestoreReady", "cabinetManager") is True

        def saved_activities():
            data = primary.read("/root/trayBarInfo.txt") or b""
            if len(data) < 8 + 21 * 20:
                return None
            return {b: read_record(data, b)[0] for b in (2, 12, 13)}

        def holds_as_the_secondary_shows_them():
            saved = saved_activities()
            return saved is not None and saved[2] in (2, 3, 4) \
                and all(saved[b] not in (2, 3, 4, 5) for b in (12, 13)) \
                and all(not holding(secondary.tray(b, "trayState")) for b in (12, 13)) \
                and holding(primary.tray(2, "trayState"))

        self.assertTrue(wait_until(lambda: synced() and all(
            secondary.tray(b, "trayState") == STANDARD for b in (12, 13)), 30),
            secondary.log()[-3000:])

        relay.cut()
        self.assertTrue(wait_until(
            lambda: primary.prop("canLinkBroken", "syncMgr") is True, 45))
        # The secondary's zones stop for the lost link, and their holds with them.
        self.assertTrue(wait_until(lambda: all(
            not holding(secondary.tray(b, "trayState")) for b in (12, 13)), 45),
            secondary.log()[-3000:])
        relay.mend()
        self.assertTrue(wait_until(
            lambda: primary.prop("canLinkBroken", "syncMgr") is False, 20))
        self.assertTrue(wait_until(holds_as_the_secondary_shows_them, 30),
                        (saved_activities(), primary.link_log(), secondary.link_log()))

        for restarted in (secondary, primary):
            with self.subTest(restarted=restarted.ui_id):
                syncs = syncs_of(primary) if restarted is secondary else 0
                restarted.halt()
                restarted.launch()
                self.assertTrue(wait_until(
                    lambda: in_step_again(primary, secondary, syncs), 30),
                    primary.log()[-3000:])
                # The restore is over once the primary saves again after it.
                self.assertTrue(wait_until(synced, 30))
                self.assertTrue(wait_until(holds_as_the_secondary_shows_them, 20),
                                (saved_activities(), primary.link_log(), secondary.link_log()))
                # And it stays so: nothing comes back late.
                for _ in range(20):
                    self.assertTrue(holds_as_the_secondary_shows_them(), saved_activities())
                    time.sleep(0.1)


class MirrorRestarts(unittest.TestCase):
    """A primary (UI id 33) holding on every bin and its mirror (34): the mirror killed and
    started again, at once, during the transfer of an imported menu and (last) after
    longer away than the link watch allows, shows every bin in the primary's state after
    each start: twenty starts in all. JEX_MIRROR_ROUNDS sets how many quick rounds go
    before the long one."""

    HOLD_SECONDS = 1500
    BINS = range(8)
    ROUNDS = int(os.environ.get("JEX_MIRROR_ROUNDS", "19"))

    def states(self, run):
        return [run.tray(b, "trayState") for b in self.BINS]

    def test_every_start_shows_the_primarys_states(self):
        if jexrun.missing_tools():
            self.skipTest("missing: " + " ".join(jexrun.missing_tools()))
        workdir = tempfile.TemporaryDirectory(prefix="canlink-mirror-")
        self.addCleanup(workdir.cleanup)
        expiry = now_ms() + self.HOLD_SECONDS * 1000
        primary, mirror = start_pair(self, 22, self.BINS, self.HOLD_SECONDS, expiry,
                                     ui_ids=(33, 34), bins=8)
        menu = good_menu_file(workdir.name)
        dropped_before = udp_receive_buffer_errors()
        self.assertTrue(wait_until(lambda: all(
            s == STANDARD for s in self.states(primary)), 30), primary.log()[-3000:])
        for round_number in range(self.ROUNDS + 1):
            during_transfer = round_number % 2 == 1
            away = round_number == self.ROUNDS
            with self.subTest(round=round_number, during_transfer=during_transfer, away=away):
                syncs = syncs_of(primary)
                if away:
                    mirror.halt()
                    self.assertTrue(wait_until(
                        lambda: primary.prop("canLinkBroken", "syncMgr") is True, 45))
                if during_transfer:
                    # A menu left for import goes out to the mirror at the next sync; the
                    # mirror is killed while its files are on the way.
                    os.makedirs(primary.path("/root/updates/menu"), exist_ok=True)
                    with open(primary.path("/root/updates/menu/good.jex"), "wb") as f:
                        f.write(menu)
                mirror.halt()
                mirror.launch()
                if during_transfer:
                    self.assertTrue(wait_until(
                        lambda: "Writing" in mirror.log(), 20), mirror.log()[-3000:])
                    mirror.halt()
                    mirror.launch()
                self.assertTrue(wait_until(
                    lambda: in_step_again(primary, mirror, syncs), 30),
                    primary.log()[-3000:])
                self.assertTrue(wait_until(
                    lambda: self.states(mirror) == self.states(primary), 20),
                    (self.states(mirror), self.states(primary), mirror.log()[-3000:]))
                self.assertTrue(all(holding(s) for s in self.states(primary)))
                # No frame of the link was thrown away for want of room while a program
                # was busy (the test runs in a network namespace of its own).
                self.assertEqual(udp_receive_buffer_errors(), dropped_before)


# The language byte of a settings block is the language's place in the translator's table.
LANGUAGE_IDS = ("eng_USA", "spa", "fra")
# A product group of two members that hold as long as the holds of the tests.
SIDES_GROUP = 1073741825
GROUP_PRODUCTS = (b"p,0,,0,0,185,175,None,Normal,1,0\n"
                  b"p,1,Fries,3600,120,185,175,Vented,Normal,1,0\n"
                  b"p,2,Nuggets,3600,300,185,175,Vented,Normal,1,0\n"
                  b"g,1073741825,Sides,185,1,Solid,0,1,2\n")


def group_menu(groups, bins):
    """Menu files whose day parts put each group of `groups` (bin -> (group id, ...)) on
    its bin, and the empty product on every other."""
    day_part = ",".join(str(groups[b][0]) if b in groups else "0" for b in range(bins))
    return {"/root/productsList.txt": GROUP_PRODUCTS,
            "/root/morningDayPart.txt": day_part.encode() + b"\n",
            "/root/eveningDayPart.txt": day_part.encode() + b"\n"}


class Converging:
    """Two real programs joined by a relay that loses frames in every way a link does: a
    blink, frames dropped at random, multi-frame messages cut in the middle, a cut during
    which one of them restarts. The owner of the bins (the secondary for its own, the
    primary for the mirror's) changes holds as its crew would, through the same object
    actions its screen's touches make, played to it alone; after each episode every bin
    must agree on both sides and in the primary's record file, every bin must hold as its
    owner's crew left it (no hold lost, none come back), and a restart of the peer with the
    link whole changes neither. Starts of the peer that go wrong on the way (a long bad
    spell, settings arriving first, a pan taken out before the hand-back, a clock set
    apart) must still hand every hold back to the end it had."""

    UI_IDS = None          # (primary, peer)
    OWNER_SIDE = None      # 0: the primary owns the bins compared, 1: the peer does
    BINS = None
    HELD = None
    # Held bins whose hold is of a product group: bin -> (group id, member held).
    GROUPS = {}
    HOLD_SECONDS = 1500
    # Every bin agrees this long after the link is whole again or, where a program was
    # (re)started, after the pair is seen synchronised: each episode returns at that moment,
    # and the time is measured from there.
    AGREE_WITHIN = 10
    SALT = 0
    # The peer's wall clock set apart from the primary's ("-5": 5 s behind), at every launch.
    PEER_CLOCK = None
    # The episode that returned restarted the peer while the link lost frames or was cut.
    after_loss = False

    def start(self):
        if jexrun.missing_tools():
            self.skipTest("missing: " + " ".join(jexrun.missing_tools()))
        peer_env = None
        if self.PEER_CLOCK is not None:
            peer_env = jexrun.clock_apart(self.PEER_CLOCK)
            if peer_env is None:
                self.skipTest("missing: libfaketime")
        link_a, link_b = jexrun.unique_link(self.SALT), jexrun.unique_link(self.SALT + 1)
        self.relay = jexrun.LinkRelay(link_a, link_b, seed=self.SALT)
        self.addCleanup(self.relay.close)
        expiry = now_ms() + self.HOLD_SECONDS * 1000
        held = {b: (2, self.HOLD_SECONDS, expiry) for b in self.HELD}
        for b, (group, member) in self.GROUPS.items():
            held[b] += (1, group, member)
        bins = max(self.BINS) + 1
        records = record_file(now_ms() - 5000, held, bins)
        menu = group_menu(self.GROUPS, bins) if self.GROUPS else {}
        self.primary = JexRun("udp:%s:%d" % link_a, ui_id=self.UI_IDS[0],
                              files=dict(menu, **{"/root/trayBarInfo.txt": records}))
        self.peer = JexRun("udp:%s:%d" % link_b, ui_id=self.UI_IDS[1], files=menu,
                           program_env=peer_env)
        self.expected_ends = {}
        self.addCleanup(self.primary.stop)
        self.addCleanup(self.peer.stop)
        self.primary.start()
        self.peer.start()
        self.owner = (self.primary, self.peer)[self.OWNER_SIDE]
        self.assertTrue(wait_until(lambda: self.synced() and all(
            holding(self.owner.tray(b, "trayState")) for b in self.HELD), 40),
            self.peer.log()[-3000:])
        self.crew_done()
        # The episodes still run when the start disagrees: each says what it finds.
        with self.subTest(episode="start"):
            self.assert_agree("start")

    def synced(self):
        return self.primary.prop("slaveUIfound", "syncMgr") is True \
            and self.primary.prop("holdRestoreReady", "cabinetManager") is True \
            and self.peer.prop("slaveReadyForMaster", "syncMgr") is True

    # ---- the crew at the owner's screen ----

    def touch(self, bin_number, action):
        sender = 2 if self.OWNER_SIDE == 0 else 1
        self.relay.inject(self.OWNER_SIDE, canpeer.frame_id(sender, 0),
                          bytes([31, action, bin_number]))

    def toggle(self, bin_number):
        """Ends the bin's hold, or starts one on a ready bin, tapping again (three times at
        most) while the screen shows no change. A start on a secondary goes by way of the
        primary: over a bad link it may not happen at all, which is the crew's to see."""
        state = self.owner.tray(bin_number, "trayState")
        if holding(state):
            action, want = ACTION_CANCEL_HOLDING, lambda s: s is not None and not holding(s)
        elif state == READY:
            action, want = ACTION_CLICK, holding
        else:
            return
        for _ in range(3):
            self.touch(bin_number, action)
            deadline = time.monotonic() + 3
            while time.monotonic() < deadline:
                if want(self.owner.tray(bin_number, "trayState")):
                    return
                time.sleep(0.1)

    # ---- what both sides show ----

    def view(self, run, bin_number):
        """(holding, product, count) of a bin on a screen, the count a Count and None where
        the bin holds nothing. On a mirror's rows the product comes with the group the bin
        holds and, for a group, the member loaded."""
        state = run.tray(bin_number, "trayState")
        product = run.tray(bin_number, "productId")
        if self.OWNER_SIDE == 0:
            group = run.tray(bin_number, "groupID")
            member = run.tray(bin_number, "groupIndex") if group and group > 0 else None
            product = (product, group, member)
        return holding(state), product, \
            read_count(run, bin_number) if holding(state) else None

    def disagreements(self):
        """Every bin where the two sides, or the record file, part; empty when none. Each
        count is compared at the instant it was read: the reads on the bus take seconds on
        a busy machine."""
        found = []
        data = self.primary.read("/root/trayBarInfo.txt") or b""
        for b in self.BINS:
            own = self.view(self.owner, b)
            if self.OWNER_SIDE == 0:
                other = self.view(self.peer, b)
                if other[:2] != own[:2] or (own[0] and not own[2].agrees(other[2])):
                    found.append(("screen", b, own, other))
            if len(data) >= 8 + 21 * (b + 1):
                activity, _, expiry = read_record(data, b)
                saved = activity in (2, 3, 4, 5)
                if saved != own[0] or (saved and not own[2].fits(expiry)):
                    left = own[2].lefts(expiry) if own[0] and saved else None
                    found.append(("record file", b, own, (activity, left)))
        return found

    def holds(self):
        return [self.view(self.owner, b)[0] for b in self.BINS]

    def crew_done(self):
        """What the owner holds once its crew is done: what every bin must hold after. The
        crew's changes give holds new ends: an episode that keeps ends names them after."""
        self.expected = self.holds()
        self.expected_ends = {}

    def saved_ends(self):
        """The end of every held bin's hold, as the primary's record file keeps it."""
        data = self.primary.read("/root/trayBarInfo.txt") or b""
        ends = {}
        for b in self.HELD:
            activity, _, expiry = read_record(data, b)
            if activity in (2, 3, 4, 5):
                ends[b] = expiry
        return ends

    def ends_moved(self):
        """Every hold of `expected_ends` whose end moved more than 2 s from the end it had,
        in the primary's record file or in the count on the owner's screen; empty when
        none."""
        found = []
        data = self.primary.read("/root/trayBarInfo.txt") or b""
        for b, end in sorted(self.expected_ends.items()):
            if len(data) < 8 + 21 * (b + 1):
                found.append(("record file", b, "missing"))
                continue
            activity, _, expiry = read_record(data, b)
            moved = min(abs(expiry - end), abs(expiry - end - wall_step_ms()))
            if activity not in (2, 3, 4, 5) or moved > 2000:
                found.append(("record file", b, activity, (expiry - end) / 1000))
            fits, seen = count_fits(self.owner, b, end, 2)
            if not fits:
                found.append(("screen", seen))
        return found

    def assert_agree(self, episode):
        """Every bin agrees within AGREE_WITHIN of the call: every episode returns when the
        link is whole again or, after a (re)start, when the pair is seen synchronised. A
        peer that restarted while the link lost frames or was cut asks again for what it
        lacks once the link is seen to deliver: roll calls without a gap for CLEAN_LINK."""
        within = self.AGREE_WITHIN + (CLEAN_LINK if self.after_loss else 0)
        self.after_loss = False
        since = time.monotonic()
        apart = []

        def agreed():
            began = time.monotonic()
            found = self.disagreements()
            if found:
                apart.append((began - since, found))
            return not found
        self.assertTrue(wait_until(agreed, within, 0.5),
                        (episode, self.disagreements(), self.primary.link_log(),
                         self.peer.link_log()))
        # Reads on the bus take a while on a busy machine: what counts is when the last
        # read that found the two apart began.
        if apart:
            self.assertLessEqual(apart[-1][0], within, (episode, apart[-1]))
        # And it stays so: nothing comes back late.
        for _ in range(3):
            time.sleep(0.5)
            self.assertEqual(self.disagreements(), [], episode)
        self.assertEqual(self.holds(), self.expected,
                         (episode, self.owner.log()[-3000:], self.primary.link_log()))
        self.assertEqual(self.ends_moved(), [],
                         (episode, self.primary.link_log(), self.peer.link_log()))

    def wait_in_step(self, syncs):
        """Until the primary has answered its peer again since it had given `syncs` answers
        and the pair is in step (the moment from which a (re)start is measured)."""
        self.assertTrue(wait_until(lambda: in_step_again(self.primary, self.peer, syncs)
                                   and self.synced(), 30),
                        (self.primary.link_log(), self.peer.link_log()))

    def primary_settings_block(self):
        """The settings block (code 14) as the primary's settings pages send it, with what
        the primary holds now: taking it changes nothing."""
        def setting(name):
            value = self.primary.prop(name, "configManager")
            self.assertIsNotNone(value, name)
            return value
        flags = 0
        for bit, name in enumerate(("useFirstEnabled", "splitViewEnabled", "groupDotsEnabled",
                                    "individualDPEnabled", "demoModeFlag")):
            flags |= int(setting(name) is True) << bit
        return bytes([14, flags, setting("labelFontSize") & 0xFF,
                      LANGUAGE_IDS.index(setting("languageId")), setting("soundLevel")])

    # ---- the episodes ----

    def blink(self, changed):
        self.relay.cut()
        started = time.monotonic()
        for b in changed:
            self.toggle(b)
        self.crew_done()
        time.sleep(max(0.0, 1.8 - (time.monotonic() - started)))
        self.relay.mend()

    def frame_loss(self, changed):
        self.relay.drop(0.3)
        for round_number in range(4):
            for b in changed:
                self.toggle(b)
            time.sleep(2)
        self.crew_done()
        self.relay.drop(0)

    def messages_cut(self, changed):
        self.relay.cut_messages(True)
        for b in changed:
            self.toggle(b)
        self.crew_done()
        time.sleep(4)
        self.relay.cut_messages(False)

    def hold_restarted(self, changed):
        """A hold stopped and started again seconds later while every multi-frame message
        is cut (a start on a secondary still goes by way of the primary, in single
        frames): the stop and the new hold's record are lost, and the new hold's end,
        restated, must replace the old one's in the primary's record, however close the
        two lie."""
        for b in changed:
            if holding(self.owner.tray(b, "trayState")):
                self.toggle(b)
            if self.owner.tray(b, "trayState") == PREHEATING:
                # Out of preheating at a touch, as a crew that loads before the zone is hot.
                self.touch(b, ACTION_CLICK)
                self.assertTrue(wait_until(lambda: self.owner.tray(b, "trayState") == READY, 5))
            started = time.monotonic()
            self.toggle(b)
            self.assertTrue(holding(self.owner.tray(b, "trayState")), b)
            self.assertTrue(wait_until(lambda: not self.disagreements(), self.AGREE_WITHIN, 0.2),
                            self.disagreements())
            self.relay.cut_messages(True)
            self.toggle(b)
            time.sleep(max(0.0, 4 - (time.monotonic() - started)))
            self.toggle(b)
            self.assertTrue(holding(self.owner.tray(b, "trayState")), b)
            self.crew_done()
            self.relay.cut_messages(False)

    def peer_restarted_in_a_cut(self, changed):
        # A secondary keeps nothing of its own across a restart: its crew's changes reach
        # the primary before the cut, the primary's during it.
        self.after_loss = True
        if self.OWNER_SIDE == 1:
            for b in changed:
                self.toggle(b)
            self.crew_done()
            self.assert_agree("before the cut")
        self.relay.cut()
        started = time.monotonic()
        if self.OWNER_SIDE == 0:
            for b in changed:
                self.toggle(b)
            self.crew_done()
        self.peer.halt()
        self.peer.launch()
        time.sleep(max(0.0, 15 - (time.monotonic() - started)))
        self.relay.mend()
        self.assertTrue(wait_until(self.synced, 30), self.primary.log()[-3000:])

    def peer_restarted_under_loss(self, changed):
        """Frames lost while a restarted secondary gets its holds handed back: it must
        still get every one of them."""
        self.after_loss = True
        self.crew_done()
        self.relay.drop(0.3)
        self.peer.halt()
        self.peer.launch()
        time.sleep(8)
        self.relay.drop(0)
        self.assertTrue(wait_until(self.synced, 30), self.primary.log()[-3000:])

    def primary_restarted_in_a_long_cut(self, changed):
        self.relay.cut()
        for b in changed:
            self.toggle(b)
        self.primary.halt()
        self.primary.launch()
        # The primary gives up on its peer 30 s after its start; the secondary, which
        # declares the link lost, ends the holds of its zones.
        self.assertTrue(wait_until(lambda: "NOT FOUND" in (self.primary.prop(
            "syncStatus", "syncMgr") or ""), 60), self.primary.log()[-3000:])
        self.assertTrue(wait_until(lambda: self.peer.prop("canLinkBroken", "syncMgr") is True
                                   and not any(self.holds()), 30), self.peer.log()[-3000:])
        self.crew_done()
        self.relay.mend()
        self.assertTrue(wait_until(self.synced, 30), self.primary.log()[-3000:])
        self.assertNotIn("NOT FOUND", self.primary.prop("syncStatus", "syncMgr"))

    def peer_restarted_under_lasting_loss(self, changed):
        """The secondary restarted while the link loses one frame in ten: it shows every
        hold of its bins within 30 s of its launch, however often the menu's batch (which
        seldom crosses such a link whole) fails. The loss ends once they show."""
        self.after_loss = True
        self.crew_done()
        self.expected_ends = self.saved_ends()
        syncs = answers_of(self.primary)
        self.relay.drop(0.1)
        self.peer.halt()
        launched = time.monotonic()
        self.peer.launch(wait=False)
        shown = wait_until(lambda: all(holding(self.peer.tray(b, "trayState"))
                                       for b in self.HELD), 30, 0.2)
        took = time.monotonic() - launched
        self.relay.drop(0)
        self.assertTrue(shown and took <= 30, (took, self.peer.link_log()))
        print("holds shown %.1f s after the secondary's launch under 10 %% loss" % took,
              file=sys.stderr)
        self.wait_in_step(syncs)

    def peer_restarted_under_long_loss(self, changed):
        """The secondary restarted 2 s into 45 s of frame loss: parts of its hand-back are
        lost, and it asks for it again as long as it takes. Once the loss is over it holds
        what it held, every hold to the end it had, and so does the primary's record
        file."""
        self.after_loss = True
        self.crew_done()
        self.expected_ends = self.saved_ends()
        syncs = answers_of(self.primary)
        self.relay.drop(0.3)
        started = time.monotonic()
        time.sleep(2)
        self.peer.halt()
        self.peer.launch()
        time.sleep(max(0.0, 45 - (time.monotonic() - started)))
        self.relay.drop(0)
        self.wait_in_step(syncs)

    def settings_during_start(self, changed):
        """The primary's settings pages send their block (the settings as they are) while
        the secondary starts, every 300 ms from its launch until its first 6 s are over and
        it answers on its bus: most arrive before its holds can have been handed back. A
        settings block is no synchronisation: the holds come back, each to its end."""
        self.crew_done()
        self.expected_ends = self.saved_ends()
        block = self.primary_settings_block()
        syncs = answers_of(self.primary)
        self.peer.halt()
        launched = time.monotonic()
        self.peer.launch(wait=False)
        sent = 0
        while time.monotonic() - launched < 6 or self.peer.prop("receivedFrameMsgId") is None:
            self.assertLess(time.monotonic() - launched, 120, self.peer.log()[-3000:])
            self.relay.inject(1, canpeer.frame_id(1, 0), block)
            sent += 1
            time.sleep(max(0.0, launched + 0.3 * sent - time.monotonic()))
        self.wait_in_step(syncs)

    def pan_out_before_hand_back(self, changed):
        """The secondary restarts under 40 % frame loss for 6 s; then, 1 s into a 4 s cut,
        the pan of bin `changed[0]` is taken out and the tag reader's stop, sent by the
        primary, reaches the secondary alone. Once the link is whole that bin holds nothing
        on either side, and every other hold runs on to its end."""
        self.after_loss = True
        out = changed[0]
        self.crew_done()
        # Set here, not read: the owner's screen may not show its restore yet.
        self.expected = [held and b != out for b, held in zip(self.BINS, self.expected)]
        self.expected_ends = {b: end for b, end in self.saved_ends().items() if b != out}
        syncs = answers_of(self.primary)
        self.relay.drop(0.4)
        started = time.monotonic()
        self.peer.halt()
        self.peer.launch()
        time.sleep(max(0.0, 6 - (time.monotonic() - started)))
        self.relay.drop(0)
        self.relay.cut()
        cut = time.monotonic()
        time.sleep(1)
        self.relay.inject(1, canpeer.frame_id(1, 0), bytes([25, out]))
        time.sleep(max(0.0, 4 - (time.monotonic() - cut)))
        self.relay.mend()
        self.wait_in_step(syncs)

    def peer_restarted_three_times(self, changed):
        """The peer restarted three times with the link whole: after every start each hold
        runs on to the end it had before the first, on the owner's screen and in the
        primary's record file, whatever the peer's clock says."""
        self.crew_done()
        self.expected_ends = self.saved_ends()
        for restart in (1, 2, 3):
            with self.subTest(restart=restart):
                syncs = answers_of(self.primary)
                self.peer.halt()
                self.peer.launch()
                self.wait_in_step(syncs)
                self.assert_agree("restart %d" % restart)

    def roll_call_answers_differ(self, changed):
        """Two answers to the primary's roll call in a row whose digests differ from its own,
        as a peer whose copy went astray sends them: the primary restates its bins, and the
        peer must show every one as the primary does, a group bin's group included."""
        self.crew_done()

        def restatements():
            return self.primary.log().count("restating them")
        before = restatements()
        answer = bytes([19, self.UI_IDS[1]])
        for _ in range(5):
            # A real answer between the two agrees and starts the comparison over: again.
            for digest in (0x5EED0001, 0x5EED0002):
                self.relay.inject(0, canpeer.frame_id(2, 0), answer + struct.pack(">I", digest))
            deadline = time.monotonic() + 3
            while restatements() == before and time.monotonic() < deadline:
                time.sleep(0.1)
            if restatements() > before:
                break
        self.assertGreater(restatements(), before, self.primary.link_log())

    def peer_killed_soon_after_start(self, changed):
        """The secondary killed 1.2, 1.6 and 2.0 s after a start (it has asked for a
        synchronisation by then) and started again at once, nobody touching a screen: the
        hand-back the killed process asked for may reach the new one before its trays can
        take a hold. On a busy machine the timing may spare it that, so the episode also
        plays such an early hand-back itself, the primary's own record of a held bin, as
        the new process starts, until its log shows it was not taken yet. Each hold still
        comes back to the end it had, on its screen and in the primary's record file."""
        self.crew_done()
        self.expected_ends = self.saved_ends()
        for delay in (1.2, 1.6, 2.0):
            with self.subTest(killed_after=delay):
                syncs = answers_of(self.primary)
                self.peer.halt()
                self.peer.launch(wait=False)
                time.sleep(delay)
                self.peer.kill()
                self.peer.launch(wait=False)
                early = self.hand_back_early(self.HELD[0])
                self.peer.answering()
                self.wait_in_step(syncs)
                self.after_loss = True
                self.assert_agree("killed %.1f s after its start" % delay)
                self.assertTrue(early, "no hand-back came before the trays were ready")

    def hand_back_early(self, bin_number):
        """The primary's record of `bin_number` handed back to the peer, again and again
        from its launch, until the peer's log says its tray could not take it yet; whether
        it did within 10 s."""
        data = self.primary.read("/root/trayBarInfo.txt") or b""
        fields = struct.unpack_from(">bbbbiBiq", data, 8 + 21 * bin_number)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if "not taken yet" in self.peer.log():
                return True
            left = fields[7] - now_ms()
            payload = struct.pack("<BBBBiBiq", *fields) + struct.pack(">i", left)
            canpeer.send_multi(self.relay.ends[1], 1, 6, payload)
            time.sleep(0.05)
        return False

    def run_episodes(self, episodes):
        self.start()
        for name, changed in episodes:
            with self.subTest(episode=name):
                getattr(self, name)(changed)
                self.assert_agree(name)
        with self.subTest(episode="peer restarted, link whole"):
            self.crew_done()
            self.peer.halt()
            self.peer.launch()
            self.assertTrue(wait_until(self.synced, 30), self.primary.log()[-3000:])
            self.assert_agree("restart")


class SecondaryPair(Converging):
    """A primary (UI id 1) and its secondary (2): the secondary owns bins 10..19, the
    primary keeps their records."""

    UI_IDS = (1, 2)
    OWNER_SIDE = 1
    BINS = range(10, 20)
    HELD = (12, 13)


class MirrorPair(Converging):
    """A primary (UI id 33) and its mirror (34), which shows all eight bins."""

    UI_IDS = (33, 34)
    OWNER_SIDE = 0
    BINS = range(8)
    HELD = (1, 3)


class ConvergeSecondary(SecondaryPair, unittest.TestCase):
    SALT = 30

    def test_every_bin_agrees_after_every_loss(self):
        self.run_episodes([
            ("blink", (12, 14)),
            ("frame_loss", (13, 15)),
            ("messages_cut", (12, 16)),
            ("hold_restarted", (18,)),
            ("peer_restarted_in_a_cut", (14, 17)),
            ("peer_restarted_under_loss", ()),
            ("primary_restarted_in_a_long_cut", (15,)),
        ])


class ConvergeMirror(MirrorPair, unittest.TestCase):
    SALT = 40

    def test_every_bin_agrees_after_every_loss(self):
        self.run_episodes([
            ("blink", (3, 5)),
            ("frame_loss", (1, 6)),
            ("messages_cut", (3, 4)),
            ("peer_restarted_in_a_cut", (2, 5)),
            ("peer_restarted_under_loss", ()),
        ])


class MenuCut(unittest.TestCase):
    """A primary (UI id 33) and its mirror (34) joined by a relay, both holding the menu the
    primary imported. The primary's menu changes and goes out at a synchronisation while
    every multi-frame message is cut: the mirror hears the reload request but holds none of
    the files it names, so it keeps its menu whole and asks for the files again, until the
    cable carries them; then it takes the whole menu."""

    def test_menu_taken_whole_once_its_files_come(self):
        if jexrun.missing_tools():
            self.skipTest("missing: " + " ".join(jexrun.missing_tools()))
        workdir = tempfile.TemporaryDirectory(prefix="canlink-menucut-")
        self.addCleanup(workdir.cleanup)
        relay, primary, mirror = relayed_pair(self, 60, (33, 34), primary_files={
            "/root/updates/menu/good.jex": good_menu_file(workdir.name)})
        primary.start()
        mirror.start()
        self.assertTrue(wait_until(
            lambda: b"Nuggets" in (mirror.read(MENU_FILES[0]) or b"")
            and settled_menu(mirror) == settled_menu(primary), 30),
            (settled_menu(primary), settled_menu(mirror), mirror.log()[-3000:]))
        before = settled_menu(mirror)

        relay.cut_messages(True)
        products = primary.read(MENU_FILES[0]).replace(b"Nuggets", b"Wings")
        with open(primary.path(MENU_FILES[0]), "wb") as f:
            f.write(products)
        # The mirror's request for a synchronisation, at which the primary sends its menu.
        relay.inject(0, canpeer.frame_id(2, 0), bytes([41]))
        # A batch refused, the files asked for again, and their next batch refused as well.
        self.assertTrue(wait_until(lambda: mirror.log().count("not all there") >= 2, 30),
                        mirror.log()[-3000:])
        self.assertEqual(settled_menu(mirror), before)

        relay.cut_messages(False)
        self.assertTrue(wait_until(lambda: mirror.read(MENU_FILES[0]) == products, 30),
                        mirror.log()[-3000:])
        # Not config.txt: the primary's still has the fingerprint of the menu before the
        # test changed its products file by hand.
        for path in MENU_FILES[2:]:
            self.assertEqual(settled(mirror, path), settled(primary, path), path)


class ConvergeSecondaryLongLoss(SecondaryPair, unittest.TestCase):
    """Starts of the secondary under a long bad spell, one after the other: its holds come
    back to their ends every time, whatever the loss hit."""

    SALT = 38

    def test_restarted_under_long_loss(self):
        self.run_episodes([
            ("peer_restarted_under_long_loss", ()),
            ("peer_restarted_under_long_loss", ()),
        ])


class ConvergeSecondaryLossyStart(SecondaryPair, unittest.TestCase):
    """Three starts of the secondary under a lasting loss: its holds show within seconds
    each time, and come back to their ends."""

    SALT = 110

    def test_holds_show_while_the_menu_cannot_cross(self):
        self.run_episodes([("peer_restarted_under_lasting_loss", ())] * 3)


class ConvergeSecondaryStarts(SecondaryPair, unittest.TestCase):
    """Starts of the secondary that something meets on the way, each test on a pair of its
    own: the holds come back to their ends, but for a pan taken out meanwhile."""

    SALT = 54

    def test_settings_arrive_during_start(self):
        self.run_episodes([("settings_during_start", ())])

    def test_pan_taken_out_before_hand_back(self):
        self.run_episodes([("pan_out_before_hand_back", (12,))])


class ConvergeClockBehind(SecondaryPair, unittest.TestCase):
    """The secondary's wall clock 5 s behind the primary's: its restarts leave every hold's
    end where it was. The classes below set it ahead."""

    PEER_CLOCK = "-5"
    SALT = 60

    def test_restarts_keep_every_end(self):
        self.run_episodes([("peer_restarted_three_times", ())])


class ConvergeClockAhead(ConvergeClockBehind):
    """5 s ahead: as little apart as a busy link's delay."""

    PEER_CLOCK = "+5"
    SALT = 62


class ConvergeClockFarAhead(ConvergeClockBehind):
    """Two minutes ahead: no link takes that long, so the secondary's seconds rule."""

    PEER_CLOCK = "+120"
    SALT = 64


class ConvergeMirrorGroup(MirrorPair, unittest.TestCase):
    """The primary's bin 5 holds a product group (its second member): the mirror shows the
    group and its member after every restatement and after a restart."""

    HELD = (1, 3, 5)
    GROUPS = {5: (SIDES_GROUP, 1)}
    SALT = 70

    def test_group_bin_shown_after_every_restatement(self):
        self.run_episodes([
            ("roll_call_answers_differ", ()),
            ("frame_loss", (1, 6)),
        ])


class ConvergeSecondaryKilled(SecondaryPair, unittest.TestCase):
    """Starts of the secondary cut short by a kill, one after the other."""

    SALT = 80

    def test_killed_soon_after_start(self):
        self.run_episodes([("peer_killed_soon_after_start", ())])


class MenuNotStored(SecondaryPair, unittest.TestCase):
    """The secondary's folder takes no new file (a full or failing disk) while the
    primary's menu differs from its own: every batch is refused there. It keeps its menu
    and asks for the files again at a growing pace, so that the primary answers it at most
    four times in the secondary's first minute, the start's synchronisation included; the
    holds still agree; and once the folder takes files again the secondary has the
    primary's menu within five minutes, without a restart. Its requests are repairs: the
    primary answers them with the menu alone, runs no synchronisation of its own again, and
    keeps the day part its crew chose after the start."""

    SALT = 84

    def lock(self, locked):
        folder = self.peer.path("/root")
        result = subprocess.run(["chattr", "+i" if locked else "-i", folder],
                                capture_output=True, text=True)
        if result.returncode != 0:
            self.skipTest("the folder cannot be made immutable: " + result.stderr.strip())
        if locked:
            self.addCleanup(subprocess.run, ["chattr", "-i", folder])

    def test_refused_menu_is_asked_for_at_a_growing_pace(self):
        self.start()
        self.crew_done()
        # The program's own default products, one name changed: a menu the secondary lacks.
        with open(DEFAULT_PRODUCTS, "rb") as f:
            changed = f.read().replace(b"Prod s1,", b"Prod t1,")
        products = self.peer.read(MENU_FILES[0])
        self.peer.halt()
        self.lock(True)
        with open(self.primary.path(MENU_FILES[0]), "wb") as f:
            f.write(changed)
        syncs = answers_of(self.primary)
        self.peer.launch()
        launched = time.monotonic()
        self.wait_in_step(syncs)
        self.assertTrue(wait_until(lambda: "not all stored" in self.peer.log(), 30),
                        self.peer.log()[-3000:])
        # The crew at the secondary chooses the evening day part for the cabinet (message 3).
        starts = syncs_of(self.primary)
        self.relay.inject(0, canpeer.frame_id(2, 0), bytes([3, 1]))
        self.assertTrue(wait_until(
            lambda: self.primary.prop("nextDayPart", "daypartManager") == 1, 10))
        time.sleep(max(0.0, 60 - (time.monotonic() - launched)))
        self.assertLessEqual(answers_of(self.primary) - syncs, 4, self.peer.link_log())
        self.assertGreater(repairs_of(self.primary), 0, self.peer.link_log())
        self.assertEqual(syncs_of(self.primary), starts, self.primary.log()[-3000:])
        self.assertEqual(self.primary.prop("nextDayPart", "daypartManager"), 1)
        self.assertEqual(self.peer.read(MENU_FILES[0]), products)
        # Said on its screen once, with the cause, not once per refused batch.
        self.assertEqual(self.peer.log().count("keep being refused ( not stored ): said"), 1,
                         self.peer.link_log())
        # Each answer ends with the primary's settings, which the secondary holds already:
        # it tries no save of its own settings, and its settings pages are not reloaded
        # (a crew's edit there stays).
        self.assertEqual(self.peer.log().count("No config saved"), 0, self.peer.log()[-3000:])
        self.assertEqual(self.peer.log().count("settings from the other controller taken"), 0,
                         self.peer.log()[-3000:])
        self.assertGreater(self.peer.log().count("change nothing here"), 1, self.peer.link_log())
        self.assert_agree("a minute of refused menus")

        self.lock(False)
        self.assertTrue(wait_until(lambda: self.peer.read(MENU_FILES[0]) == changed, 300, 1),
                        self.peer.link_log())
        self.assert_agree("the menu taken")


def primary_reload(can_id, data):
    """The primary's reload request (single code 11), which ends a batch of menu files."""
    return can_id == canpeer.frame_id(1, canpeer.SINGLE) and data[:1] == b"\x0b"


def menu_of(run):
    """The products and both day parts of a program, as it holds them."""
    return [run.read(path) for path in MENU_FILES if path != "/root/config.txt"]


class MenuReloadLost(unittest.TestCase):
    """A peer started with a menu of its own joins a primary whose menu differs; the link
    loses only the primary's reload request that ends the start's menu batch. The peer
    holds the primary's menu within 30 s of the synchronisation. Restarted with its own
    menu again, with the reload request lost three times, within 120 s."""

    def test_mirror(self):
        self.check_reload_lost((33, 34), 90)

    def test_secondary(self):
        self.check_reload_lost((1, 2), 92)

    def check_reload_lost(self, ui_ids, salt):
        if jexrun.missing_tools():
            self.skipTest("missing: " + " ".join(jexrun.missing_tools()))
        with open(DEFAULT_PRODUCTS, "rb") as f:
            products = f.read()
        own = products.replace(b"Prod s1,", b"Prod t1,")
        self.assertNotEqual(own, products)
        relay, primary, peer = relayed_pair(self, salt, ui_ids,
                                            primary_files={MENU_FILES[0]: products},
                                            peer_files={MENU_FILES[0]: own})

        for times, within in ((1, 30), (3, 120)):
            with self.subTest(reload_lost=times):
                lost = relay.lost(0)
                relay.lose(0, primary_reload, times)
                answers = answers_of(primary) if primary.alive() else 0
                if not primary.alive():
                    primary.start()
                    peer.start()
                else:
                    peer.halt()
                    with open(peer.path(MENU_FILES[0]), "wb") as f:
                        f.write(own)
                    peer.launch()
                self.assertTrue(wait_until(lambda: in_step_again(primary, peer, answers), 40),
                                (primary.log()[-3000:], peer.link_log()))
                synchronised = time.monotonic()
                self.assertTrue(wait_until(lambda: menu_of(peer) == menu_of(primary), within, 0.2),
                                (relay.lost(0) - lost, peer.link_log()))
                took = time.monotonic() - synchronised
                self.assertLessEqual(took, within, peer.link_log())
                self.assertEqual(relay.lost(0) - lost, times, peer.link_log())
                print("reload request lost %d times: the menu came %.1f s after the "
                      "synchronisation" % (times, took), file=sys.stderr)


class MenuImportCut(unittest.TestCase):
    """A primary (UI id 33) and its mirror (34) in step, both on the primary's menu. The link
    is cut for 20 s (longer when the primary's start takes longer on a busy machine);
    meanwhile the primary restarts and imports a menu data file left for it (the test
    answers its roll call in the mirror's place, so that it imports at once), and its
    batch goes nowhere. The mirror holds the imported menu within 30 s of the link
    delivering again."""

    def test_menu_imported_during_a_cut_comes_after_it(self):
        if jexrun.missing_tools():
            self.skipTest("missing: " + " ".join(jexrun.missing_tools()))
        workdir = tempfile.TemporaryDirectory(prefix="canlink-importcut-")
        self.addCleanup(workdir.cleanup)
        relay, primary, mirror = relayed_pair(self, 94, (33, 34))
        primary.start()
        mirror.start()
        self.assertTrue(wait_until(lambda: in_step_again(primary, mirror, 0), 40),
                        primary.log()[-3000:])
        before = menu_of(mirror)
        self.assertEqual(before, menu_of(primary))

        menu = good_menu_file(workdir.name)
        primary.halt()
        os.makedirs(primary.path("/root/updates/menu"), exist_ok=True)
        with open(primary.path("/root/updates/menu/good.jex"), "wb") as f:
            f.write(menu)
        relay.cut()
        cut = time.monotonic()
        primary.launch(wait=False)

        def answered():
            relay.inject(0, canpeer.frame_id(2, 0), bytes([19, 34]))
            return primary.prop("slaveUIfound", "syncMgr") is True
        self.assertTrue(wait_until(answered, 60, 0.5), primary.log()[-3000:])
        self.assertTrue(wait_until(lambda: b"Nuggets" in (primary.read(MENU_FILES[0]) or b"")
                                   and primary.prop("holdRestoreReady", "cabinetManager"), 20),
                        primary.log()[-3000:])
        # The cut lasts its 20 s: how long the link is away is the test's to choose.
        time.sleep(max(0.0, 20 - (time.monotonic() - cut)))
        self.assertEqual(menu_of(mirror), before)
        self.assertNotEqual(menu_of(primary), before)

        relay.mend()
        mended = time.monotonic()
        self.assertTrue(wait_until(lambda: menu_of(mirror) == menu_of(primary), 30, 0.2),
                        mirror.link_log())
        took = time.monotonic() - mended
        self.assertLessEqual(took, 30, mirror.link_log())
        # Taken up, not only stored: the menu's language shows on the mirror.
        self.assertTrue(wait_until(lambda: mirror.prop("languageId", "configManager") == "fra",
                                   5))
        print("menu imported during a cut of %.1f s: on the mirror %.1f s after the link came "
              "back" % (mended - cut, took), file=sys.stderr)


class FileFrames:
    """The frames of the file messages (kinds 10 to 19) that one program sends, from the
    first frame of a message to its last, for `seconds` from now: a relay's rule that
    loses a program's menu files and nothing else."""

    def __init__(self, seconds):
        self.until = time.monotonic() + seconds
        self.inside = False

    def __call__(self, can_id, data):
        frame_type = (can_id >> 4) & 0xF
        if frame_type == canpeer.MULTI_START:
            self.inside = bool(data) and 10 <= data[0] <= 19 and time.monotonic() < self.until
            return self.inside
        if frame_type in (canpeer.MULTI_PACKET, canpeer.MULTI_END) and self.inside:
            self.inside = frame_type == canpeer.MULTI_PACKET
            return True
        return False


def products_name(run, word):
    return word in (run.read(MENU_FILES[0]) or b"")


def place_menu_file(run, data, name):
    os.makedirs(run.path("/root/updates/menu"), exist_ok=True)
    with open(run.path("/root/updates/menu/" + name), "wb") as f:
        f.write(data)


GAVE_WAY = "gives way to the primary's: said on the screen"


class PeerImportLossy(unittest.TestCase):
    """A secondary (UI id 2), and a mirror (34), import a menu data file as they start,
    while the link loses every frame of their menu files for 40 s: each keeps its import,
    never showing another menu, and the primary holds it within 30 s of the link carrying
    files again."""

    def test_mirror(self):
        self.check_import_kept((33, 34), 96)

    def test_secondary(self):
        self.check_import_kept((1, 2), 98)

    def check_import_kept(self, ui_ids, salt):
        if jexrun.missing_tools():
            self.skipTest("missing: " + " ".join(jexrun.missing_tools()))
        workdir = tempfile.TemporaryDirectory(prefix="canlink-peerimport-")
        self.addCleanup(workdir.cleanup)
        relay, primary, peer = relayed_pair(self, salt, ui_ids, peer_files={
            "/root/updates/menu/good.jex": good_menu_file(workdir.name)})
        primary.start()
        before = menu_of(primary)
        files = FileFrames(40)
        relay.lose(1, files, 10 ** 9)
        peer.start()
        self.assertTrue(wait_until(lambda: products_name(peer, b"Nuggets"), 20), peer.log()[-3000:])
        imported = menu_of(peer)
        self.assertNotEqual(imported, before)

        others = []
        held_at = None
        while time.monotonic() < files.until + 30:
            if menu_of(peer) != imported:
                others.append(time.monotonic())
            if time.monotonic() > files.until and menu_of(primary) == imported:
                held_at = time.monotonic()
                break
            time.sleep(0.2)
        self.assertEqual(others, [], peer.link_log())
        self.assertIsNotNone(held_at, (primary.log()[-2000:], peer.link_log()))
        self.assertGreater(relay.lost(1), 0)
        self.assertNotIn(GAVE_WAY, peer.log())
        self.assertEqual(menu_of(peer), imported)
        print("menu imported on UI %d while its files were lost for 40 s: on the primary %.1f s "
              "after the link carried files again" % (ui_ids[1], held_at - files.until),
              file=sys.stderr)


class PeerImportPrimaryAway(unittest.TestCase):
    """A secondary (UI id 2) imports a menu data file while the primary is stopped, once
    without and once with a restart of its own before the primary comes back: the menu is
    on both within 30 s of the primary's start. A primary that imports a menu of its own as
    it starts, while the secondary's waits, has its menu on both, and the secondary's
    screen says that the menu saved there gave way."""

    def start_pair(self, salt):
        if jexrun.missing_tools():
            self.skipTest("missing: " + " ".join(jexrun.missing_tools()))
        self.workdir = tempfile.TemporaryDirectory(prefix="canlink-primaryaway-")
        self.addCleanup(self.workdir.cleanup)
        relay, primary, peer = relayed_pair(self, salt, (1, 2))
        primary.start()
        peer.start()
        self.assertTrue(wait_until(lambda: in_step_again(primary, peer, 0), 40),
                        primary.log()[-3000:])
        return primary, peer

    def import_while_away(self, primary, peer, name, word, restarts):
        """The primary stops; the secondary restarts with a menu data file and imports it,
        then restarts `restarts` times more. Its menu."""
        primary.halt()
        peer.halt()
        place_menu_file(peer, good_menu_file(self.workdir.name, name), name + ".jex")
        peer.launch()
        self.assertTrue(wait_until(lambda: products_name(peer, word), 20), peer.log()[-3000:])
        imported = menu_of(peer)
        for _ in range(restarts):
            peer.halt()
            peer.launch()
            self.assertEqual(menu_of(peer), imported)
            self.assertIn("before the restart still goes to the primary", peer.log())
        return imported

    def test_import_reaches_the_primary_once_it_starts(self):
        primary, peer = self.start_pair(100)
        for restarts, name, word in ((0, "good", b"Nuggets"), (1, "good-wings", b"Wings")):
            with self.subTest(restarts=restarts):
                imported = self.import_while_away(primary, peer, name, word, restarts)
                launched = time.monotonic()
                primary.launch()
                self.assertTrue(wait_until(lambda: menu_of(primary) == imported, 30, 0.2),
                                (primary.log()[-2000:], peer.link_log()))
                took = time.monotonic() - launched
                self.assertLessEqual(took, 30, peer.link_log())
                self.assertEqual(menu_of(peer), imported)
                self.assertNotIn(GAVE_WAY, peer.log())
                print("imported with %d restart(s) while the primary was stopped: on it %.1f s "
                      "after its launch" % (restarts, took), file=sys.stderr)

    def test_primary_import_at_its_start_wins(self):
        primary, peer = self.start_pair(102)
        self.import_while_away(primary, peer, "good", b"Nuggets", 0)
        place_menu_file(primary, good_menu_file(self.workdir.name, "good-wings"),
                        "good-wings.jex")
        launched = time.monotonic()
        primary.launch()
        self.assertTrue(wait_until(lambda: products_name(primary, b"Wings")
                                   and menu_of(peer) == menu_of(primary), 30, 0.2),
                        (primary.log()[-2000:], peer.link_log()))
        took = time.monotonic() - launched
        self.assertTrue(wait_until(lambda: GAVE_WAY in peer.log(), 5), peer.link_log())
        print("the primary's import at its start on both %.1f s after its launch" % took,
              file=sys.stderr)


class TwoPrograms(unittest.TestCase):
    """Two primaries on two groups of one port: each group carries its own program's
    frames only, and neither program receives its own."""

    def test_groups_never_mix_and_own_frames_never_return(self):
        if jexrun.missing_tools():
            self.skipTest("missing: " + " ".join(jexrun.missing_tools()))
        (group1, port), (group2, _) = jexrun.unique_link(4), jexrun.unique_link(5)
        runs, listeners = [], []
        for group in (group1, group2):
            run = JexRun("udp:%s:%d" % (group, port))
            self.addCleanup(run.stop)
            listener = Listener(group, port, run.dir.name)
            self.addCleanup(listener.stop)
            runs.append(run.start())
            listeners.append(listener)

        for listener in listeners:
            self.assertTrue(wait_until(lambda: len(listener.messages(kind=1, sender=1)) >= 2, 15))
        sources = [{f["source"] for f in l.frames()} for l in listeners]
        self.assertEqual([len(s) for s in sources], [1, 1], sources)
        self.assertFalse(sources[0] & sources[1])
        for run in runs:
            self.assertEqual(run.prop("receivedFrameMsgId"), -1, "a frame came back")
            self.assertGreaterEqual(run.prop("secsSinceLastRcvPkt"), 1)

        with canpeer.Peer(group1, port) as peer:
            peer.send(0x002, b"\x2e\x01")
        self.assertTrue(wait_until(lambda: runs[0].prop("receivedFrameSenderId") == 2, 2))
        self.assertEqual(runs[1].prop("receivedFrameSenderId"), -1)


class NoCanLink(unittest.TestCase):
    """Without a usable JEX_CAN the program runs on, says so once, and its send queue
    drains as if every frame went out."""

    def test_runs_with_empty_send_queue(self):
        if jexrun.missing_tools():
            self.skipTest("missing: " + " ".join(jexrun.missing_tools()))
        cases = [(None, "CAN socket on can0 not open"), ("udp:127.0.0.1:47100", '"udp:127.0.0.1:47100"'),
                 ("bogus", 'JEX_CAN "bogus"')]
        runs = []
        for can, _ in cases:
            run = JexRun(can)
            self.addCleanup(run.stop)
            runs.append(run.start())
        for (can, line), run in zip(cases, runs):
            with self.subTest(can=can):
                # Each reply makes the zone-monitor request that must leave the queue.
                self.assertTrue(wait_until(lambda: len(run.monitor_replies()) >= 2, 15))
                self.assertTrue(run.alive())
                # The request of the latest reply may be on its way out at any one moment; a
                # stalled sender never gets back to an empty queue, and one slower than the
                # requests piles them up and never gets back to it either. A busy machine
                # may let a burst pile up for a while (the queue's peak is no measure), but
                # the queue is empty again after every few cycles.
                for _ in range(3):
                    self.assertTrue(wait_until(lambda: run.prop("sendQDepth") == 0, 15))
                    replies = len(run.monitor_replies())
                    self.assertTrue(wait_until(
                        lambda: len(run.monitor_replies()) >= replies + 2, 15))
                log = [l for l in run.log().splitlines() if "no CAN traffic" in l]
                self.assertEqual(len(log), 1, log)
                self.assertIn(line, log[0])


if __name__ == "__main__":
    unittest.main()
