"""The real program as a primary in a network namespace of its own, its Wi-Fi a veth pair
end named wlan0 whose far end (the gateway) sits in a second namespace. The IoT agent's
installation marker and hand-over file make the program rewrite the network files and run
the network tools at start-up; the stand-in tools of the board tree note their arguments.
Needs root and ip(8)."""

import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "canlink"))
import jexrun  # noqa: E402
from jexrun import JexRun, ip, run_tag, wait_until  # noqa: E402

WLAN_ADDRESS = "192.168.10.23"
GATEWAY = "192.168.10.1"
# The stand-in ifconfig and iwconfig show this board, so the namespace's wlan0 matches it.
WLAN_MAC = "00:1e:c0:12:34:56"

MARKER = "/root/convert_to_kivo.txt"
CREDENTIALS = "/creds.cfg"
HAND_OVER = "/root/updates/wpa_supplicant.conf"
OLD_SUPPLICANT = b'network={\n  ssid="Old"\n}\n'
OLD_INTERFACES = b"auto lo\niface lo inet loopback\n"
# The settings before the conversion: a static Ethernet, the Wi-Fi off.
OLD_CONFIG = (b"staticIPEnabled=true\nipAddress=10.0.0.5\nnetmask=255.255.255.0\n"
              b"gateway=10.0.0.1\nethEnabled=true\nwifiEnabled=false\nwifiStaticIp=true\n"
              b"wifiSSID=Office\nwifiPassword=office-pass\n")

EXPECTED_SUPPLICANT = (b"ctrl_interface=/var/run/wpa_supplicant\n"
                       b"ctrl_interface_group=0\n"
                       b"eapol_version=1\n"
                       b"ap_scan=1\n"
                       b"fast_reauth=1\n"
                       b"\n"
                       b"country=US\n"
                       b"\n"
                       b"network={\n"
                       b'  ssid="Kitchen"\n'
                       b"  scan_ssid=1\n"
                       b'  psk="a=b=c=d=e"\n'
                       b"  proto=RSN\n"
                       b"  key_mgmt=WPA-PSK\n"
                       b"}\n")
# The hand-over turns the Ethernet off and the Wi-Fi on, by DHCP.
EXPECTED_INTERFACES = (b"auto lo\niface lo inet loopback\n\n"
                       b"#auto eth0 \n"
                       b"#iface eth0 inet static \n"
                       b"#    address 10.0.0.5 \n"
                       b"#    netmask 255.255.255.0 \n"
                       b"#    gateway 10.0.0.1 \n"
                       b"\n"
                       b"auto wlan0 \n"
                       b"iface wlan0 inet dhcp\n")
# The settings store's tools as it applies the hand-over, in their order.
EXPECTED_CHAIN = ["/sbin/ifdown eth0", "/sbin/ifconfig eth0 0.0.0.0",
                  "/sbin/ifdown wlan0", "/sbin/ifconfig wlan0 0.0.0.0",
                  "/usr/sbin/wpa_cli reconfigure", "/sbin/ifup wlan0", "/sbin/route -n"]
# The Wi-Fi monitor's own checks run beside the chain at their own pace.
MONITOR_TOOLS = {"/usr/sbin/iwconfig wlan0", "/sbin/ifconfig wlan0"}

# ifup notes its start like the other stand-ins, then holds the chain until released.
HELD_IFUP = """#!/bin/sh
printf '%s %s\\t%s\\n' "$(date +%s.%N)" /sbin/ifup "$*" >> '{log}'
n=0
while [ ! -e '{release}' ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n + 1)); done
"""


# One ICMP echo to argv[1] over a raw socket: this host may have no ping of its own.
ECHO = r"""
import socket, struct, sys
def checksum(data):
    total = sum(struct.unpack("!%dH" % (len(data) // 2), data))
    total = (total >> 16) + (total & 0xFFFF)
    return ~(total + (total >> 16)) & 0xFFFF
body = struct.pack("!BBHHH", 8, 0, 0, 0x4A58, 1) + b"jex"
packet = body[:2] + struct.pack("!H", checksum(body + b"\0")) + body[4:]
s = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_ICMP)
s.settimeout(3)
s.sendto(packet, (sys.argv[1], 0))
while True:
    reply = s.recv(1024)
    if reply[20] == 0 and reply[24:26] == b"\x4a\x58":
        sys.exit(0)
"""


def mode_of(path):
    return os.stat(path).st_mode & 0o777


class Namespaces:
    """The program's namespace with wlan0 and the gateway's with the far end, both named
    after this process."""

    def __init__(self):
        tag = run_tag()
        self.board = "jexnet-b%s" % tag
        self.gateway = "jexnet-g%s" % tag
        self.near, self.far = "jxw%s" % tag, "jxg%s" % tag

    def create(self):
        steps = [
            ("netns", "add", self.board), ("netns", "add", self.gateway),
            ("link", "add", self.near, "type", "veth", "peer", "name", self.far),
            ("link", "set", self.near, "netns", self.board),
            ("link", "set", self.far, "netns", self.gateway),
            ("-n", self.board, "link", "set", self.near, "name", "wlan0"),
            ("-n", self.board, "link", "set", "wlan0", "address", WLAN_MAC),
            ("-n", self.board, "addr", "add", WLAN_ADDRESS + "/24", "broadcast", "+",
             "dev", "wlan0"),
            ("-n", self.board, "link", "set", "wlan0", "up"),
            ("-n", self.board, "link", "set", "lo", "up"),
            ("-n", self.gateway, "addr", "add", GATEWAY + "/24", "dev", self.far),
            ("-n", self.gateway, "link", "set", self.far, "up"),
            ("-n", self.board, "route", "add", "default", "via", GATEWAY),
        ]
        for step in steps:
            done = ip(*step)
            if done.returncode != 0:
                raise RuntimeError("ip %s: %s" % (" ".join(step), done.stderr))

    def remove(self):
        # Deleting a namespace takes its end of the pair, and with it the other end.
        ip("link", "del", self.near)
        ip("netns", "del", self.board)
        ip("netns", "del", self.gateway)


def tool_starts(run):
    """The stand-ins' starts in the tree's log, each as "program arguments"."""
    text = (run.read("/run/tools.log") or b"").decode()
    return [line.split(" ", 1)[1].replace("\t", " ") for line in text.splitlines()]


@unittest.skipUnless(hasattr(os, "geteuid") and os.geteuid() == 0, "needs root")
@unittest.skipUnless(shutil.which("ip"), "needs ip")
class KivoConversion(unittest.TestCase):

    def setUp(self):
        missing = jexrun.missing_tools()
        if missing:
            self.skipTest("missing " + " ".join(missing))
        self.spaces = Namespaces()
        self.addCleanup(self.spaces.remove)
        self.spaces.create()
        reached = subprocess.run(["ip", "netns", "exec", self.spaces.board, sys.executable,
                                  "-c", ECHO, GATEWAY], capture_output=True, timeout=10)
        self.assertEqual(reached.returncode, 0, "the gateway does not answer: %s"
                         % reached.stderr.decode())

        self.run_ = JexRun(can=None, ui_id=32, simulation=True, netns=self.spaces.board, files={
            "/root/config.txt": OLD_CONFIG,
            MARKER: b"",
            CREDENTIALS: b"token",
            HAND_OVER: b'ctrl_interface=/var/run/wpa_supplicant\nssid="Kitchen"\npsk="a=b=c=d=e"\n',
            "/etc/wpa_supplicant.conf": OLD_SUPPLICANT,
            "/etc/network/interfaces": OLD_INTERFACES,
        })
        self.addCleanup(self.run_.stop)
        self.release = os.path.join(self.run_.dir.name, "release-ifup")
        self.addCleanup(self.release_ifup)

    def release_ifup(self):
        open(self.release, "w").close()

    def hold_ifup(self, run):
        ifup = run.path("/sbin/ifup")
        with open(ifup, "w") as f:
            f.write(HELD_IFUP.format(log=run.path("/run/tools.log"), release=self.release))
        os.chmod(ifup, 0o755)

    def test_hand_over_applied_and_read_back(self):
        run = self.run_.start(before_launch=self.hold_ifup)

        # While ifup holds the chain, the files are in place and the bus answers.
        self.assertTrue(wait_until(lambda: "/sbin/ifup wlan0" in tool_starts(run), 30),
                        "\n".join(tool_starts(run)) + run.log()[-3000:])
        self.assertEqual(run.prop("iotType", "configManager"), "KWO_KIVO")
        started = tool_starts(run)
        self.assertNotIn("/sbin/route -n", started[started.index("/sbin/ifup wlan0"):])
        self.assertEqual(run.read("/etc/wpa_supplicant.conf"), EXPECTED_SUPPLICANT)
        self.assertEqual(run.read("/etc/network/interfaces"), EXPECTED_INTERFACES)
        self.release_ifup()

        for path, backup, old, mode in (
                ("/etc/wpa_supplicant.conf", "/etc/wpa_supplicant.bak", OLD_SUPPLICANT, 0o600),
                ("/etc/network/interfaces", "/etc/network/interfaces.bak", OLD_INTERFACES,
                 0o644)):
            with self.subTest(path):
                self.assertEqual(run.read(backup), old)
                self.assertEqual(mode_of(run.path(path)), mode)
                self.assertEqual(mode_of(run.path(backup)), mode)
        # Nothing half-written is left beside them.
        self.assertEqual(sorted(os.listdir(run.path("/etc"))),
                         ["network", "wpa_supplicant.bak", "wpa_supplicant.conf"])
        self.assertEqual(sorted(os.listdir(run.path("/etc/network"))),
                         ["interfaces", "interfaces.bak"])
        self.assertIsNone(run.read(MARKER))
        self.assertIsNone(run.read(CREDENTIALS))

        # The chain runs from its first ifdown on (a read-back at start-up may come first)
        # and ends in the read-back of wlan0's live figures once ifup has ended.
        def chain():
            return [t for t in tool_starts(run)
                    if t not in MONITOR_TOOLS and not t.startswith("/usr/bin/ping")]

        def chain_from_first_ifdown():
            started = chain()
            if EXPECTED_CHAIN[0] not in started:
                return []
            return started[started.index(EXPECTED_CHAIN[0]):]

        self.assertTrue(wait_until(
            lambda: len(chain_from_first_ifdown()) >= len(EXPECTED_CHAIN), 30),
            "\n".join(chain()) + run.log()[-3000:])
        self.assertEqual(chain_from_first_ifdown()[:len(EXPECTED_CHAIN)], EXPECTED_CHAIN,
                         chain())
        self.assertEqual([t for t in chain() if t.startswith("/sbin/ifup")],
                         ["/sbin/ifup wlan0"])

        # The figures that read-back brings (the start-up one may have brought some before).
        expected = {
            "wifiIpAddr": WLAN_ADDRESS, "wifiNetmask": "255.255.255.0",
            "wifiBroadcast": "192.168.10.255", "wifiGateway": GATEWAY,
            "wifiInterfaceName": "wlan0", "macAddress": WLAN_MAC.upper(),
            "wifiSSID": "Kitchen", "wifiSSIDRestore": "Office", "wifiEnabled": True,
            "ethEnabled": False, "wifiStaticIp": False}

        def config():
            return {name: run.prop(name, "configManager") for name in expected}

        wait_until(lambda: config() == expected, 30)
        self.assertEqual(config(), expected, run.log()[-3000:])

        # The monitor's figures come from the stand-in iwconfig and ifconfig, each read by
        # a check of its own.
        figures = {
            "essid": "Kitchen", "accessPoint": "00:1E:C0:AA:BB:01", "signalLevel": 96,
            "signalLevelDecibel": -52, "frequency": "2.437", "inet": WLAN_ADDRESS,
            "netmask": "255.255.255.0", "broadcast": "192.168.10.255"}

        def monitor():
            return {name: run.prop(name, "wifiMon") for name in figures}

        wait_until(lambda: monitor() == figures, 30)
        self.assertEqual(monitor(), figures)

        # The gateway goes to ping as an argument of its own.
        ping = "/usr/bin/ping -c8 -w4 " + GATEWAY
        self.assertTrue(wait_until(lambda: ping in tool_starts(run), 40),
                        "\n".join(tool_starts(run)))
        self.assertEqual([t for t in tool_starts(run) if t.startswith("/usr/bin/ping")
                          and t != ping], [])
        self.assertTrue(run.alive(), run.log()[-3000:])


if __name__ == "__main__":
    unittest.main()
