#!/bin/sh
# Builds the cabinet and runs it in simulation mode as a single 5x2 primary (UI id 32),
# in a board tree of its own. In a window where there is a display, offscreen otherwise.
#   tools/run-simulation.sh [options for the program]
#   tools/run-simulation.sh --pair <primary UI id> [options]
# With --pair, the primary and its mirror or secondary display run side by side as two
# processes, each in its own board tree with its own system bus, linked by a loopback
# datagram group in place of CAN. Ctrl+C stops both.
set -eu
pair=""
if [ "${1:-}" = "--pair" ]; then
    pair="${2:?--pair needs the primary UI id}"
    shift 2
fi
here=$(cd "$(dirname "$0")/.." && pwd)
build="${JEX_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" >/dev/null
cmake --build "$build" --target jex jexlinesim -j "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    export QT_QPA_PLATFORM=offscreen
    echo "No display: running offscreen (stop with Ctrl+C)."
fi
[ "${QT_QPA_PLATFORM:-}" = offscreen ] && export QT_QUICK_BACKEND=software

helper_pids=""
trap 'for p in $helper_pids; do kill "$p" 2>/dev/null; done' EXIT INT TERM

# A private system bus for one board tree, unless the caller gave one.
start_bus() {
    bus_dir="$1/run/dbus"
    mkdir -p "$bus_dir"
    cat > "$bus_dir/system.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$bus_dir/bus.sock</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/><allow eavesdrop="true"/>
  </policy>
</busconfig>
CONF
    bus_pid=$(dbus-daemon --config-file="$bus_dir/system.conf" --fork --print-pid)
    helper_pids="$helper_pids $bus_pid"
    bus_address="unix:path=$bus_dir/bus.sock"
}

# The RS-485 line: requests that bypass the simulated slaves (reader polls, fan requests,
# the settings store's configuration access) go to the serial port. A pty pair stands in
# for the line and a simulated IO board and readers answer on its far end, so the
# simulation raises no line or reader errors of its own.
start_line() {
    if ! command -v socat >/dev/null; then
        echo "socat missing: the serial line has no devices on it."
        return
    fi
    line_dir="$1/run/rs485"
    mkdir -p "$line_dir" "$1/dev"
    rm -f "$1/dev/ttyO4" "$line_dir/far"
    socat pty,raw,echo=0,link="$1/dev/ttyO4" pty,raw,echo=0,link="$line_dir/far" &
    helper_pids="$helper_pids $!"
    tries=0
    while [ ! -e "$line_dir/far" ] && [ "$tries" -lt 50 ]; do sleep 0.1; tries=$((tries + 1)); done
    "$build/jexlinesim" "$line_dir/far" &
    helper_pids="$helper_pids $!"
}

# start_controller ROOT UIID [options]: one controller in board tree ROOT, in the background.
start_controller() {
    root="$1"
    ui="$2"
    shift 2
    "$here/tools/prepare-sysroot.sh" "$root"
    mkdir -p "$root/run" && chmod 700 "$root/run"
    # A new tree gets a cabinet in service: ten products on every bin and its identity, so
    # there is something to hold and no first-start dialog asks for the serial number.
    if [ ! -e "$root/root/productsList.txt" ]; then
        cp "$here/tools/simulation-menu/"*.txt "$root/root/"
    fi
    bus_address="${DBUS_SYSTEM_BUS_ADDRESS:-}"
    if [ -z "$bus_address" ] && command -v dbus-daemon >/dev/null; then
        start_bus "$root"
    fi
    start_line "$root"
    (cd "$root/root" && JEX_SYSROOT="$root" XDG_RUNTIME_DIR="$root/run" \
        DBUS_SYSTEM_BUS_ADDRESS="$bus_address" exec "$build/jex" -simulation "-idConnector$ui" "$@") &
    helper_pids="$helper_pids $!"
    last_pid=$!
}

# The display each primary is paired with.
peer_of() {
    case "$1" in
        1) echo 2 ;;
        9) echo 10 ;;
        12|13) echo 14 ;;
        17) echo 18 ;;
        19) echo 18 ;;
        20) echo 24 ;;
        33) echo 34 ;;
        36) echo 40 ;;
        *) echo "" ;;
    esac
}

if [ -z "$pair" ]; then
    start_controller "${JEX_SYSROOT:-$build/sim-root}" "${JEX_UI_ID:-32}" "$@"
    wait "$last_pid"
    exit
fi

peer=$(peer_of "$pair")
if [ -z "$peer" ]; then
    echo "UI id $pair has no peer display to pair with." >&2
    exit 2
fi
# One datagram group for the pair, a port of its own per run.
export JEX_CAN="${JEX_CAN:-udp:239.255.74.1:$((47100 + $$ % 1000))}"
echo "Primary $pair and its peer $peer on $JEX_CAN (stop with Ctrl+C)."
start_controller "$build/sim-root-$pair" "$pair" "$@"
primary_pid=$last_pid
start_controller "$build/sim-root-$peer" "$peer" "$@"
wait "$primary_pid"
