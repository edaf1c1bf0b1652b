#!/usr/bin/env bash
# Fails when a C++ source of the project is not in the code's format (.clang-format); clang-format -i on
# the file named fixes it.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 -n 50 -P "$(nproc)" clang-format-14 --dry-run -Werror
