#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a bounded time, starting from a copy of its
# seed corpus in fuzz/corpus (the repository stays as it is). Fails on any finding; the input
# that caused it is kept in build/fuzz/findings and shown in base64.
#   FUZZ_SECONDS   how long each target runs (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/require.sh
require_packages cmake make
require_clang

seconds=${FUZZ_SECONDS:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=build/fuzz/findings
mkdir -p "$findings"

failed=()
for corpus in fuzz/corpus/*/; do
  target=$(basename "$corpus")
  cp -r "$corpus" "$work/$target"
  echo "== ${target}_fuzzer for ${seconds} s"
  # -timeout: an input that takes this long counts as a hang. Run from build/fuzz, so that
  # whatever else libFuzzer writes where it runs stays out of the source tree.
  if ! (cd build/fuzz && fuzz/"${target}_fuzzer" -max_total_time="$seconds" -timeout=10 \
      -print_final_stats=1 -artifact_prefix="findings/$target-" "$work/$target" \
      >"$work/$target.log" 2>&1); then
    failed+=("$target")
    tail -n 60 "$work/$target.log"
    for finding in "$findings/$target"-*; do
      [ -e "$finding" ] || continue
      echo "-- $finding (base64):"
      base64 "$finding"
    done
  else
    grep -E '^(Done|stat::number_of_executed_units)' "$work/$target.log" || true
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]}" >&2
  exit 1
fi
echo "Fuzzing found nothing."
