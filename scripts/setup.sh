#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Sorvane need.
# Packages already present are left alone; apt-get runs only when something is missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config clang clang-format libclang-rt-14-dev unzip git
    qt6-base-dev qt6-base-dev-tools libgl-dev fonts-ipafont-gothic
    libportmidi-dev libzip-dev zlib1g-dev libpugixml-dev libicu-dev
    libgtest-dev libgmock-dev libbenchmark-dev libxlsxwriter-dev
    libfluidsynth-dev libglib2.0-dev libpulse-dev fluid-soundfont-gm
    python3 python3-openpyxl python3-mido sox lilypond libreoffice-calc-nogui
    qt6-translations-l10n desktop-file-utils appstream dpkg-dev file librsvg2-bin
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi
"${as_root[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
