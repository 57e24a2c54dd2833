#!/bin/sh
# Unpacks a downloaded update package and runs the package's own updatescript.sh.
set -eu
package="$1"
workdir=/root/networkUpdates/unpacked
rm -rf "$workdir"
mkdir -p "$workdir"
tar -xf "/root/networkUpdates/$package" -C "$workdir"
cd "$workdir"
sh ./updatescript.sh
