#!/usr/bin/env bash
# Installs what is missing, builds (Release, see build.sh), and runs every test. Each Qt test
# program carries its platform in its CTest properties (offscreen; xcb for the tests labelled
# "xvfb", which render through OpenGL or grab the screen and run here under xvfb-run).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
# The second build folder of the x86-64-v3 check below, beside the first.
build_v3="$(realpath -m "$build")-v3"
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
# The core libraries and their tests once more for processors with fused multiply-add and AVX2
# (-march=x86-64-v3, in the folder $build_v3), where a compiler fuses and
# vectorises what it does not on the baseline: the exact decisions must give the same answers.
# Only where this processor runs such code.
core_tests=(yarbel_tests orlin_support_tests orlin_tests wendle_tests zelmo_tests sedrun_tests tolvar_tests)
if grep -qw fma /proc/cpuinfo && grep -qw avx2 /proc/cpuinfo; then
  cmake -S "$root" -B "$build_v3" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-march=x86-64-v3 \
    -DMOVARIN_BUILD_BENCH=OFF > /dev/null
  cmake --build "$build_v3" -j "$(nproc)" --target "${core_tests[@]}"
  ctest --test-dir "$build_v3" --output-on-failure -j "$(nproc)" --no-tests=error \
    -L '^(yarbel|orlin|wendle|zelmo|sedrun|tolvar)$'
  echo "The core libraries pass built for x86-64-v3."
else
  echo "This processor has no FMA or no AVX2: the core libraries are not tested built for x86-64-v3."
fi
