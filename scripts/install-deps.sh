#!/bin/sh
# Installs everything needed to build, run and test Pravelle on Debian 12.
set -e
PKGS="build-essential cmake ninja-build pkg-config \
 qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6opengl6-dev \
 qt6-translations-l10n qt6-l10n-tools libkainjow-mustache-dev libsqlite3-dev libcups2-dev \
 libofx-dev libcsv-dev libssl-dev libxxhash-dev \
 poppler-utils clang-format xvfb xauth fonts-dejavu-core python3 \
 libxlsxwriter-dev unzip dpkg-dev desktop-file-utils appstream \
 libcurl4-openssl-dev qtkeychain-qt6-dev python3-aiosmtpd \
 qt6-charts-dev cups printer-driver-cups-pdf"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi
