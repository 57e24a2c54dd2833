#!/bin/sh
# Prepares a small board tree for running the cabinet off the board:
#   tools/prepare-sysroot.sh DIR
# Every absolute path the program uses is taken below DIR (JEX_SYSROOT=DIR). The board
# programs it starts are stand-in scripts, so nothing touches this machine's own files.
set -eu
root="$1"
mkdir -p "$root/root" "$root/bin" "$root/sbin" "$root/usr/bin" "$root/usr/sbin" \
         "$root/etc" "$root/dev" "$root/run" "$root/media/usbstorage" \
         "$root/sys/class/gpio" "$root/sys/module/usbcore/parameters"

stub() {
    # stub PATH BODY: a stand-in program that runs BODY with /bin/sh
    printf '#!/bin/sh\n%s\n' "$2" > "$root$1"
    chmod +x "$root$1"
}
[ -e "$root/bin/sync" ] || stub /bin/sync 'exit 0'
# No USB stick is mounted in the simulation.
[ -e "$root/bin/mount" ] || stub /bin/mount 'echo "/dev/root on / type ext4 (rw)"'
# A short, fixed kernel log.
[ -e "$root/bin/dmesg" ] || stub /bin/dmesg 'printf "%s\n" "[    0.000000] Booting Linux on physical CPU 0x0" \
    "[    1.204311] usb 1-1: new high-speed USB device number 2" \
    "[    2.318842] can0: bit-timing not yet defined"'

# There is no sound device off the board: the players note each start with its arguments
# (tab-separated after a time stamp) in the tree's /run/players.log and end at once.
abs_root=$(cd "$root" && pwd)
player() {
    body=$(cat <<EOF
tab=\$(printf '\\t')
line="\$(date +%s.%N) $1"
for a in "\$@"; do line="\$line\$tab\$a"; done
printf '%s\\n' "\$line" >> '$abs_root/run/players.log'
EOF
)
    stub "$1" "$body"
}
[ -e "$root/usr/bin/play" ] || player /usr/bin/play
[ -e "$root/usr/bin/gst-launch-0.10" ] || player /usr/bin/gst-launch-0.10

# Network tools. ifup, ifdown, wpa_cli, route and ping note each start with its arguments
# (tab-separated after a time stamp) in the tree's /run/tools.log and end at once; route
# also prints this machine's routing table the way "route -n" does. iwlist and ifconfig
# print fixed output of a board with one access point in reach.
mkdir -p "$root/etc/network" "$root/root/updates" "$root/var/log"
logged() {
    # logged PATH [EXTRA]: a stand-in that notes its start, then runs EXTRA
    body=$(cat <<EOF
tab=\$(printf '\\t')
line="\$(date +%s.%N) $1"
for a in "\$@"; do line="\$line\$tab\$a"; done
printf '%s\\n' "\$line" >> '$abs_root/run/tools.log'
${2:-}
EOF
)
    stub "$1" "$body"
}
[ -e "$root/sbin/ifup" ] || logged /sbin/ifup
[ -e "$root/sbin/ifdown" ] || logged /sbin/ifdown
[ -e "$root/usr/sbin/wpa_cli" ] || logged /usr/sbin/wpa_cli 'echo OK'
[ -e "$root/bin/ping" ] || logged /bin/ping
route_table=$(cat <<'ROUTE'
echo "Kernel IP routing table"
echo "Destination     Gateway         Genmask         Flags Metric Ref    Use Iface"
[ -r /proc/net/route ] && awk '
function byte(h, i) { return (index("0123456789ABCDEF", substr(h, i, 1)) - 1) * 16 \
                             + index("0123456789ABCDEF", substr(h, i + 1, 1)) - 1 }
function ip(h) { h = toupper(h); return byte(h, 7) "." byte(h, 5) "." byte(h, 3) "." byte(h, 1) }
NR > 1 { printf "%-15s %-15s %-15s %-5s %-6s %-6s %3s %s\n", ip($2), ip($3), ip($8), "UG", $7, $5, $6, $1 }
' /proc/net/route
exit 0
ROUTE
)
[ -e "$root/sbin/route" ] || logged /sbin/route "$route_table"
ifconfig_out=$(cat <<'IFCONFIG'
[ $# -gt 1 ] && exit 0
cat <<'OUT'
wlan0: flags=4163<UP,BROADCAST,RUNNING,MULTICAST>  mtu 1500
        inet 192.168.10.23  netmask 255.255.255.0  broadcast 192.168.10.255
        ether 00:1e:c0:12:34:56  txqueuelen 1000  (Ethernet)
        RX packets 1843  bytes 211742 (206.7 KiB)
        TX packets 912  bytes 98311 (96.0 KiB)
OUT
IFCONFIG
)
[ -e "$root/sbin/ifconfig" ] || logged /sbin/ifconfig "$ifconfig_out"
iwlist_out=$(cat <<'IWLIST'
cat <<'OUT'
wlan0     Scan completed :
          Cell 01 - Address: 00:1E:C0:AA:BB:01
                    Channel:6
                    Frequency:2.437 GHz (Channel 6)
                    Quality=58/70  Signal level=-52 dBm
                    Encryption key:on
                    ESSID:"Kitchen"
          Cell 02 - Address: 00:1E:C0:AA:BB:02
                    Channel:11
                    Frequency:2.462 GHz (Channel 11)
                    Quality=30/70  Signal level=-80 dBm
                    Encryption key:on
                    ESSID:"Office"
OUT
IWLIST
)
[ -e "$root/usr/sbin/iwlist" ] || stub /usr/sbin/iwlist "$iwlist_out"

# The Wi-Fi monitor's tools: iwconfig shows a link to the access point above; ping notes
# its arguments like the tools above; tar notes its start and makes the archive with this
# machine's tar, in the folder it is started in.
iwconfig_out=$(cat <<'IWCONFIG'
cat <<'OUT'
wlan0     IEEE 802.11  ESSID:"Kitchen"
          Mode:Managed  Frequency:2.437 GHz  Access Point: 00:1E:C0:AA:BB:01
          Bit Rate=65 Mb/s   Tx-Power=31 dBm
          Retry short limit:7   RTS thr:off   Fragment thr:off
          Power Management:off
          Link Quality=58/70  Signal level=-52 dBm
          Rx invalid nwid:0  Rx invalid crypt:0  Rx invalid frag:0
OUT
IWCONFIG
)
[ -e "$root/usr/sbin/iwconfig" ] || logged /usr/sbin/iwconfig "$iwconfig_out"
[ -e "$root/usr/bin/ping" ] || logged /usr/bin/ping
[ -e "$root/usr/bin/tar" ] || logged /usr/bin/tar 'exec tar "$@"'

# The clock: date and hwclock only note their start, so this machine's clock is never set;
# the installation's NTP server is one on this machine.
[ -e "$root/bin/date" ] || logged /bin/date
[ -e "$root/sbin/hwclock" ] || logged /sbin/hwclock
[ -e "$root/root/ntpServerInfo.txt" ] || printf 'ntpServerName=127.0.0.1\n' > "$root/root/ntpServerInfo.txt"
