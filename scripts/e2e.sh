#!/usr/bin/env bash
# Runs the end-to-end tests: the real client (build/vorn) against two practice world instances, under a
# private Xvfb display, with real key events. Screenshots go to build/e2e-screenshots/.
# Arguments go to the test programs (for example a test function name: then only the program that has it runs).
set -euo pipefail
cd "$(dirname "$0")/.."
programs="build/tests/e2e/TestEndToEnd build/tests/e2e/TestPlayerToolsEndToEnd build/tests/e2e/TestInputMethodEndToEnd build/tests/e2e/TestScreenReaderEndToEnd
  build/tests/e2e/TestDesktopEndToEnd"
for program in $programs; do
  [ -x "$program" ] || cmake --build build --target "$(basename "$program")"
done
if [ ! -x build/vorn ]; then
  echo "e2e: build/vorn is missing; nothing to test" >&2
  exit 1
fi
export VORN_E2E_SHOTS=${VORN_E2E_SHOTS:-$PWD/build/e2e-screenshots}
mkdir -p "$VORN_E2E_SHOTS"
# Each test waits with its own timeouts; this bound only stops a hung display.
export VORN_E2E_PROGRAMS=$programs
exec timeout 900 xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" bash -c '
  status=0
  for program in $VORN_E2E_PROGRAMS; do
    if [ $# -gt 0 ] && ! "$program" -functions | grep -qx "${1%%:*}()"; then
      continue
    fi
    "$program" "$@" || status=1
  done
  exit $status' e2e "$@"
