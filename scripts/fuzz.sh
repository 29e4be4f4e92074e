#!/usr/bin/env bash
# Runs the fuzz targets (tests/fuzz/) in a clang build with AddressSanitizer
# and UndefinedBehaviorSanitizer: each for SECONDS (default 20), all targets
# unless some are named. Inputs the fuzzer finds go to build-fuzz/fuzz-corpus/
# (the repository's seeds stay as they are); a crash, a sanitizer report or a
# failed check stops with the input in build-fuzz/fuzz-findings/.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     targets: profile trail model workbook resource msgfile
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(profile trail model workbook resource msgfile)
build="${FUZZ_BUILD_DIR:-build-fuzz}"
./scripts/setup.sh
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBW_SANITIZE=ON -DBW_FUZZ=ON \
  -DBW_BENCHMARKS=OFF ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/bw_fuzz_}" >/dev/null
findings="$build/fuzz-findings"
mkdir -p "$findings"
scratch=$(mktemp -d)
# Leaks inside system libraries that the stand-in cannot mend (tests/lsan.supp).
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
trap 'rm -rf "$scratch"' EXIT
status=0
for t in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$t"
  mkdir -p "$corpus"
  start=$(date +%s)
  # What the run leaves in the findings is newer than this mark (the scratch
  # folder itself changes while the target runs).
  mark="$scratch/$t.start"
  touch "$mark"
  if TMPDIR="$scratch" "$build/bin/bw_fuzz_$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
       -artifact_prefix="$findings/$t-" "$corpus" "tests/fuzz/corpus/$t" >"$build/fuzz-$t.log" 2>&1; then
    # The .xls reader runs libgsf and libfreexl in child processes; what these
    # libraries do wrong there is reported in the log and contained, not a finding.
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz-$t.log" | tail -n 1)
    contained=$(find "$findings" -name "$t-*" -newer "$mark" | wc -l)
    find "$findings" -name "$t-*" -newer "$mark" -delete
    note=""
    [ "$contained" -eq 0 ] || note=" ($contained contained in a child)"
    echo "fuzz $t: $(( $(date +%s) - start )) s, ${runs:-?} runs, no finding$note"
  else
    echo "fuzz $t: FINDING (log $build/fuzz-$t.log, input in $findings/)" >&2
    grep -E "fuzz target:|ERROR:|SUMMARY:" "$build/fuzz-$t.log" | head -5 >&2
    status=1
  fi
done
exit $status
