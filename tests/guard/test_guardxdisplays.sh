#!/bin/sh
# Tests run side by side each with a virtual X display of their own: a client that can only
# reach a display through its socket file (it runs in a network namespace of its own, as
# the program does in the end-of-line run) must reach its own test's server, never the
# server of a test beside it. Two guarded tests start servers of different sizes at once;
# each asks its own for its size from another network namespace.
#   test_guardxdisplays.sh GUARD
set -eu
guard="$1"
for tool in Xvfb xdotool unshare; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done
unshare -n true 2>/dev/null || { echo "SKIP: no network namespaces here"; exit 77; }

# One guarded test: a server of the given size, then the size its socket file leads to.
one='
fd_file="$TMPDIR/display"
Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
server=$!
i=0
while [ ! -s "$fd_file" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
display=":$(cat "$fd_file")"
# Both servers up before either asks.
touch "$2/up.$1"
i=0
while [ "$(ls "$2" | grep -c "^up\.")" -lt 2 ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i + 1)); done
unshare -n env DISPLAY="$display" xdotool getdisplaygeometry > "$2/seen.$1" 2>&1 || true
kill "$server"
wait "$server" || true
'
shared=$(mktemp -d "${TMPDIR:-/tmp}/guardx.XXXXXX")
chmod 777 "$shared"
"$guard" sh -c "$one" one 1024x768 "$shared" &
first=$!
"$guard" sh -c "$one" one 640x480 "$shared" &
second=$!
wait "$first" "$second" || true
status=0
for size in 1024x768 640x480; do
    seen=$(cat "$shared/seen.$size" 2>/dev/null || echo "nothing")
    expected=$(echo "$size" | tr x ' ')
    if [ "$seen" = "$expected" ]; then
        echo "PASS: the test with a $size display reached its own server"
    else
        echo "FAIL: the test with a $size display reached: $seen"
        status=1
    fi
done
rm -rf "$shared"
exit $status
