#!/usr/bin/env bash
# Installs what is needed, checks the code's format, builds, runs clang-tidy, and runs every test: the
# QtTest suite, the Debian package's checks, the end-to-end tests under Xvfb, the fuzz targets for a
# bounded time, and the suite once more under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
echo "== format"
scripts/format-check.sh
# Warnings are errors here, so nothing lands that warns.
scripts/build.sh -DVORN_WERROR=ON
echo "== tidy"
scripts/tidy.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"
echo "== package"
scripts/check-package.sh build
for step in e2e fuzz sanitize; do
  echo "== $step"
  "scripts/$step.sh"
done
