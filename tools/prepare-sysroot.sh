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
