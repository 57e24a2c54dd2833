#!/usr/bin/env python3
"""Plays another controller on the CAN datagram group (JEX_CAN=udp:<group>:<port>).

One UDP datagram per frame, holding the 16 bytes of a can_frame: can_id u32
little-endian, can_dlc, three zero bytes, eight data bytes zeroed past can_dlc.

  canpeer.py --can udp:239.255.74.1:47100 listen [--decode] [--json] [--count N] [--timeout S]
  canpeer.py --group 239.255.74.1 --port 47100 send 0x001 2c
  canpeer.py ... multi --sender 2 --kind 5 0102...  [--drop-packet I] [--bad-crc] [--size N]
  canpeer.py ... file --sender 2 --kind 11 @menu.bin [--drop-packet I] [--ack-timeout S]
  canpeer.py ... raw 0100000009000000     (any datagram, for malformed frames)

The CRC of END frames is zlib's crc32, computed here on its own so that a sender's
CRC is checked against an independent implementation. Importable: tests use Peer,
Decoder and the send_* functions directly.
"""

import argparse
import json
import socket
import struct
import sys
import time
import zlib

FRAME_BYTES = 16
SINGLE, MULTI_START, MULTI_PACKET, MULTI_END = 0, 1, 2, 3
FILE_START, FILE_RECORD_START, FILE_PACKET, FILE_RECORD_END, FILE_END = 4, 5, 6, 7, 8
PACKETS_PER_RECORD = 64
RECORD_BYTES = PACKETS_PER_RECORD * 8
# Largest payload the controllers accept.
MAX_PAYLOAD = 1024 * 1024
RECORD_ACK_ID = 0x003
RECORD_ACK_CODE = 44
EFF_FLAG = 0x80000000


def frame_id(sender, msg_type):
    return (sender & 0xF) | (msg_type << 4)


def encode_frame(can_id, data):
    data = bytes(data)
    if len(data) > 8:
        raise ValueError("a frame carries at most 8 bytes")
    return struct.pack("<IB3x8s", can_id, len(data), data.ljust(8, b"\0"))


def decode_frame(datagram):
    """(id, data) of a well-formed frame, else None."""
    if len(datagram) != FRAME_BYTES:
        return None
    can_id, dlc = struct.unpack_from("<IB", datagram)
    if dlc > 8:
        return None
    return can_id, datagram[8:8 + dlc]


def parse_can_setting(setting):
    parts = setting.split(":")
    if len(parts) != 3 or parts[0] != "udp":
        raise ValueError("expected udp:<group>:<port>, got %r" % setting)
    return parts[1], int(parts[2])


def parse_hex(text):
    for sep in (" ", ":", ",", "-"):
        text = text.replace(sep, "")
    return bytes.fromhex(text)


class Peer:
    """One end on the group: joined on lo, sending from its own socket on 127.0.0.1,
    never seeing its own datagrams (as a CAN socket without local loopback)."""

    def __init__(self, group, port):
        self.group, self.port = group, port
        lo = socket.inet_aton("127.0.0.1")
        self.rx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.rx.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        # Room for a burst of a few thousand frames while the printing catches up.
        self.rx.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 20)
        # Bound to the group itself, so that another group on the same port stays out.
        self.rx.bind((group, port))
        self.rx.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
                           socket.inet_aton(group) + lo)
        self.tx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.tx.bind(("127.0.0.1", 0))
        self.tx.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, lo)
        self.tx.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_LOOP, 1)
        self.tx.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_TTL, 0)
        self.own = self.tx.getsockname()

    def close(self):
        self.rx.close()
        self.tx.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def send_datagram(self, datagram):
        self.tx.sendto(datagram, (self.group, self.port))

    def send(self, can_id, data=b""):
        self.send_datagram(encode_frame(can_id, data))

    def receive(self, timeout):
        """(source, datagram) of the next datagram from someone else, or None."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            self.rx.settimeout(left)
            try:
                datagram, source = self.rx.recvfrom(64)
            except socket.timeout:
                return None
            if source != self.own:
                return source, datagram


class Decoder:
    """Reassembles MULTI and FILE messages, one at a time per sender id, and checks
    each frame against the layout as well as the END CRC."""

    def __init__(self):
        self.open = {}

    def feed(self, can_id, data):
        """A finished message as a dict, or None."""
        if can_id & EFF_FLAG:
            return None
        sender, msg_type = can_id & 0xF, (can_id >> 4) & 0x7F
        if msg_type in (MULTI_START, FILE_START):
            kind, b1, b2, b3, size = struct.unpack(">BBBBI", data.ljust(8, b"\0"))
            self.open[sender] = {
                "type": "file" if msg_type == FILE_START else "multi",
                "sender": sender, "kind": kind, "size": size,
                "layout_ok": len(data) == 8 and (b1, b2, b3) == (1, 2, 3),
                "packets": [], "records": {}, "record": None,
            }
            return None
        msg = self.open.get(sender)
        if msg is None:
            return None
        if msg_type == MULTI_PACKET:
            msg["packets"].append(bytes(data))
        elif msg_type == FILE_RECORD_START:
            record, packets = struct.unpack(">I2xH", data.ljust(8, b"\0"))
            msg["record"] = record
            msg["records"][record] = {"announced": packets, "packets": []}
        elif msg_type == FILE_PACKET and msg["record"] is not None:
            msg["records"][msg["record"]]["packets"].append(bytes(data))
        elif msg_type in (MULTI_END, FILE_END):
            del self.open[sender]
            return self._finish(msg, msg_type, data)
        return None

    def _finish(self, msg, end_type, data):
        kind, b1, b2, b3, crc = struct.unpack(">BBBBI", data.ljust(8, b"\0"))
        if msg["type"] == "multi":
            payload = b"".join(msg["packets"])
            lengths = [len(p) for p in msg["packets"]]
            layout_ok = (all(n == 8 for n in lengths[:-1])
                         and (not lengths or 1 <= lengths[-1] <= 8)
                         and len(payload) == msg["size"])
            missing = (msg["size"] + 7) // 8 - len(lengths)
        else:
            # Sized by what arrived, never by what a START or record number claims.
            extent = max([n * RECORD_BYTES + 8 * len(r["packets"])
                          for n, r in msg["records"].items()] + [0])
            buffer = bytearray(min(msg["size"], extent, MAX_PAYLOAD))
            missing = 0
            layout_ok = True
            for number, record in msg["records"].items():
                missing += record["announced"] - len(record["packets"])
                for i, packet in enumerate(record["packets"]):
                    at = number * RECORD_BYTES + i * 8
                    if at < len(buffer):
                        buffer[at:at + 8] = packet[:len(buffer) - at]
            payload = bytes(buffer)
            lengths = [len(p) for r in msg["records"].values() for p in r["packets"]]
        layout_ok = (layout_ok and msg["layout_ok"] and len(data) == 8
                     and (b1, b2, b3) == (0, 0, 0) and kind == msg["kind"]
                     and (end_type == FILE_END) == (msg["type"] == "file"))
        return {
            "msg": msg["type"], "sender": msg["sender"], "kind": msg["kind"],
            "size": msg["size"], "payload": payload.hex(), "packet_lengths": lengths,
            "missing": missing, "crc": "%08x" % crc,
            "crc_ok": zlib.crc32(payload) & 0xFFFFFFFF == crc, "layout_ok": layout_ok,
        }


def _pace(gap):
    if gap > 0:
        time.sleep(gap)


def send_multi(peer, sender, kind, payload, drop_packet=None, bad_crc=False, size=None, gap=0.0):
    """START, packets and END of one MULTI message; `size` overrides the announced size."""
    announced = len(payload) if size is None else size
    peer.send(frame_id(sender, MULTI_START), struct.pack(">BBBBI", kind, 1, 2, 3, announced))
    for i in range(0, len(payload), 8):
        _pace(gap)
        if i // 8 != drop_packet:
            peer.send(frame_id(sender, MULTI_PACKET), payload[i:i + 8])
    crc = zlib.crc32(payload) & 0xFFFFFFFF
    if bad_crc:
        crc ^= 0x1
    _pace(gap)
    peer.send(frame_id(sender, MULTI_END), struct.pack(">BBBBI", kind, 0, 0, 0, crc))


def wait_for_ack(peer, timeout):
    """True once a [44] from sender 3 arrives within `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        got = peer.receive(max(0.0, deadline - time.monotonic()))
        if got is None:
            return False
        frame = decode_frame(got[1])
        if frame and frame[0] == RECORD_ACK_ID and frame[1][:1] == bytes([RECORD_ACK_CODE]):
            return True


def drain(peer):
    while peer.receive(0.001) is not None:
        pass


def send_file(peer, sender, kind, payload, drop_packet=None, bad_crc=False,
              ack_timeout=1.0, gap=0.0, report=None):
    """FILE_START, records of up to 64 packets each acknowledged with [44], FILE_END.
    `drop_packet` counts packets over the whole file. Returns the records not acked."""
    peer.send(frame_id(sender, FILE_START), struct.pack(">BBBBI", kind, 1, 2, 3, len(payload)))
    packets = [payload[i:i + 8].ljust(8, b"\0") for i in range(0, len(payload), 8)]
    unacked = []
    for record in range(0, (len(packets) + PACKETS_PER_RECORD - 1) // PACKETS_PER_RECORD):
        chunk = packets[record * PACKETS_PER_RECORD:(record + 1) * PACKETS_PER_RECORD]
        drain(peer)
        peer.send(frame_id(sender, FILE_RECORD_START), struct.pack(">I2xH", record, len(chunk)))
        for i, packet in enumerate(chunk):
            _pace(gap)
            if record * PACKETS_PER_RECORD + i != drop_packet:
                peer.send(frame_id(sender, FILE_PACKET), packet)
        peer.send(frame_id(sender, FILE_RECORD_END))
        started = time.monotonic()
        acked = wait_for_ack(peer, ack_timeout)
        if report:
            report(record, acked, time.monotonic() - started)
        if not acked:
            unacked.append(record)
    crc = zlib.crc32(payload) & 0xFFFFFFFF
    if bad_crc:
        crc ^= 0x1
    peer.send(frame_id(sender, FILE_END), struct.pack(">BBBBI", kind, 0, 0, 0, crc))
    return unacked


def _payload_arg(text):
    if text.startswith("@"):
        with open(text[1:], "rb") as f:
            return f.read()
    return parse_hex(text)


def _listen(peer, args):
    decoder = Decoder()
    counted = 0
    started = time.monotonic()
    print("listening on %s:%d" % (peer.group, peer.port), file=sys.stderr, flush=True)
    deadline = None if args.timeout is None else time.monotonic() + args.timeout
    while args.count is None or counted < args.count:
        left = 3600.0 if deadline is None else deadline - time.monotonic()
        got = peer.receive(left)
        if got is None:
            break
        source, datagram = got
        frame = decode_frame(datagram)
        if frame is None:
            line = {"bad": datagram.hex(), "source": "%s:%d" % source}
            print(json.dumps(line) if args.json else "bad datagram %s" % line["bad"], flush=True)
            continue
        can_id, data = frame
        if args.json:
            print(json.dumps({"id": can_id, "len": len(data), "data": data.hex(),
                              "source": "%s:%d" % source,
                              "t": round(time.monotonic() - started, 4)}), flush=True)
        else:
            print("%03X [%d] %s" % (can_id, len(data), data.hex(" ")), flush=True)
        if not args.decode:
            counted += 1
            continue
        msg = decoder.feed(can_id, data)
        if msg is None:
            continue
        counted += 1
        if args.json:
            print(json.dumps(msg), flush=True)
        else:
            print("%s kind %d from %d: size %d, payload %s, missing %d, CRC %s %s, layout %s"
                  % (msg["msg"], msg["kind"], msg["sender"], msg["size"], msg["payload"],
                     msg["missing"], msg["crc"], "ok" if msg["crc_ok"] else "BAD",
                     "ok" if msg["layout_ok"] else "BAD"), flush=True)
    # A count not reached in time fails, so scripts can wait on the exit code.
    return 0 if args.count is None or counted >= args.count else 2


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--can", help="udp:<group>:<port>, the program's JEX_CAN; a group any "
                        "local account can join and speak on as a controller: off the board only")
    parser.add_argument("--group", default="239.255.74.1")
    parser.add_argument("--port", type=int, default=47100)
    parser.add_argument("--gap-ms", type=float, default=0.0, help="pause between frames")
    sub = parser.add_subparsers(dest="command", required=True)

    p = sub.add_parser("listen", help="print every frame")
    p.add_argument("--decode", action="store_true", help="also reassemble MULTI/FILE messages")
    p.add_argument("--json", action="store_true", help="one JSON object a line")
    p.add_argument("--count", type=int, help="stop after N frames (N messages with --decode)")
    p.add_argument("--timeout", type=float, help="stop after S seconds")

    p = sub.add_parser("send", help="one frame")
    p.add_argument("id", help="identifier in hex")
    p.add_argument("data", nargs="?", default="", help="0..8 bytes in hex")

    p = sub.add_parser("raw", help="one datagram as given")
    p.add_argument("data", help="bytes in hex")

    for name in ("multi", "file"):
        p = sub.add_parser(name, help="a %s message" % name.upper())
        p.add_argument("--sender", type=int, default=2)
        p.add_argument("--kind", type=int, required=True)
        p.add_argument("--drop-packet", type=int, help="leave out packet I (0-based)")
        p.add_argument("--bad-crc", action="store_true", help="send a wrong CRC in END")
        p.add_argument("payload", help="hex bytes, or @file")
    sub.choices["multi"].add_argument("--size", type=lambda s: int(s, 0),
                                      help="size announced in START instead of the real one")
    sub.choices["file"].add_argument("--ack-timeout", type=float, default=1.0,
                                     help="seconds to wait for each record's [44]")

    args = parser.parse_args(argv)
    group, port = parse_can_setting(args.can) if args.can else (args.group, args.port)
    gap = args.gap_ms / 1000.0
    with Peer(group, port) as peer:
        if args.command == "listen":
            return _listen(peer, args)
        if args.command == "send":
            peer.send(int(args.id, 16), parse_hex(args.data))
        elif args.command == "raw":
            peer.send_datagram(parse_hex(args.data))
        elif args.command == "multi":
            send_multi(peer, args.sender, args.kind, _payload_arg(args.payload),
                       args.drop_packet, args.bad_crc, args.size, gap)
        else:
            def report(record, acked, seconds):
                print("record %d: %s" % (record, "acked in %.1f ms" % (seconds * 1000)
                                         if acked else "no ack"), flush=True)
            unacked = send_file(peer, args.sender, args.kind, _payload_arg(args.payload),
                                args.drop_packet, args.bad_crc, args.ack_timeout, gap, report)
            return 1 if unacked else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
