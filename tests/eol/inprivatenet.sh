#!/bin/sh
# Runs a test program in a network namespace of its own, with nothing but a loopback that
# the test may take down. JEX_OUTER_NETNS names the namespace it was started from, so the
# test can tell; where no namespace can be made it runs as it is and skips what needs one.
JEX_OUTER_NETNS=$(readlink /proc/self/ns/net)
export JEX_OUTER_NETNS
if unshare -n true 2>/dev/null; then
    exec unshare -n -- sh -c 'ip link set lo up && exec "$@"' sh "$@"
fi
exec "$@"
