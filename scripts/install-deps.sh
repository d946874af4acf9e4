#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, only when one is missing.
# Further package names on the command line are installed the same way (the screenshot
# scripts name the X tools they use).
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config ccache
      qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite libqt5serialport5-dev libqt5svg5-dev libqt5opengl5-dev
      qttools5-dev qttools5-dev-tools libqwt-qt5-dev sqlite3
      libmodbus-dev socat libeigen3-dev xvfb)
missing=()
for p in "${pkgs[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
