#!/usr/bin/env bash
# Installs the Debian 12 packages the shell builds and runs with. Safe to run again: packages already
# present are left as they are. Uses sudo when not root.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format mold
  liblua5.4-dev nlohmann-json3-dev libssl-dev libcurl4-openssl-dev
  libboost-dev libboost-system-dev libcpp-httplib-dev libfmt-dev libcli11-dev libstb-dev
  libfreetype-dev fonts-dejavu-core fonts-wqy-microhei libmpg123-dev libsndfile1-dev libzip-dev
  locales default-jdk-headless libgtest-dev libgmock-dev libbenchmark-dev nginx-light
  libegl-dev libgles-dev libgl1-mesa-dri libsdl2-dev xvfb xauth libxtst6
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
