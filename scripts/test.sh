#!/usr/bin/env bash
# Installs what is missing, builds (Release, see build.sh), and runs every test. Each Qt test
# program carries its platform in its CTest properties (offscreen; xcb for the tests labelled
# "xvfb", which render through OpenGL or grab the screen and run here under xvfb-run).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
BUILD_DIR="$build" bash "$root/scripts/build.sh" "$@"
# The test programs carry the suppressions in their CTest properties; the other tests (the
# smoke run, the shapefile check) get them here. Used by sanitizer builds only.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cd "$build"
ctest --output-on-failure -j "$(nproc)" -LE xvfb --no-tests=error
# A few programs again as one process each, their cases shuffled: a case that leans on what an
# earlier one left in the process fails here.
shuffled() {
  local program="$1" seed="$2"
  QT_QPA_PLATFORM=offscreen "bin/$program" --gtest_shuffle --gtest_random_seed="$seed" \
    > "Testing/shuffled-$program-$seed.log" 2>&1 \
    || { tail -n 40 "Testing/shuffled-$program-$seed.log"; echo "FAILED: $program shuffled, seed $seed"; return 1; }
}
mkdir -p Testing
pids=()
for run in "orlin_tests 3" "orlin_tests 17" "brask_tests 5" "brask_tests 29" \
           "yarbel_tests 7" "yarbel_tests 41"; do
  shuffled $run & pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
[ "$failed" -eq 0 ] || exit 1
echo "Shuffled runs passed."
if ctest -N -L xvfb | grep -q "Total Tests: [1-9]"; then
  xvfb-run -a ctest --output-on-failure -L xvfb
fi
