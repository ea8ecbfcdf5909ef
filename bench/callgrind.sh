#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Instructions a line of every command, from callgrind, the steady figure on a shared machine.
# Each command runs on the bench programs of 10 thousand, 100 thousand and 1 million lines.
# The figure the targets are held to is the one on the 1M bench program with start-up taken
# out: the difference of the 1M and 10k totals over the 990 thousand lines between them. The
# 10k -> 100k difference is shown beside it (the earlier rounds' measure): for plot that span
# also holds the one-off switch to the level of detail. The window rows drive Form1 offscreen
# through bench/window_bench (one warm-up and one timed run, so over twice the lines), when it
# is built. Prints one Markdown table, with the targets.
#
#   bench/callgrind.sh [BUILD [BEFORE]]
#
# BUILD is a Release build folder (default build-bench-release); BEFORE, when given, a Release
# build of the code to compare with (its kerumo-cli and window_bench), on the same programs.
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
small=10000 big=100000 full=1000000
window=$build/bench/window_bench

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
for n in $small $big $full; do
  [ -s "$(program "$n")" ] && [ "$(program "$n")" -nt "$gen" ] || "$gen" "$n" 1 "$(program "$n")"
done
declare -A minutes
for n in $small $big $full; do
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

run_command() {  # BUILD NAME N: the command NAME of BUILD on the program of N lines
  local cli=$1/src/kerumo-cli p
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
    window-time) QT_QPA_PLATFORM=offscreen instructions "$1/bench/window_bench" "$p" 1 ;;
    window-listing) QT_QPA_PLATFORM=offscreen instructions "$1/bench/window_bench" "$p" 1 listing ;;
  esac
}
# per_line BUILD NAME: "A B", instructions a line over 10k -> 1M (A) and 10k -> 100k (B).
per_line() {
  local a z f runs=1
  case $2 in window-*) runs=2 ;; esac
  a=$(run_command "$1" "$2" $small) z=$(run_command "$1" "$2" $big) f=$(run_command "$1" "$2" $full)
  awk -v a="$a" -v z="$z" -v f="$f" -v r=$runs -v n=$((full - small)) -v m=$((big - small)) \
    'BEGIN { printf "%.0f %.0f", (f - a) / n / r, (z - a) / m / r }'
}

# The targets: time in instructions, the others as a multiple of what they are held against.
declare -A target=([time]=1000 [listing]=1.6 [split]=1.25 [plot]=1.5 [window-time]=1.1
  [window-listing]=1.3)
declare -A against=([listing]=time [split]=time [plot]=time [window-time]=time
  [window-listing]=listing)
commands=(floor time listing split plot)
if [ -x "$window" ]; then commands+=(window-time window-listing); else say "no $window: window rows left out"; fi
echo "| Command | 10k → 1M: instructions a line | Before | × floor | × target's base | 10k → 100k | × target's base | Target | Result (1M) | Result (100k) |"
echo "|---|---|---|---|---|---|---|---|---|---|"
declare -A per per100k
verdict() { awk -v r="$1" -v g="$2" 'BEGIN { print (r <= g ? "met" : "missed") }'; }
for c in "${commands[@]}"; do
  say "callgrind: $c"
  read -r per[$c] per100k[$c] <<< "$(per_line "$build" "$c")"
  was="—"
  if [ -n "$before" ] && [ "$c" != floor ] &&
    { [ "${c#window-}" = "$c" ] || [ -x "$before/bench/window_bench" ]; }; then
    was=$(per_line "$before" "$c" | cut -d' ' -f1)
  fi
  xf=$(awk -v p="${per[$c]}" -v f="${per[floor]}" 'BEGIN { printf "%.2f", p / f }')
  xb="—" xb100k="—" goal="—" result="—" result100k="—"
  if [ "$c" = time ]; then
    goal="≤ ${target[time]}"
    result=$(verdict "${per[time]}" "${target[time]}")
    result100k=$(verdict "${per100k[time]}" "${target[time]}")
  elif [ "$c" != floor ]; then
    base=${against[$c]}
    xb=$(awk -v p="${per[$c]}" -v t="${per[$base]}" 'BEGIN { printf "%.2f", p / t }')
    xb100k=$(awk -v p="${per100k[$c]}" -v t="${per100k[$base]}" 'BEGIN { printf "%.2f", p / t }')
    base_name=$base
    [ "${c#window-}" != "$c" ] && base_name="CLI $base"
    goal="≤ ${target[$c]} × $base_name"
    result=$(verdict "$xb" "${target[$c]}")
    result100k=$(verdict "$xb100k" "${target[$c]}")
  fi
  echo "| $c | ${per[$c]} | $was | $xf | $xb | ${per100k[$c]} | $xb100k | $goal | $result | $result100k |"
done
