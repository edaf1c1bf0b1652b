#!/usr/bin/env bash
# Runs the end-to-end tests: the real client (build/vorn) against two practice world instances, under a
# private Xvfb display, with real key events. Screenshots go to build/e2e-screenshots/.
# Arguments go to the test program (for example a test function name).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/tests/e2e/TestEndToEnd ] || cmake --build build --target TestEndToEnd
if [ ! -x build/vorn ]; then
  echo "e2e: build/vorn is missing; nothing to test" >&2
  exit 1
fi
export VORN_E2E_SHOTS=${VORN_E2E_SHOTS:-$PWD/build/e2e-screenshots}
mkdir -p "$VORN_E2E_SHOTS"
# Each test waits with its own timeouts; this bound only stops a hung display.
exec timeout 600 xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" build/tests/e2e/TestEndToEnd "$@"
