#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) in build-fuzz and runs each one from its seed
# corpus for FUZZ_SECONDS seconds (default 30), one target per core at a time (FUZZ_JOBS). Any finding
# fails; the crashing input is left in build-fuzz/findings/. FUZZ_TARGETS limits the run to the named
# targets. FUZZ_SEED (default 1) fixes libFuzzer's random choices, so that a run finds again what the
# last one found; FUZZ_SEED=0 lets libFuzzer pick a new seed each run, to explore further.
# Targets that read server or client lines try inputs up to the 1 MiB line cap, starting from a few
# worst-case lines of that size, and an input that takes over FUZZ_TIMEOUT seconds (default 10) is a
# finding, so a path that is quadratic in the line shows up. File readers keep libFuzzer's sizes.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-30}"
timeout="${FUZZ_TIMEOUT:-10}"
seed="${FUZZ_SEED:-1}"
line_cap=$((1024 * 1024))
file_targets=" FuzzAliasList FuzzBitmapLoad FuzzCharacterProfile FuzzColorList FuzzPrivateProfile FuzzSettings \
FuzzWebAddress FuzzWorldList "
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVORN_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build build-fuzz --target fuzz

# Worst-case lines at the cap (one tag full of keys, a line of tags, stray marks, one long line), and
# many short lines, generated rather than kept in the repository.
seeds=build-fuzz/seeds
mkdir -p "$seeds"
repeat() { # piece prefix suffix file: the piece repeated to fill the cap between prefix and suffix
  local body="$1" size=$((line_cap - ${#2} - ${#3}))
  while ((${#body} < size)); do body="$body$body"; done
  printf '%s%s%s' "$2" "${body:0:size}" "$3" >"$seeds/$4"
}
repeat "color=" "/*" "*/" keys-color
repeat "size=" "/*" "*/" keys-size
repeat "font=" "/*" "*/" keys-font
repeat "/*color=red*/x" "" "" tags
repeat "/*" "" "" marks-open
repeat "*/" "" "" marks-close
repeat "a" "" "" long-line
# Many short lines cost per line, not per byte of a line: 64 KiB of them keep a run well inside the timeout.
(line_cap=$((64 * 1024)); repeat $'a\n' "" "" short-lines)

targets="${FUZZ_TARGETS:-$(ls tests/fuzz/corpus)}"
mkdir -p build-fuzz/findings build-fuzz/logs
# At most one target per core, so that a slow input is timed on a core of its own and not on a share.
parallel="${FUZZ_JOBS:-$(nproc)}"
for t in $targets; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  mkdir -p "build-fuzz/corpus/$t"
  sizes=()
  extra=()
  if [[ "$file_targets" != *" $t "* ]]; then
    sizes=(-max_len="$line_cap")
    extra=("$seeds")
  fi
  # The log's text layout (Qt's, linear: about 0.5 s per MiB in a release build, bench/MarkupBench) runs
  # some twenty times slower under the sanitizers; a quarter of the cap keeps it inside the timeout.
  # FuzzMarkup reads the same lines up to the cap.
  [[ "$t" == FuzzLogAppend ]] && sizes=(-max_len=$((line_cap / 4)))
  # New inputs go to the first folder, so the seed corpus in the repository stays as it is.
  rm -f "build-fuzz/logs/$t.status"
  (
    status=0
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
      "build-fuzz/tests/fuzz/$t" -max_total_time="$seconds" -seed="$seed" -timeout="$timeout" -rss_limit_mb=2048 "${sizes[@]}" \
      -artifact_prefix="build-fuzz/findings/$t-" "build-fuzz/corpus/$t" "tests/fuzz/corpus/$t" "${extra[@]}" \
      >"build-fuzz/logs/$t.log" 2>&1 || status=$?
    echo "$status" >"build-fuzz/logs/$t.status"
  ) &
done
wait

failed=0
for t in $targets; do
  if [ "$(cat "build-fuzz/logs/$t.status" 2>/dev/null)" = 0 ]; then
    echo "fuzz $t: $(grep -Eo 'Done [0-9]+ runs.*' "build-fuzz/logs/$t.log" | tail -1)"
  else
    failed=1
    echo "fuzz $t: FINDING (log build-fuzz/logs/$t.log)"
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "build-fuzz/logs/$t.log" | head -5
  fi
done
exit "$failed"
