#!/usr/bin/env python3
"""Writes the seeds of the CAN receive-path fuzzer: frames as the datagram link carries
them, made with the peer tool's encoder. Usage: canfuzzseeds.py CANPEER_PY OUT_DIR"""

import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(sys.argv[1]))
import canpeer  # noqa: E402

fid, enc = canpeer.frame_id, canpeer.encode_frame


def multi(kind, payload, start=canpeer.MULTI_START, end=canpeer.MULTI_END, size=None):
    frames = [enc(fid(2, start), struct.pack(">BBBBI", kind, 1, 2, 3,
                                             len(payload) if size is None else size))]
    frames += [enc(fid(2, canpeer.MULTI_PACKET), payload[i:i + 8]) for i in range(0, len(payload), 8)]
    frames.append(enc(fid(2, end), struct.pack(">BBBBI", kind, 0, 0, 0, zlib.crc32(payload))))
    return frames


def file_transfer(kind, payload, record_number=None):
    frames = [enc(fid(2, canpeer.FILE_START), struct.pack(">BBBBI", kind, 1, 2, 3, len(payload)))]
    packets = [payload[i:i + 8].ljust(8, b"\0") for i in range(0, len(payload), 8)]
    for record in range(0, (len(packets) + 63) // 64):
        chunk = packets[record * 64:(record + 1) * 64]
        number = record if record_number is None else record_number
        frames.append(enc(fid(2, canpeer.FILE_RECORD_START), struct.pack(">I2xH", number, len(chunk))))
        frames += [enc(fid(2, canpeer.FILE_PACKET), p) for p in chunk]
        frames.append(enc(fid(2, canpeer.FILE_RECORD_END), b""))
    frames.append(enc(fid(2, canpeer.FILE_END), struct.pack(">BBBBI", kind, 0, 0, 0, zlib.crc32(payload))))
    return frames


seeds = {
    "single": [enc(0x002, b"\x2e\x01\x02")],
    "multi-kind5": multi(5, bytes(range(1, 22))),
    "multi-lost-packet": multi(0, bytes(range(40)))[:3] + multi(0, bytes(range(40)))[4:],
    "file-kind11": file_transfer(11, b"/root/productsList.txt\0" + bytes(range(256)) * 3),
    "file-record-far": file_transfer(19, bytes(600), record_number=0x007FFFFF),
    "start-hostile": multi(0, bytes(16), size=0x7FFFFFFF) + [enc(0x80000002, b"\x01")],
}
os.makedirs(sys.argv[2], exist_ok=True)
for name, frames in seeds.items():
    with open(os.path.join(sys.argv[2], name), "wb") as f:
        f.write(b"".join(frames))
