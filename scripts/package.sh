#!/usr/bin/env bash
# Installs what the build needs, builds, and makes the Debian package build/vorn_<version>_<arch>.deb
# (cpack -G DEB), checked as scripts/check-package.sh checks it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
scripts/check-package.sh build
