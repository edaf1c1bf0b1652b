#!/usr/bin/env bash
# Configures and builds into build/ (the client ends up at build/vorn). Extra arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja "$@" >/dev/null
cmake --build build
