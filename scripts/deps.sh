#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail
packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev libgtest-dev libgmock-dev
          libbenchmark-dev unifont xvfb xdotool clang libfuzzer-14-dev pulseaudio pulseaudio-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
updated=0
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update
  updated=1
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi
# The web page's build and its tests: where these cannot be installed, the
# rest still builds and scripts/test skips the page, saying so.
web_packages=(emscripten chromium)
web_missing=()
for p in "${web_packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || web_missing+=("$p")
done
if [ ${#web_missing[@]} -gt 0 ]; then
  echo "Installing for the web page: ${web_missing[*]}"
  if ! { { [ $updated -eq 1 ] || $SUDO apt-get update; } &&
         DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${web_missing[@]}"; }; then
    echo "deps: ${web_missing[*]} could not be installed: the web page will not be built or tested" >&2
  fi
fi
