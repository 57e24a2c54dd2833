"""The real program in simulation mode in a board tree of its own, as tools/run-simulation.sh
starts it: its RS-485 line a pty pair with the simulated devices on the far end (so the
zone monitor runs at its own pace), a private system bus through which the tests read
its properties, and its CAN link on the datagram group chosen by the test."""

import ctypes
import glob
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

PROGRAM = os.environ.get("JEX_PROGRAM", "")
LINE_SLAVES = os.environ.get("JEX_LINE_SLAVES", "")
PREPARE_SYSROOT = os.environ.get("JEX_PREPARE_SYSROOT", "")
CANPEER = os.environ.get("JEX_CANPEER", "")
MENU_FILES = os.environ.get("JEX_MENU_FILES", "")
sys.path.insert(0, os.path.dirname(CANPEER))
import canpeer  # noqa: E402

SERVICE = "com.quellmark.DBus"
PATH = "/JexApplication"
INTERFACE = "com.quellmark.DBus.JexApplication"

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path={dir}/bus.sock</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/>
  </policy>
</busconfig>
"""

PR_SET_PDEATHSIG = 1
# One zone-monitor reply on the line, as -logmodbus shows it: 21 registers.
MONITOR_REPLY = re.compile(r"GOOD! \S+ < 01 03 2A((?: [0-9A-F]{2}){42})")


def _dies_with_parent():
    # Helpers must not outlive a test killed on time-out.
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def spawn(args, **kwargs):
    return subprocess.Popen(args, preexec_fn=_dies_with_parent, **kwargs)


def missing_tools():
    needed = ["socat", "dbus-daemon", "dbus-send"]
    return [t for t in needed if shutil.which(t) is None]


def unique_link(salt=0):
    """A group and port of this process alone, so that parallel runs never meet."""
    n = os.getpid() * 7 + salt
    group = "239.255.%d.%d" % (n // 250 % 250 + 1, n % 250 + 1)
    return group, 20000 + (os.getpid() + salt) % 30000


def run_tag():
    """A short name part of this run alone on the machine, for names every run sees (the
    network namespaces under /run/netns). Process ids repeat in the test guard's process
    namespaces; with the inode of that namespace they do not."""
    number = (os.stat("/proc/self/ns/pid").st_ino & 0xFFFFFF) << 22 | (os.getpid() & 0x3FFFFF)
    digits = "0123456789abcdefghijklmnopqrstuvwxyz"
    tag = ""
    while True:
        number, digit = divmod(number, 36)
        tag = digits[digit] + tag
        if not number:
            return tag


# Debian's libfaketime, wherever its multiarch folder puts it.
FAKETIME_LIBRARIES = ("/usr/lib/*/faketime/libfaketime.so.1",
                      "/usr/lib/faketime/libfaketime.so.1")


def faketime_library():
    for pattern in FAKETIME_LIBRARIES:
        found = sorted(glob.glob(pattern))
        if found:
            return found[0]
    return None


def clock_apart(offset):
    """The environment that sets a program's wall clock apart from this machine's by
    `offset` ("-5": 5 s behind, "+120": two minutes ahead); its timers keep the real
    monotonic clock. None without the library."""
    library = faketime_library()
    if library is None:
        return None
    return {"LD_PRELOAD": library, "FAKETIME": offset, "FAKETIME_DONT_FAKE_MONOTONIC": "1"}


def ip(*args):
    return subprocess.run(["ip"] + list(args), capture_output=True, text=True, timeout=10)


# The suite runs on loaded two-core machines beside another suite: every wait for an event
# is given at least this long. It ends as soon as the event is there.
MIN_WAIT = 20


def wait_until(predicate, timeout, step=0.05):
    deadline = time.monotonic() + max(timeout, MIN_WAIT)
    while True:
        value = predicate()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(step)


class JexRun:
    """`files` maps paths of the board tree ("/root/trayBarInfo.txt") to the bytes they
    hold before the program first starts."""

    def __init__(self, can=None, ui_id=33, files=None, simulation=True, line_options=(),
                 options=(), netns=None, env=None, program_env=None):
        self.can = can
        self.ui_id = ui_id
        self.files = files or {}
        # Without simulation the program drives the devices on its line as on the board.
        self.simulation = simulation
        self.line_options = list(line_options)
        # Further options of the program ("-singledisplay").
        self.options = list(options)
        # The program alone runs in this network namespace; its bus is a socket file.
        self.netns = netns
        # Changes to the program's environment (a real display, say).
        self.extra_env = dict(env or {})
        # Changes for the program alone, at every launch, not for its line, its bus or the
        # tools that read it (a clock set apart, say).
        self.program_env = dict(program_env or {})
        self.line = None
        self.dir = tempfile.TemporaryDirectory(prefix="canlink-")
        self.root = os.path.join(self.dir.name, "sysroot")
        self.bus_dir = os.path.join(self.dir.name, "bus")
        self.launches = 0
        self.log_path = None
        self.helpers = []
        self.process = None
        self.env = None

    @property
    def bus_address(self):
        return "unix:path=%s/bus.sock" % self.bus_dir

    def path(self, board_path):
        return os.path.join(self.root, board_path.lstrip("/"))

    def read(self, board_path):
        """A file of the board tree, or None."""
        try:
            with open(self.path(board_path), "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def start(self, before_launch=None):
        """`before_launch(self)` runs once the tree, line and bus are ready."""
        subprocess.run([PREPARE_SYSROOT, self.root], check=True)
        for board_path, data in self.files.items():
            os.makedirs(os.path.dirname(self.path(board_path)), exist_ok=True)
            with open(self.path(board_path), "wb") as f:
                f.write(data)
        run = os.path.join(self.root, "run")
        os.makedirs(os.path.join(self.root, "dev"), exist_ok=True)
        os.makedirs(run, exist_ok=True)
        os.chmod(run, 0o700)  # the runtime folder must be private
        far = os.path.join(run, "rs485-far")
        self.helpers.append(spawn(
            ["socat", "pty,raw,echo=0,link=" + os.path.join(self.root, "dev/ttyO4"),
             "pty,raw,echo=0,link=" + far], stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL))
        if not wait_until(lambda: os.path.exists(far), 5):
            raise RuntimeError("socat made no pty pair")
        self.line = spawn([LINE_SLAVES, far] + self.line_options, stdin=subprocess.PIPE,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.helpers.append(self.line)

        os.makedirs(self.bus_dir)
        config = os.path.join(self.bus_dir, "system.conf")
        with open(config, "w") as f:
            f.write(BUS_CONFIG.format(dir=self.bus_dir))
        self.helpers.append(spawn(["dbus-daemon", "--config-file=" + config, "--nofork"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        if not wait_until(lambda: os.path.exists(os.path.join(self.bus_dir, "bus.sock")), 5):
            raise RuntimeError("no private bus")

        env = dict(os.environ)
        env.update({
            "JEX_SYSROOT": self.root, "QT_QPA_PLATFORM": "offscreen",
            "QT_QUICK_BACKEND": "software", "XDG_RUNTIME_DIR": run,
            "HOME": os.path.join(self.root, "root"),
            "DBUS_SYSTEM_BUS_ADDRESS": self.bus_address,
        })
        env.update(self.extra_env)
        env.pop("JEX_CAN", None)
        if self.can is not None:
            env["JEX_CAN"] = self.can
        self.env = env
        if before_launch:
            before_launch(self)
        return self.launch()

    def launch(self, wait=True):
        """Starts the program (again) in its tree, with its line and bus as they are; with
        `wait`, returns once it answers on its bus (else call answering())."""
        self.launches += 1
        self.log_path = os.path.join(self.dir.name, "jex-%d.log" % self.launches)
        env = dict(self.env, **self.program_env)
        with open(self.log_path, "wb") as log:
            mode = ["-simulation"] if self.simulation else []
            inside = ["ip", "netns", "exec", self.netns] if self.netns else []
            self.process = spawn(
                inside + [PROGRAM] + mode + ["-idConnector%d" % self.ui_id, "-logmodbus"]
                + self.options,
                cwd=os.path.join(self.root, "root"), env=env, stdout=log,
                stderr=subprocess.STDOUT)
        return self.answering() if wait else self

    def answering(self):
        """Waits until the program just launched answers on its bus."""
        if not wait_until(lambda: self.prop("receivedFrameMsgId") is not None, 120, 0.2):
            raise RuntimeError("the program never answered on its bus:\n" + self.log()[-3000:])
        return self

    def halt(self):
        """Stops the program alone; its tree, line and bus stay for the next launch."""
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def kill(self):
        """Kills the program at once, as a power cut would; its tree stays."""
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def line_set(self, *presets):
        """Changes registers of the line's devices together ("2:3=0x4980", ...)."""
        self.line.stdin.write((" ".join(presets) + "\n").encode())
        self.line.stdin.flush()

    def stop(self):
        self.halt()
        if self.line:
            self.line.stdin.close()
        for helper in self.helpers:
            helper.kill()
            helper.wait()
        self.helpers = []
        self.dir.cleanup()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def alive(self):
        return self.process is not None and self.process.poll() is None

    def log(self):
        """The output of the latest launch."""
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    # What a failed check of the link shows of each program: its synchronisation, its
    # comparisons with the peer and what it took from it.
    LINK_WORDS = ("PeerStateCheck", "MasterSync", "hand-back", "handed back", "known:",
                  "lacks", "stopped here", "released", "kept for the secondary",
                  "not all", "refused")

    def link_log(self):
        return "\n".join(line[-200:] for line in self.log().splitlines()
                         if any(word in line for word in self.LINK_WORDS))[-4000:]

    def monitor_replies(self):
        """(mode, channel values) of every zone-monitor reply so far."""
        replies = []
        for match in MONITOR_REPLY.finditer(self.log()):
            words = bytes.fromhex(match.group(1))
            values = [int.from_bytes(words[i:i + 2], "big", signed=True)
                      for i in range(0, 42, 2)]
            replies.append((values[0], values[1:]))
        return replies

    def memory_kb(self):
        """VmRSS and VmHWM (the peak) of the program, in kB."""
        fields = {}
        with open("/proc/%d/status" % self.process.pid) as f:
            for line in f:
                key, _, value = line.partition(":")
                if key in ("VmRSS", "VmHWM"):
                    fields[key] = int(value.split()[0])
        return fields

    def tray(self, bin_number, name):
        return self.prop(name, "tbsc%d" % bin_number)

    def prop(self, name, obj="cbm"):
        """A property of a named object read over the bus: int, bytes or text; None when
        the program does not answer."""
        try:
            out = subprocess.run(
                ["dbus-send", "--system", "--print-reply", "--reply-timeout=3000",
                 "--dest=" + SERVICE, PATH, INTERFACE + ".getObjectPropertyValue",
                 "string:" + obj, "string:" + name],
                env=self.env, capture_output=True, text=True, timeout=5)
        except subprocess.TimeoutExpired:
            return None
        if out.returncode != 0:
            return None
        text = out.stdout.split("variant", 1)[-1]
        number = re.match(r"\s+(?:u?int(?:16|32|64)|byte|double|boolean)\s+(\S+)", text)
        if number:
            value = number.group(1)
            return {"true": True, "false": False}.get(value, None) if value.isalpha() \
                else int(float(value))
        if re.match(r"\s+array \[\s*\]", text):
            return b""
        array = re.search(r"array of bytes \[(.*?)\]", text, re.S)
        if array:
            return bytes(int(b, 16) for b in array.group(1).split())
        # dbus-send writes printable bytes as text, a last zero byte as ' + \0'.
        quoted = re.search(r'array of bytes "(.*)"( \+ \\0)?', text)
        if quoted:
            return quoted.group(1).encode() + (b"\0" if quoted.group(2) else b"")
        string = re.match(r'\s+string\s+"(.*)"', text, re.S)
        return string.group(1) if string else text.strip()


class Listener:
    """canpeer.py listen --decode --json as a process of its own, its lines in a file."""

    def __init__(self, group, port, workdir):
        self.path = os.path.join(workdir, "listen-%s-%d.jsonl" % (group, port))
        self.out = open(self.path, "w")
        self.process = spawn(
            [sys.executable, CANPEER, "--group", group, "--port", str(port),
             "listen", "--decode", "--json"], stdout=self.out, stderr=subprocess.STDOUT)
        # Frames sent before it has joined would be missed.
        if not wait_until(self._joined, 10):
            raise RuntimeError("the listener never joined")

    def _joined(self):
        with open(self.path) as f:
            return "listening on" in f.read()

    def lines(self):
        # A line still being written is left for the next look.
        with open(self.path) as f:
            return [json.loads(line) for line in f if line.startswith("{") and line.endswith("\n")]

    def frames(self):
        return [l for l in self.lines() if "id" in l]

    def messages(self, kind=None, sender=None):
        return [l for l in self.lines() if "msg" in l
                and (kind is None or l["kind"] == kind)
                and (sender is None or l["sender"] == sender)]

    def stop(self):
        self.process.terminate()
        self.process.wait()
        self.out.close()


class LinkRelay:
    """The cable between two programs, each on a datagram group of its own: what one sends
    reaches the other while the relay is connected. cut() pulls the cable and mend() puts
    it back; the programs run on and see nothing but silence. A bad cable: drop() loses
    frames at random, cut_messages() lets the first frame of every multi-frame message
    through and loses the rest of it, lose() loses the next frames of one program that a
    test names (a reload request, say). inject() plays a frame to one side only, as if it
    came over the cable."""

    def __init__(self, link_a, link_b, seed=1):
        self.ends = (canpeer.Peer(*link_a), canpeer.Peer(*link_b))
        self.connected = threading.Event()
        self.connected.set()
        self.stopping = False
        self.drop_rate = 0.0
        self.cutting_messages = False
        # Per program (its link's side): [match(can_id, data), frames still to lose].
        self.losing = ([], [])
        self.lost_on_purpose = [0, 0]
        self.lock = threading.Lock()
        self.carried = [0, 0]
        self.threads = [threading.Thread(target=self._carry, args=(a, b, random.Random(seed + i)),
                                         daemon=True)
                        for i, (a, b) in enumerate((self.ends, self.ends[::-1]))]
        for thread in self.threads:
            thread.start()

    def _carry(self, source, target, rng):
        inside_message = False
        while not self.stopping:
            got = source.receive(0.1)
            if not got or not self.connected.is_set():
                continue
            datagram = got[1]
            frame = canpeer.decode_frame(datagram)
            frame_type = (frame[0] >> 4) & 0xF if frame else None
            if frame_type == canpeer.MULTI_START:
                inside_message = self.cutting_messages
            elif frame_type in (canpeer.MULTI_PACKET, canpeer.MULTI_END) and inside_message:
                inside_message = frame_type != canpeer.MULTI_END
                continue
            if frame and self._lost_on_purpose(self.ends.index(source), frame):
                continue
            if self.drop_rate and rng.random() < self.drop_rate:
                continue
            self.carried[self.ends.index(target)] += 1
            target.send_datagram(datagram)

    def _lost_on_purpose(self, side, frame):
        with self.lock:
            for rule in self.losing[side]:
                if rule[1] > 0 and rule[0](*frame):
                    rule[1] -= 1
                    self.lost_on_purpose[side] += 1
                    return True
        return False

    def lose(self, side, match, times=1):
        """Loses the next `times` frames of the program on link `side` (0 or 1) for which
        `match(can_id, data)` holds."""
        with self.lock:
            self.losing[side].append([match, times])

    def lost(self, side):
        """How many frames of that program lose() has lost so far."""
        with self.lock:
            return self.lost_on_purpose[side]

    def inject(self, side, can_id, data):
        """A frame to the program on link `side` (0 or 1) alone."""
        self.ends[side].send(can_id, data)

    def drop(self, rate):
        self.drop_rate = rate

    def cut_messages(self, on=True):
        self.cutting_messages = on

    def cut(self):
        self.connected.clear()

    def mend(self):
        self.connected.set()

    def close(self):
        self.stopping = True
        for thread in self.threads:
            thread.join()
        for end in self.ends:
            end.close()
