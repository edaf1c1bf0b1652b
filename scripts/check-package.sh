#!/usr/bin/env bash
# Makes the Debian package from a build folder (default build/) and checks it: lintian reports no
# error and no warning (its I: lines are printed), the AppStream data and the desktop entry validate,
# the manual pages format without a warning, and the installed programs answer --help and --version
# without a display and without writing a file.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rm -f "$build"/vorn_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/vorn_*.deb)
echo "check-package: $deb"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/root"
dpkg-deb -x "$deb" "$root"

lintian --fail-on error,warning --display-info "$deb" | tee "$work/lintian.txt"
if grep -q '^[EW]:' "$work/lintian.txt"; then
  echo "check-package: lintian has errors or warnings" >&2
  exit 1
fi

appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
desktop-file-validate "$root"/usr/share/applications/*.desktop

for page in "$root"/usr/share/man/man6/*.6.gz; do
  [ -L "$page" ] && continue
  warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null || true)
  if [ -n "$warnings" ]; then
    echo "check-package: $(basename "$page"): $warnings" >&2
    exit 1
  fi
done

home="$work/home"
mkdir -p "$home"
for program in vorn vorn-world vorn-desktop; do
  for option in --help --version; do
    if ! env -u DISPLAY -u WAYLAND_DISPLAY -u VORN_HOME HOME="$home" XDG_DATA_HOME="$home/data" \
      XDG_CONFIG_HOME="$home/config" QT_QPA_PLATFORM= "$root/usr/games/$program" "$option" >"$work/out" 2>&1; then
      echo "check-package: $program $option failed:" >&2
      cat "$work/out" >&2
      exit 1
    fi
  done
done
if [ -n "$(find "$home" -mindepth 1 -print -quit)" ]; then
  echo "check-package: --help or --version wrote files:" >&2
  find "$home" -mindepth 1 >&2
  exit 1
fi
echo "check-package: $deb is fine"
