#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and the sanitizers (build-fuzz/) and runs each for
# SECONDS (default 20) from its corpus in fuzz/corpus/. The crashes kept in fuzz/regressions/
# are replayed first. New inputs go to a scratch folder, not into the repository; a crash
# leaves its input in build-fuzz/crashes/ and fails the run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
shift || true
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(image_decoder line_input menu_answer key_decoder)
"$top/scripts/install-deps.sh"
out="$top/build-fuzz"
CXX=clang++ cmake -S "$top" -B "$out" -DCMAKE_CXX_COMPILER=clang++ -DVIDPAD_FUZZ=ON \
  -DVIDPAD_SANITIZE=ON -DVIDPAD_TESTS=OFF -DVIDPAD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVIDPAD_WERROR="$([[ "${CI:-}" == "true" ]] && echo ON || echo OFF)" >/dev/null
cmake --build "$out" -j"$(nproc)" >/dev/null
mkdir -p "$out/crashes"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for name in "${targets[@]}"; do
  bin="$out/fuzz_$name"
  [[ -x "$bin" ]] || { echo "no fuzz target $name" >&2; exit 1; }
  regressions=("$top/fuzz/regressions/$name"/*)
  if [[ -e "${regressions[0]}" ]]; then
    "$bin" "${regressions[@]}" >/dev/null 2>&1 || { echo "fuzz_$name: a kept crash crashes again" >&2; "$bin" "${regressions[@]}"; exit 1; }
  fi
  extra=()
  [[ "$name" == line_input ]] && extra=(-max_len=1024)  # a full line and its edits
  scratch=$(mktemp -d)
  echo "fuzz_$name: ${seconds}s"
  if ! "$bin" "${extra[@]}" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$out/crashes/$name-" \
      "$scratch" "$top/fuzz/corpus/$name" >"$out/fuzz_$name.log" 2>&1; then
    rm -rf "$scratch"
    tail -40 "$out/fuzz_$name.log" >&2
    echo "fuzz_$name found a crash: $out/crashes/" >&2
    exit 1
  fi
  rm -rf "$scratch"
  grep -E '^stat::number_of_executed_units' "$out/fuzz_$name.log" || true
done
echo "Fuzzing found nothing."
