#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Instructions a line of every command, from callgrind: each command runs on the bench
# program of 10 thousand and of 100 thousand lines, and the difference of the two totals over
# the 90 thousand lines between them is the steady figure, start-up taken out.
# Prints one Markdown table, with the targets a line's instructions are held to.
#
#   bench/callgrind.sh [BUILD [BEFORE]]
#
# BUILD is a Release build folder (default build-bench-release); BEFORE, when given, a Release
# build of the code to compare with (its kerumo-cli), measured on the same programs.
#
# KERUMO_BENCH_DIR   where the programs and outputs go (default /tmp/kerumo-bench/callgrind)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench-release}
before=${2:-}
work=${KERUMO_BENCH_DIR:-/tmp/kerumo-bench}/callgrind
cli=$build/src/kerumo-cli
gen=$build/bench/gen_program
floor=$build/bench/floor
small=10000 big=100000

say() { printf '== %s\n' "$*" >&2; }

if ! command -v valgrind > /dev/null; then
  say "installing valgrind"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends valgrind ||
    { $sudo apt-get update -qq &&
      $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends valgrind; }
fi
for f in "$cli" "$gen" "$floor"; do
  [ -x "$f" ] || { say "missing $f: build with -DKERUMO_BUILD_BENCH=ON first"; exit 1; }
done

mkdir -p "$work"
program() { echo "$work/p$1.nc"; }
for n in $small $big; do
  [ -s "$(program "$n")" ] && [ "$(program "$n")" -nt "$gen" ] || "$gen" "$n" 1 "$(program "$n")"
done
declare -A minutes
for n in $small $big; do
  minutes[$n]=$("$cli" time "$(program "$n")" --answer yes --json |
    grep '"event":"end"' | grep -o '"Text2(10)":"[0-9]*"' | grep -o '[0-9]*' | tail -1)
done

# instructions N COMMAND...: the total of instructions of one run (outputs made fresh first).
instructions() {
  local out=$work/callgrind.out
  rm -rf "$work/split" "$work/plot.svg" && mkdir -p "$work/split"
  valgrind --tool=callgrind --callgrind-out-file="$out" "$@" > /dev/null 2> "$work/valgrind.log" ||
    true
  awk '/^(summary|totals):/ { print $2; exit }' "$out"
}

run_command() {  # CLI NAME N: the command NAME of kerumo-cli CLI on the program of N lines
  local cli=$1 p
  p=$(program "$3")
  case $2 in
    floor) instructions "$floor" "$p" ;;
    time) instructions "$cli" time "$p" --answer yes ;;
    listing) instructions "$cli" listing "$p" --rows-per-page 16000 --answer yes ;;
    split)
      local args=("$cli" split "$p" --write-folder "$work/split/" --answer yes
        --machining-time "${minutes[$3]}")
      for k in 1 2 3 4 5 6 7 8 9; do args+=(--program-number "$k"); done
      instructions "${args[@]}"
      ;;
    plot) instructions "$cli" plot "$p" --svg "$work/plot.svg" --answer yes ;;
  esac
}
per_line() {  # CLI NAME: instructions a line, the difference of the two programs' totals
  local a z
  a=$(run_command "$1" "$2" $small) z=$(run_command "$1" "$2" $big)
  awk -v a="$a" -v z="$z" -v n=$((big - small)) 'BEGIN { printf "%.0f", (z - a) / n }'
}

# The targets: time in instructions, the others as a multiple of time.
declare -A target=([time]=1000 [listing]=1.6 [split]=1.25 [plot]=1.5)
echo "| Command | Instructions a line | Before | × floor | × time | Target | Result |"
echo "|---|---|---|---|---|---|---|"
declare -A per was
for c in floor time listing split plot; do
  say "callgrind: $c"
  per[$c]=$(per_line "$cli" "$c")
  was[$c]="—"
  if [ -n "$before" ] && [ "$c" != floor ]; then was[$c]=$(per_line "$before/src/kerumo-cli" "$c"); fi
  xf=$(awk -v p="${per[$c]}" -v f="${per[floor]}" 'BEGIN { printf "%.2f", p / f }')
  xt="—" goal="—" result="—"
  if [ "$c" != floor ]; then
    xt=$(awk -v p="${per[$c]}" -v t="${per[time]}" 'BEGIN { printf "%.2f", p / t }')
    if [ "$c" = time ]; then
      goal="≤ ${target[time]}"
      result=$(awk -v p="${per[$c]}" -v g="${target[time]}" 'BEGIN { print (p <= g ? "met" : "missed") }')
    else
      goal="≤ ${target[$c]} × time"
      result=$(awk -v r="$xt" -v g="${target[$c]}" 'BEGIN { print (r <= g ? "met" : "missed") }')
    fi
  fi
  echo "| $c | ${per[$c]} | ${was[$c]} | $xf | $xt | $goal | $result |"
done
