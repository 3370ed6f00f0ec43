#!/usr/bin/env bash
# Builds the suite with clang under AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/
# and runs the whole test suite there. Fails when a test fails or when any process (test programs
# and the programs they start) wrote a sanitizer report. Extra arguments go to ctest.
# The long Z80 instruction exercisers are left out (prelim still runs): under ASan they take minutes.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
export CCACHE_BASEDIR="$root"
dir="$root/build-asan"
jobs="$(nproc 2>/dev/null || echo 2)"
if [ ! -f "$dir/CMakeCache.txt" ]; then
  # -O1 keeps the build and the tests quick; line tables are enough for readable reports.
  # The benchmarks are no tests: they are left out.
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKORVANE_SANITIZE=ON -DKORVANE_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only"
fi
cmake --build "$dir" -j "$jobs"

# Reports go to files, checked at the end: a program started by a test may
# have its standard error swallowed, and its exit code may be one the test expects.
logs="$dir/sanitizer-logs"
rm -rf "$logs"
mkdir -p "$logs"
common="halt_on_error=1:abort_on_error=0:exitcode=86:log_path=$logs/report:log_exe_name=1"
export ASAN_OPTIONS="$common:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="$common:print_stacktrace=1"
export LSAN_OPTIONS="exitcode=86:log_path=$logs/report:log_exe_name=1"

status=0
(cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 1200 -E '^Z80Exercisers\.Zex' "$@") || status=$?

reports=("$logs"/report*)
if [ -e "${reports[0]}" ]; then
  echo "Sanitizer reports (${#reports[@]}), in $logs:"
  for r in "${reports[@]}"; do
    echo "=== $r"
    head -n 60 "$r"
  done
  status=1
fi
if [ "$status" -ne 0 ]; then
  echo "sanitize: FAILED"
else
  echo "sanitize: all tests passed, no sanitizer reports"
fi
exit "$status"
