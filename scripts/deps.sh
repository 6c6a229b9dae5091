#!/usr/bin/env bash
# Installs every Debian package the build, the tests and a normal run need.
# Idempotent: packages already present are not touched; works as root or through sudo.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev qt6-qpa-plugins qt6-translations-l10n fonts-dejavu-core xdg-utils
  libsqlite3-dev libxxhash-dev libxlsxwriter-dev libzip-dev libcurl4-openssl-dev libssl-dev libfreexl-dev
  libgtest-dev libgmock-dev libbenchmark-dev poppler-utils qpdf
  sqlite3 xvfb xauth openbox x11-utils libxcb1-dev libreoffice-calc-nogui
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
