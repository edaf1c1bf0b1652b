#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) in build-fuzz and runs each one from its seed
# corpus for FUZZ_SECONDS seconds (default 30), all at once. Any finding fails; the crashing input is
# left in build-fuzz/findings/. FUZZ_TARGETS limits the run to the named targets.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-30}"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVORN_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build build-fuzz --target fuzz

targets="${FUZZ_TARGETS:-$(ls tests/fuzz/corpus)}"
mkdir -p build-fuzz/findings build-fuzz/logs
pids=()
for t in $targets; do
  mkdir -p "build-fuzz/corpus/$t"
  # New inputs go to the first folder, so the seed corpus in the repository stays as it is.
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    "build-fuzz/tests/fuzz/$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
    -artifact_prefix="build-fuzz/findings/$t-" "build-fuzz/corpus/$t" "tests/fuzz/corpus/$t" \
    >"build-fuzz/logs/$t.log" 2>&1 &
  pids+=("$!:$t")
done

failed=0
for entry in "${pids[@]}"; do
  pid="${entry%%:*}"; t="${entry#*:}"
  if wait "$pid"; then
    echo "fuzz $t: $(grep -Eo 'Done [0-9]+ runs.*' "build-fuzz/logs/$t.log" | tail -1)"
  else
    failed=1
    echo "fuzz $t: FINDING (log build-fuzz/logs/$t.log)"
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "build-fuzz/logs/$t.log" | head -5
  fi
done
exit "$failed"
