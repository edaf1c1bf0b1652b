#!/bin/sh
# Starts the installed client on a program folder of the user's own (VORN_HOME, default
# ~/.local/share/vorn), which receives the pictures, songs and world list on first use; a profile file
# given as argument (from a file manager) is opened.
set -eu
bindir=$(dirname "$(readlink -f "$0")")
share="$bindir/../share/vorn"
home=${VORN_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/vorn}
mkdir -p "$home"
for dir in CHIP CHARA midi; do
  mkdir -p "$home/$dir"
  # Pictures the user has replaced are kept.
  cp -n "$share/assets/$dir/"* "$home/$dir/" 2>/dev/null || true
done
if [ ! -e "$home/worlds.ini" ]; then
  printf '[Practice world]\r\nLine1=vorn-world on this computer (port 20017)\r\nAddress=127.0.0.1\r\nPort=20017\r\n' \
    > "$home/worlds.ini"
fi
exec "$bindir/vorn" --home "$home" "$@"
