#!/usr/bin/env bash
# Builds libFuzzer targets (clang, ASan + UBSan) in build-fuzz/ and fuzzes them.
#   scripts/fuzz.sh [-t SECONDS] [NAME...] [-- libFuzzer options...]
# NAME is a target without its "fuzz_" prefix (cap_reader, tasm_source, ...); none means all.
# Each target runs SECONDS (default 60) with its own input size limit; new inputs go to
# build-fuzz/corpus/<target>/, the committed seeds in fuzz/corpus/ stay as they are. Crashes are
# written to build-fuzz/crashes/. Ends with one "executions per second" line per target and
# fails when a target found a fault.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds=60
names=()
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    -t) seconds="$2"; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    *) names+=("fuzz_${1#fuzz_}"); shift ;;
  esac
done
if [ ${#names[@]} -eq 0 ]; then
  for f in "$root"/fuzz/fuzz_*.cpp; do names+=("$(basename "$f" .cpp)"); done
fi

# The largest input each target gets: enough for every structure its reader knows, small
# enough that one execution stays short. Targets not named take the size of their largest seed.
max_len() {
  case "$1" in
    fuzz_cartridge) echo 65600 ;;  # mapper detection looks at images of up to 64 KB
    fuzz_msx_images) echo 1024 ;;  # headers and sizes; the rest reads as zero padding
    fuzz_core_handover | fuzz_expression_hint | fuzz_launcher_ini | fuzz_cap_reader | fuzz_vdp_ports) echo 1024 ;;
    fuzz_compiler_output | fuzz_templates | fuzz_tasm_source | fuzz_z80asm_tokens | fuzz_find_in_files) echo 2048 ;;
    fuzz_mp3_file) echo 4096 ;;  # a tag and a few frames
  esac
}

# Test data that also serves as seeds (as in fuzz/CMakeLists.txt).
extra_seeds() {
  case "$1" in
    fuzz_tasm_source) echo "$root/tests/tools/tasm/data" ;;
    fuzz_velmox_asm_source) echo "$root/tests/emulator/debugger/programs" ;;
  esac
}

"$root/scripts/install-deps.sh"
export CCACHE_BASEDIR="$root"
dir="$root/build-fuzz"
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKORVANE_FUZZ=ON -DKORVANE_TESTS=OFF -DKORVANE_BENCH=OFF -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)" --target "${names[@]}"

export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
mkdir -p "$dir/crashes"
status=0
summary=()
for name in "${names[@]}"; do
  mkdir -p "$dir/corpus/$name"
  seeds=("$root/fuzz/corpus/$name")
  more="$(extra_seeds "$name")"
  [ -n "$more" ] && seeds+=("$more")
  limit=()
  len="$(max_len "$name")"
  [ -n "$len" ] && limit=(-max_len="$len")
  log="$dir/$name.log"
  rc=0
  "$dir/bin/$name" -max_total_time="$seconds" "${limit[@]}" -print_final_stats=1 \
    -artifact_prefix="$dir/crashes/$name-" "${extra[@]}" "$dir/corpus/$name" "${seeds[@]}" >"$log" 2>&1 || rc=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)"
  if [ "$rc" -ne 0 ]; then
    status=1
    summary+=("$name: FAILED (exit $rc), see $log")
  else
    summary+=("$name: ${rate:-?} executions per second (${runs:-?} runs)")
  fi
done
printf '%s\n' "${summary[@]}"
exit "$status"
