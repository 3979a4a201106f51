#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, only those that are missing.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config
    qtbase5-dev libqt5sql5-sqlite libsqlite3-dev
    libquazip1-qt5-dev libssl-dev liblog4cxx-dev
    openssl qttranslations5-l10n
    qttools5-dev qttools5-dev-tools qtbase5-private-dev fonts-open-sans fonts-dejavu-core
    libqt5serialport5-dev cups-daemon cups-client
    libsane-dev libsane1 sane-utils
    qtmultimedia5-dev libqt5multimedia5-plugins gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
    libqt5webkit5-dev poppler-utils
)

missing=()
for package in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
