#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over the project's own sources with the compile commands of build/, one
# process per core; lists each finding once and fails when there is any. Build first (scripts/build.sh):
# the sources include what moc and uic generate there. Sources named as arguments are checked alone.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
db=build/compile_commands.json
if [[ ! -f $db ]]; then
  echo "tidy: $db is missing; run scripts/build.sh first" >&2
  exit 2
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The tracked sources the build compiles (the fuzz targets are only built with clang).
grep -o '"file": "[^"]*"' "$db" | cut -d'"' -f4 | sort -u >"$out/compiled"
git ls-files -- "${@:-*.cpp}" | grep '\.cpp$' | sed "s|^|$root/|" | sort | comm -12 - "$out/compiled" >"$out/sources" || true
# Headers are checked under this checkout's own folders only, wherever the checkout lies (the
# .clang-tidy filter, for editors, cannot know the root).
headers="^$(printf '%s' "$root" | sed 's/[][\\.*^$+?(){}|]/\\&/g')/(core|protocol|map|screen|app|tools|tests|bench)/"
# clang-tidy fails on a finding too; a failure that names no finding (a crash) becomes one.
xargs -a "$out/sources" -P "$(nproc)" -I{} sh -c '
  log="$2/$(echo "$1" | md5sum | cut -c1-32).log"
  clang-tidy-14 -p build --quiet --header-filter="$3" "$1" >"$log" 2>&1 \
    || grep -qE "(warning|error):" "$log" || echo "$1: error: clang-tidy-14 failed on this source" >>"$log"' \
  _ {} "$out" "$headers"
# A header's finding is reported by every source that includes it: "a/../b/x.h" is folded to "b/x.h".
cat "$out"/*.log \
  | grep -E ': (warning|error): ' \
  | sed -E -e "s|^$root/||" -e ':a' -e 's|[^/]+/\.\./||' -e 'ta' \
  | sort -u >"$out/findings" || true
count=$(wc -l <"$out/findings")
echo "tidy: $(wc -l <"$out/sources") sources, $count findings"
if ((count > 0)); then
  cat "$out/findings"
  exit 1
fi
