#!/usr/bin/env bash
# Installs the Debian packages the build, the client and the tests need.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libgl-dev libxcb1-dev libx11-dev libxi-dev
  libfluidsynth-dev fluidsynth timgm6mb-soundfont
  fonts-ipafont-gothic
  xvfb xauth xdotool imagemagick x11-utils dbus-daemon
  python3 libxtst6 iproute2
  clang libclang-rt-14-dev clang-tidy clang-format
  qt6-translations-l10n
  qt6-speech-dev qt6-speech-speechd-plugin speech-dispatcher
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0 python3-gi
  ibus ibus-anthy fcitx5 fcitx5-anthy fcitx5-frontend-qt6
  dunst qt6ct
  dpkg-dev file lintian appstream desktop-file-utils man-db groff-base
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
