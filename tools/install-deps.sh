#!/bin/sh
# Installs the Debian 12 packages needed to build, run and test the cabinet controller.
set -eu
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
    build-essential cmake ccache pkg-config \
    qtbase5-dev qtbase5-dev-tools qtdeclarative5-dev qtdeclarative5-dev-tools \
    qtquickcontrols2-5-dev \
    qml-module-qtquick2 qml-module-qtquick-window2 qml-module-qtquick-controls2 \
    qml-module-qtquick-templates2 qml-module-qtquick-layouts qml-module-qtqml-models2 \
    qml-module-qttest libqt5serialport5-dev qttools5-dev qttools5-dev-tools \
    libqt5svg5-dev libqt5quickwidgets5 \
    libmodbus-dev clang-14 libclang-rt-14-dev \
    dbus dbus-bin libglib2.0-bin socat xvfb xauth xdotool x11-apps netpbm \
    procps python3 iproute2 libssl-dev openssl faketime libfaketime
# An NTP server for the clock tests. Its service must not start and touch this machine's
# clock: without a policy of our own, one is set for the install.
if [ -e /usr/sbin/policy-rc.d ]; then
    apt-get install -y -qq --no-install-recommends chrony
else
    printf '#!/bin/sh\nexit 101\n' > /usr/sbin/policy-rc.d
    chmod +x /usr/sbin/policy-rc.d
    apt-get install -y -qq --no-install-recommends chrony || { rm -f /usr/sbin/policy-rc.d; exit 1; }
    rm -f /usr/sbin/policy-rc.d
fi
