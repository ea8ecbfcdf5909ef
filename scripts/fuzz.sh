#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# each for SECONDS (default 60), one after the other, or all at once with FUZZ_PARALLEL=1;
# FUZZ_TARGETS="fuzz_general" runs only the targets named.
# Prints executions per second and coverage; exits non-zero when a target found something.
#   bash scripts/fuzz.sh 600
# The build folder is build-fuzz/ (or $KERUMO_FUZZ_DIR); the corpus grows in its corpus/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
dir=${KERUMO_FUZZ_DIR:-$root/build-fuzz}
read -r -a targets <<< "${FUZZ_TARGETS:-fuzz_run fuzz_split fuzz_general}"

# clang and its sanitizer and fuzzer runtimes (Debian packages).
need=()
command -v clang++ > /dev/null || need+=(clang)
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a > /dev/null 2>&1 ||
  need+=(libclang-rt-14-dev)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
bash "$root/scripts/setup.sh"

CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKERUMO_FUZZ=ON -DKERUMO_SANITIZE=ON -DKERUMO_BUILD_UI=OFF -DKERUMO_BUILD_TESTS=OFF > /dev/null
cmake --build "$dir" --parallel "$(nproc)" --target "${targets[@]}"

# Seeds: every program of the project, behind a few sets of control bytes (see the targets).
mapfile -t programs < <(find "$root/fuzz/seeds" "$root/examples" "$root/tests/golden" -type f \
  -name '*.nc' 2> /dev/null | sort)
# The general profile's target starts from the programs written in that profile's styles.
mapfile -t general_programs < <(find "$root/fuzz/seeds" -type f -name 'general_*.nc'
  find "$root/tests/golden" -path '*/general-*/*' -type f -name '*.nc'
  find "$root/examples/general" -type f -name '*.nc' 2> /dev/null)
declare -A prefixes
prefixes[fuzz_run]='\x00\x00\x00 \x03\x00\x01 \x24\xff\x02 \x58\x01\x05'
prefixes[fuzz_split]='\x00\x00\x1a\x2a\x88\x13\x02\x00\x00 \x00\x00\x00\x00\x01\x00\x03\x00\x00
  \x00\x00\x40\x2b\x01\x00\x41\x00\x00 \x03\x00\x1a\x29\x05\x00\x09\x00\x00
  \x00\x00\x1a\x2a\x88\x13\x02\x00\x02 \x00\x00\x1a\x2a\x88\x13\x02\x00\x15'
# The scan target reads one line after its four control bytes: the defaults, and the head/tail
# and program-number rules on with a program number already seen.
prefixes[fuzz_scan]='\x00\x00\x00\x00 \x03\x00\x0d\x00'
prefixes[fuzz_general]='\x00\x00\x00\x00\x00\x00 \x00\x00\x00\x00\x00\x09
  \x03\x00\x01\xe5\x1b\x4b \x00\x01\x05\x01\xf0\x3b'
for t in "${targets[@]}"; do
  seeds="$dir/seeds/$t"
  rm -rf "$seeds"
  mkdir -p "$seeds" "$dir/corpus/$t" "$dir/artifacts/$t"
  i=0
  sources=("${programs[@]}")
  [ "$t" = fuzz_general ] && sources=("${general_programs[@]}")
  for p in ${prefixes[$t]}; do
    for f in "${sources[@]}"; do
      { printf "$p"; cat "$f"; } > "$seeds/$i-$(echo "${f#"$root"/}" | tr / _)"
    done
    i=$((i + 1))
  done
  [ -d "$root/fuzz/regressions/$t" ] && cp "$root"/fuzz/regressions/$t/* "$seeds/" 2> /dev/null || true
done

run() {
  local t=$1
  local log="$dir/$t.log"
  # The work folder of the split target goes on a RAM disk when there is one.
  local tmp=/tmp
  [ -d /dev/shm ] && [ -w /dev/shm ] && tmp=/dev/shm
  (cd "$dir" && TMPDIR=$tmp "$dir/fuzz/$t" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len=8192 -dict="$root/fuzz/nc.dict" -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/$t/" "$dir/corpus/$t" "$dir/seeds/$t") > "$log" 2>&1 || true
}

if [ "${FUZZ_PARALLEL:-0}" = 1 ]; then
  for t in "${targets[@]}"; do run "$t" & done
  wait
else
  for t in "${targets[@]}"; do run "$t"; done
fi

status=0
for t in "${targets[@]}"; do
  log="$dir/$t.log"
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  cov=$(echo "$last" | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
  ft=$(echo "$last" | sed -n 's/.*ft: \([0-9]*\).*/\1/p')
  corpus=$(echo "$last" | sed -n 's/.*corp: \([0-9]*\/[0-9]*[a-zA-Z]*\).*/\1/p')
  echo "$t: ${seconds}s, ${runs:-?} runs, ${rate:-?} exec/s, cov ${cov:-?}, ft ${ft:-?}, corpus ${corpus:-?}"
  found=$(ls "$dir/artifacts/$t" 2> /dev/null | wc -l)
  if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|kerumo fuzz finding|==[0-9]+== ?ERROR' "$log" ||
    [ "$found" -gt 0 ]; then
    echo "$t: FOUND something; see $log and $dir/artifacts/$t/"
    status=1
  fi
done
exit $status
