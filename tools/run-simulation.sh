#!/bin/sh
# Builds the cabinet and runs it in simulation mode as a single 5x2 primary (UI id 32),
# in a board tree of its own. In a window where there is a display, offscreen otherwise.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build="${JEX_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" >/dev/null
cmake --build "$build" --target jex jexlinesim -j "$(nproc)"

export JEX_SYSROOT="${JEX_SYSROOT:-$build/sim-root}"
"$here/tools/prepare-sysroot.sh" "$JEX_SYSROOT"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    export QT_QPA_PLATFORM=offscreen
    echo "No display: running offscreen (stop with Ctrl+C)."
fi
[ "${QT_QPA_PLATFORM:-}" = offscreen ] && export QT_QUICK_BACKEND=software
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$JEX_SYSROOT/run}"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

helper_pids=""
trap 'for p in $helper_pids; do kill "$p" 2>/dev/null; done' EXIT INT TERM

# The cloud link needs a system bus; without one, bring up a private bus for this run.
if [ -z "${DBUS_SYSTEM_BUS_ADDRESS:-}" ] && command -v dbus-daemon >/dev/null; then
    bus_dir="$JEX_SYSROOT/run/dbus"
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
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$bus_dir/bus.sock"
fi

# The RS-485 line: requests that bypass the simulated slaves (reader polls, fan requests,
# the settings store's configuration access) go to the serial port. A pty pair stands in
# for the line and a simulated IO board and readers answer on its far end, so the
# simulation raises no line or reader errors of its own.
if command -v socat >/dev/null; then
    line_dir="$JEX_SYSROOT/run/rs485"
    mkdir -p "$line_dir" "$JEX_SYSROOT/dev"
    rm -f "$JEX_SYSROOT/dev/ttyO4" "$line_dir/far"
    socat pty,raw,echo=0,link="$JEX_SYSROOT/dev/ttyO4" pty,raw,echo=0,link="$line_dir/far" &
    helper_pids="$helper_pids $!"
    tries=0
    while [ ! -e "$line_dir/far" ] && [ "$tries" -lt 50 ]; do sleep 0.1; tries=$((tries + 1)); done
    "$build/jexlinesim" "$line_dir/far" &
    helper_pids="$helper_pids $!"
else
    echo "socat missing: the serial line has no devices on it."
fi

cd "$JEX_SYSROOT/root"
"$build/jex" -simulation -idConnector32 "$@"
