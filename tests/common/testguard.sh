#!/bin/sh
# Runs one test in a folder of its own and, where the system lets us, in process, mount and
# network namespaces of its own. Whatever the test starts (daemons that fork away included)
# dies with it, also when CTest stops it on a time-out or someone kills it, and its caches,
# settings, temporary files and ports are its own, so tests running side by side never meet.
set -eu

base=$(mktemp -d "${TMPDIR:-/tmp}/jextest.XXXXXX")
# Searchable, so that a client a test runs as another user reaches sockets in it.
chmod 755 "$base"
mkdir -p "$base/cache" "$base/config" "$base/data" "$base/tmp" "$base/work"
mkdir -m 700 "$base/runtime"
export JEX_TEST_FOLDER="$base" XDG_CACHE_HOME="$base/cache" XDG_CONFIG_HOME="$base/config" \
       XDG_DATA_HOME="$base/data" XDG_RUNTIME_DIR="$base/runtime" TMPDIR="$base/tmp"
cd "$base/work"

# A shard ("2/3") runs every n-th test case (a function, or one row of a table) of a QtTest
# program, so that a long program runs as several tests side by side, each well inside its
# time-out.
if [ -n "${JEX_TEST_SHARD:-}" ]; then
    index=${JEX_TEST_SHARD%/*}
    count=${JEX_TEST_SHARD#*/}
    cases=$("$1" -datatags 2>/dev/null |
            awk -v i="$index" -v n="$count" '
                { name = $2; tag = $0; sub(/^[^ ]+ [^ ]+ ?/, "", tag) }
                (NR - 1) % n == i - 1 { print (tag == "" ? name : name ":" tag) }')
    if [ -z "$cases" ]; then
        echo "testguard: shard $JEX_TEST_SHARD of $1 has no test cases" >&2
        rm -rf "$base"
        exit 1
    fi
    while IFS= read -r case; do
        set -- "$@" "$case"
    done <<EOF
$cases
EOF
fi

# Process 1 of the namespace: runs the test, passes a stop on to it, and once it has ended
# stops everything else in the namespace before the folder goes.
init='
ip link set lo up 2>/dev/null || true
# X servers of tests side by side must not meet. Their lock files in /tmp name process ids
# of other namespaces, which look stale, so two servers can take one display number; the
# socket file made last then wins, and a client that cannot use the abstract socket (the
# program run in a network namespace of its own) reached the other test'"'"'s server. Each
# test has a socket folder of its own.
mkdir -p -m 1777 /tmp/.X11-unix 2>/dev/null && mount -t tmpfs -o mode=1777 jextest-x11 /tmp/.X11-unix 2>/dev/null || true
"$@" &
test_pid=$!
trap "kill -TERM $test_pid 2>/dev/null || true" TERM INT HUP
rc=0
wait "$test_pid" || rc=$?
while kill -0 "$test_pid" 2>/dev/null; do
    rc=0
    wait "$test_pid" || rc=$?
done
kill -KILL -1 2>/dev/null || true
rm -rf "$JEX_TEST_FOLDER"
exit "$rc"
'

# Only where a namespace of our own can also bring its loopback up.
if unshare --pid --mount --net --fork --kill-child --mount-proc ip link set lo up 2>/dev/null; then
    exec unshare --pid --mount --net --fork --kill-child --mount-proc -- sh -c "$init" testguard "$@"
fi

# No namespaces here (not root): the folder is still the test's own.
rc=0
"$@" || rc=$?
rm -rf "$base"
exit "$rc"
