#!/bin/sh
# Prepares a small board tree for running the cabinet off the board:
#   tools/prepare-sysroot.sh DIR
# Every absolute path the program uses is taken below DIR (JEX_SYSROOT=DIR). The board
# programs it starts are stand-in scripts, so nothing touches this machine's own files.
set -eu
root="$1"
mkdir -p "$root/root" "$root/bin" "$root/sbin" "$root/usr/bin" "$root/usr/sbin" \
         "$root/etc" "$root/dev" "$root/media/usbstorage" \
         "$root/sys/class/gpio" "$root/sys/module/usbcore/parameters"

stub() {
    # stub PATH BODY: a stand-in program that runs BODY with /bin/sh
    printf '#!/bin/sh\n%s\n' "$2" > "$root$1"
    chmod +x "$root$1"
}
[ -e "$root/bin/sync" ] || stub /bin/sync 'exit 0'
# No USB stick is mounted in the simulation.
[ -e "$root/bin/mount" ] || stub /bin/mount 'echo "/dev/root on / type ext4 (rw)"'
