#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The benchmark: builds in Release, generates programs of 10 thousand, 1 million and 10 million
# lines, measures kerumo-cli against the floor (a plain read of the same file) and against
# itself, and the peak memory of every command, then the toolpath window on the longest
# program, then batch over a library of 400 programs with one job and with one a processor
# (beside a perfectly parallel load that shows what the processors give),
# then every command's instructions a line (bench/callgrind.sh). Prints one table and writes
# bench/results.md.
#
# Run by hand on an otherwise idle machine; never from CI or CTest.
#
#   bench/run.sh
#
# KERUMO_BENCH_RUNS     timed runs per command after one warm-up (default 5, at least 5)
# KERUMO_BENCH_DIR      where the programs and split files go (default /tmp/kerumo-bench)
# KERUMO_BENCH_QUICK=1  programs of 10 thousand, 100 thousand and 1 million lines, for trying
#                       the script; the table then goes to the work folder, not to bench/
# KERUMO_BENCH_BEFORE   a Release build folder of earlier code: its instructions a line beside
#                       this code's (KERUMO_BENCH_BEFORE_LABEL names it in the results)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench-release
work=${KERUMO_BENCH_DIR:-/tmp/kerumo-bench}
runs=${KERUMO_BENCH_RUNS:-5}
[ "$runs" -lt 5 ] && runs=5
seed=1
if [ "${KERUMO_BENCH_QUICK:-0}" = 1 ]; then
  sizes=(10000 100000 1000000)
  results=$work/results.md
else
  sizes=(10000 1000000 10000000)
  results=$root/bench/results.md
fi
small=${sizes[0]} mid=${sizes[1]} big=${sizes[2]}

say() { printf '== %s\n' "$*" >&2; }

# --- tools -----------------------------------------------------------------------------------

need_packages=()
command -v hyperfine > /dev/null || need_packages+=(hyperfine)
[ -x /usr/bin/time ] || need_packages+=(time)
command -v valgrind > /dev/null || need_packages+=(valgrind)
if [ ${#need_packages[@]} -gt 0 ]; then
  say "installing ${need_packages[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${need_packages[@]}"
fi
bash "$root/scripts/setup.sh"

# --- build -----------------------------------------------------------------------------------

say "building (Release) in $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKERUMO_BUILD_BENCH=ON \
  -DKERUMO_BUILD_TESTS=OFF > /dev/null
cmake --build "$build" --parallel "$(nproc)" --target kerumo-cli kerumo_bench_gen kerumo_bench_floor \
  kerumo_bench_parallel >&2
cli=$build/src/kerumo-cli
gen=$build/bench/gen_program
floor=$build/bench/floor
parallel=$build/bench/parallel_reference
window=$build/bench/window_bench
window_reason=""
if ! cmake --build "$build" --parallel "$(nproc)" --target kerumo_bench_window > "$build/window-build.log" 2>&1; then
  window_reason="the window harness does not build against the Qt windows yet (see $build/window-build.log)"
fi
toolpath=$build/bench/toolpath_bench
toolpath_reason=""
if ! cmake --build "$build" --parallel "$(nproc)" --target kerumo_bench_toolpath > "$build/toolpath-build.log" 2>&1; then
  toolpath_reason="the toolpath harness does not build (see $build/toolpath-build.log)"
fi

# --- programs --------------------------------------------------------------------------------

load=$(cut -d' ' -f1-3 /proc/loadavg)
mkdir -p "$work"
program() { echo "$work/p$1.nc"; }
for n in "${sizes[@]}"; do
  p=$(program "$n")
  if [ ! -s "$p" ] || [ "$gen" -nt "$p" ]; then
    say "generating $n lines"
    "$gen" "$n" "$seed" "$p"
  fi
done

# Every program must pass the time command with the report as its only message.
declare -A minutes
for n in "${sizes[@]}"; do
  p=$(program "$n")
  if ! out=$("$cli" time "$p" --answer yes --json); then
    echo "$out" | head -20 >&2
    say "kerumo-cli time refused the generated program of $n lines"
    exit 1
  fi
  messages=$(grep -c '"event":"message"' <<< "$out" || true)
  if [ "$messages" != 1 ]; then
    grep '"event":"message"' <<< "$out" | head -5 >&2
    say "the program of $n lines brought $messages messages instead of the report alone"
    exit 1
  fi
  minutes[$n]=$(grep '"event":"end"' <<< "$out" | grep -o '"Text2(10)":"[0-9]*"' | grep -o '[0-9]*' | tail -1)
done

# --- measuring -------------------------------------------------------------------------------

# median NAME CSV: the median wall time in seconds of one command of a hyperfine run.
median() { awk -F, -v name="$1" 'NR > 1 && $1 == name { print $4 }' "$2"; }

# bench TAG [--prepare COMMAND] -n NAME COMMAND...: the commands measured side by side, in
# turns: each round runs every command once, the order turning from round to round, so that a
# machine that speeds up or slows down weighs on all of them alike (a block of runs of one
# command, then a block of the next, lets a drift of the machine into the ratio). One warm-up
# round first. $work/TAG.csv gets each command's median over the rounds (hyperfine's columns).
bench() {
  local tag=$1
  shift
  local prepare=() names=() commands=()
  while [ $# -gt 0 ]; do
    case $1 in
      --prepare) prepare=(--prepare "$2") && shift 2 ;;
      -n) names+=("$2") commands+=("$3") && shift 3 ;;
      *) say "bench: unexpected $1" && exit 1 ;;
    esac
  done
  say "measuring $tag"
  local k=${#names[@]} round args i j
  rm -f "$work/$tag.rounds"
  for round in $(seq 0 "$runs"); do
    args=()
    for ((i = 0; i < k; i++)); do
      j=$(((i + round) % k))
      args+=(-n "${names[$j]}" "${commands[$j]}")
    done
    hyperfine -N --runs 1 --style none "${prepare[@]}" --export-csv "$work/$tag.round.csv" \
      "${args[@]}" > /dev/null
    # Round 0 is the warm-up.
    [ "$round" -gt 0 ] && tail -n +2 "$work/$tag.round.csv" >> "$work/$tag.rounds"
  done
  {
    echo "command,mean,stddev,median,user,system,min,max"
    for name in "${names[@]}"; do
      awk -F, -v name="$name" '$1 == name { print $2 }' "$work/$tag.rounds" | sort -g |
        awk -v name="$name" '{ t[NR] = $1 } END {
          m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
          printf "%s,%s,0,%s,0,0,%s,%s\n", name, m, m, t[1], t[NR] }'
    done
  } > "$work/$tag.csv"
  awk -F, 'NR > 1 { printf "  %-18s median %.1f ms (min %.1f, max %.1f)\n", $1, $4 * 1000, $7 * 1000, $8 * 1000 }' \
    "$work/$tag.csv" >&2
}

out=$work/out
split_args() {  # split into 9 files, program numbers 1 to 9, as after an earlier time command
  local n=$1 with_time=$2
  printf "'%s' split '%s' --write-folder '%s/' --answer yes" "$cli" "$(program "$n")" "$out"
  for k in 1 2 3 4 5 6 7 8 9; do printf ' --program-number %d' "$k"; done
  [ "$with_time" = 1 ] && printf ' --machining-time %s' "${minutes[$n]}"
  return 0
}
fresh="sh -c \"rm -rf '$out' && mkdir -p '$out'\""
time_cmd() { printf "'%s' time '%s' --answer yes" "$cli" "$(program "$1")"; }
listing_cmd() {
  printf "'%s' listing '%s' --rows-per-page 16000 --answer yes" "$cli" "$(program "$1")"
}

for n in "$mid" "$big"; do
  bench "floor-$n" -n floor "'$floor' '$(program "$n")'" -n time "$(time_cmd "$n")"
  rm -rf "$out" && mkdir -p "$out"
  eval "$(split_args "$n" 1)" > /dev/null
  files=$(find "$out" -name 'O*.nc' | wc -l)
  [ "$files" = 9 ] || { say "the split of $n lines made $files files, not 9"; exit 1; }
  bench "split-$n" --prepare "$fresh" -n split "$(split_args "$n" 1)" \
    -n split-two-passes "$(split_args "$n" 0)" -n time "$(time_cmd "$n")"
  bench "listing-$n" -n listing "$(listing_cmd "$n")" -n time "$(time_cmd "$n")"
done

# peak NAME COMMAND...: peak resident set size in kilobytes.
peak() {
  /usr/bin/time -v -o "$work/time-v.txt" "$@" > /dev/null
  awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$work/time-v.txt"
}
declare -A rss
say "measuring peak memory"
for n in "${sizes[@]}"; do
  p=$(program "$n")
  rss[floor,$n]=$(peak "$floor" "$p")
  rss[time,$n]=$(peak "$cli" time "$p" --answer yes)
  rm -rf "$out" && mkdir -p "$out"
  split=("$cli" split "$p" --write-folder "$out/" --answer yes --machining-time "${minutes[$n]}")
  for k in 1 2 3 4 5 6 7 8 9; do split+=(--program-number "$k"); done
  rss[split,$n]=$(peak "${split[@]}")
  rss[listing,$n]=$(peak "$cli" listing "$p" --rows-per-page 16000 --answer yes)
  rss[plot,$n]=$(peak "$cli" plot "$p" --svg "$out/plot.svg" --answer yes)
done
rm -rf "$out"

# A split whose header is 400 MB: the header is copied line by line, never held whole.
header=$work/header-400mb.txt
if [ ! -s "$header" ]; then
  say "generating a 400 MB header"
  # yes ends on the broken pipe once head has its bytes: under pipefail that is no failure.
  { yes $'G40G49G80 (HEADER LINE OF THE BENCHMARK)\r' || true; } | head -c 400000000 > "$header.tmp"
  mv "$header.tmp" "$header"
fi
rm -rf "$out" && mkdir -p "$out"
rss_header=$(peak "$cli" split "$(program "$mid")" --write-folder "$out/" --answer yes \
  --machining-time "${minutes[$mid]}" --header "$header" --program-number 1 --program-number 2)
rm -rf "$out"

# The window times itself from the click to the report box; the command line is timed right
# after it, so that both see the same machine.
window_median=""
if [ -z "$window_reason" ]; then
  say "measuring the window"
  mkdir -p -m 700 "$work/xdg"
  if ! window_median=$(XDG_RUNTIME_DIR=$work/xdg QT_QPA_PLATFORM=offscreen \
    "$window" "$(program "$mid")" "$runs" 2> "$work/window.err"); then
    window_reason="the window harness failed: $(tail -1 "$work/window.err")"
    window_median=""
  fi
  cat "$work/window.err" >&2
  bench "window-$mid" -n time "$(time_cmd "$mid")"
  # The listing in the window, run again and again in the same window, then the command line's.
  if ! window_listing=$(XDG_RUNTIME_DIR=$work/xdg QT_QPA_PLATFORM=offscreen \
    "$window" "$(program "$mid")" "$runs" listing 2> "$work/window-listing.err"); then
    window_listing=""
  fi
  bench "window-listing-$mid" -n listing "$(listing_cmd "$mid")"
fi

# The toolpath window on the longest program: one "name value" line per figure.
declare -A tp
if [ -z "$toolpath_reason" ]; then
  say "measuring the toolpath window"
  if QT_QPA_PLATFORM=offscreen "$toolpath" "$(program "$big")" > "$work/toolpath.txt" \
    2> "$work/toolpath.err"; then
    while read -r key value; do tp[$key]=$value; done < "$work/toolpath.txt"
  else
    toolpath_reason="the toolpath harness failed: $(tail -1 "$work/toolpath.err")"
  fi
fi

# --- batch: a library of 400 programs of 2,000 lines (seeds 1 to 400) -----------------------

library=$work/library
cores=$(nproc)
if [ ! -s "$library/p400.nc" ] || [ "$gen" -nt "$library/p400.nc" ]; then
  say "generating the library"
  mkdir -p "$library"
  for k in $(seq 1 400); do "$gen" 2000 "$k" "$library/p$k.nc"; done
fi
batch_cmd() { printf "'%s' batch '%s' --answer yes --jobs %s" "$cli" "$library" "$1"; }
if [ "$("$cli" batch "$library" --answer yes --csv | grep -c ',ok,')" != 400 ]; then
  say "batch did not pass all 400 programs of the library"
  exit 1
fi
# A perfectly parallel load of about batch's length in 400 pieces, on one thread and on one a
# processor, measured in the same run: on a shared machine, or where processors share their
# cores, it shows what the processors can give, which a fixed share of their number does not.
reference_cmd() { printf "'%s' %s 60000000" "$parallel" "$1"; }
bench "batch" -n batch-1 "$(batch_cmd 1)" -n batch-all "$(batch_cmd "$cores")" \
  -n reference-1 "$(reference_cmd 1)" -n reference-all "$(reference_cmd "$cores")"
rss[batch]=$(peak "$cli" batch "$library" --answer yes --jobs 8)

# --- the table -------------------------------------------------------------------------------

rows=()
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t ? "met" : "missed") }'; }
ms() { awk -v s="$1" 'BEGIN { printf "%.1f ms", s * 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
lines() { awk -v n="$1" 'BEGIN { if (n >= 1e6) printf "%gM", n / 1e6; else printf "%gk", n / 1e3 }'; }
row() { rows+=("| $1 | $2 | $3 | $4 | $5 | $6 | $7 |"); }

for n in "$mid" "$big"; do
  f=$(median floor "$work/floor-$n.csv") t=$(median time "$work/floor-$n.csv")
  r=$(ratio "$t" "$f")
  row "time / floor" "$(lines "$n")" "$(ms "$t") / $(ms "$f")" "$r" "≤ 2.6" "$(verdict "$r" 2.6)" ""
done
for n in "$mid" "$big"; do
  s=$(median split "$work/split-$n.csv") s2=$(median split-two-passes "$work/split-$n.csv")
  t=$(median time "$work/split-$n.csv")
  r=$(ratio "$s" "$t") r2=$(ratio "$s2" "$t")
  row "split (9 files) / time" "$(lines "$n")" "$(ms "$s") / $(ms "$t")" "$r" "≤ 1.3" \
    "$(verdict "$r" 1.3)" "machining time known, as after the time command"
  row "split (9 files) / time" "$(lines "$n")" "$(ms "$s2") / $(ms "$t")" "$r2" "—" "—" \
    "machining time box empty: time-only pass first"
done
for n in "$mid" "$big"; do
  l=$(median listing "$work/listing-$n.csv") t=$(median time "$work/listing-$n.csv")
  r=$(ratio "$l" "$t")
  row "listing / time" "$(lines "$n")" "$(ms "$l") / $(ms "$t")" "$r" "≤ 2.0" "$(verdict "$r" 2.0)" \
    "16000 rows a page, every page answered Yes"
done
if [ -n "$window_median" ]; then
  t=$(median time "$work/window-$mid.csv")
  r=$(ratio "$window_median" "$t")
  row "window time / time" "$(lines "$mid")" "$(ms "$window_median") / $(ms "$t")" "$r" "≤ 2.0" \
    "$(verdict "$r" 2.0)" "Form1 offscreen, from the click on Command5 to the report box"
else
  row "window time / time" "$(lines "$mid")" "not measured" "—" "≤ 2.0" "—" "$window_reason"
fi
if [ -n "${window_listing:-}" ]; then
  read -r wl_median wl_first wl_third <<< "$window_listing"
  l=$(median listing "$work/window-listing-$mid.csv")
  r=$(ratio "$wl_median" "$l") r3=$(ratio "$wl_third" "$wl_first")
  row "window listing / listing" "$(lines "$mid")" "$(ms "$wl_median") / $(ms "$l")" "$r" "≤ 1.5" \
    "$(verdict "$r" 1.5)" "Form1 offscreen, Command9 in the same window $runs times; third / first run $(ms "$wl_third") / $(ms "$wl_first") = $r3 (≤ 1.10: $(verdict "$r3" 1.10))"
fi

if [ -z "$toolpath_reason" ]; then
  row "toolpath window: first picture" "$(lines "$big")" "${tp[first_picture_ms]} ms" "—" \
    "≤ 2000 ms" "$(verdict "${tp[first_picture_ms]}" 2000)" \
    "run ${tp[run_and_load_ms]} ms (${tp[run_without_main_window_ms]} ms without the main window's progress repaints), first paint ${tp[first_paint_ms]} ms"
  row "toolpath window: pan frame" "$(lines "$big")" "${tp[pan_frame_median_ms]} ms" "—" \
    "≤ 100 ms" "$(verdict "${tp[pan_frame_worst_ms]}" 100)" \
    "worst ${tp[pan_frame_worst_ms]} ms; the fresh image, off the UI thread, ${tp[background_image_ms]} ms"
  row "toolpath window: zoom frame" "$(lines "$big")" "${tp[zoom_frame_median_ms]} ms" "—" \
    "≤ 100 ms" "$(verdict "${tp[zoom_frame_worst_ms]}" 100)" "worst ${tp[zoom_frame_worst_ms]} ms"
  row "toolpath window: peak memory" "$(lines "$big")" "${tp[peak_rss_mb]} MB" "—" "bounded" "—" \
    "the whole Qt process; collector ${tp[collector_mb]} MB, ${tp[vertices]} vertices"
else
  row "toolpath window" "$(lines "$big")" "not measured" "—" "—" "—" "$toolpath_reason"
fi

b1=$(median batch-1 "$work/batch.csv") bn=$(median batch-all "$work/batch.csv")
speedup=$(ratio "$b1" "$bn")
r1=$(median reference-1 "$work/batch.csv") rn=$(median reference-all "$work/batch.csv")
reference=$(ratio "$r1" "$rn")
row "batch, jobs $cores / jobs 1" "400 × 2k" "$(ms "$bn") / $(ms "$b1")" "$speedup" \
  "≥ $(awk -v c="$cores" 'BEGIN { printf "%.1f", 0.7 * c }')" \
  "$(awk -v s="$speedup" -v c="$cores" 'BEGIN { print (c >= 4 && s >= 0.7 * c ? "met" : "missed") }')" \
  "speed-up on $cores processors; the ratio is jobs 1 over jobs $cores"
row "batch speed-up / the processors' speed-up" "400 × 2k" "$speedup / $reference" \
  "$(ratio "$speedup" "$reference")" "≥ 0.7" \
  "$(awk -v s="$speedup" -v r="$reference" 'BEGIN { print (s >= 0.7 * r ? "met" : "missed") }')" \
  "the processors' figure: a perfectly parallel load of $(ms "$r1") on 1 and $cores threads, same run"
row "batch, jobs 8: peak memory" "400 × 2k" \
  "$(awk -v k="${rss[batch]}" 'BEGIN { printf "%.1f MB", k / 1024 }')" "—" "< 64 MB" \
  "$(awk -v k="${rss[batch]}" 'BEGIN { print (k < 65536 ? "met" : "missed") }')" ""

mb() { awk -v k="$1" 'BEGIN { printf "%.1f MB", k / 1024 }'; }
mem_rows=()
for c in floor time split listing plot; do
  a=${rss[$c,$small]} b=${rss[$c,$mid]} z=${rss[$c,$big]}
  # The picture keeps every move up to its level-of-detail bound, reached near 100k lines:
  # plot is held to flat from 1M to 10M lines.
  bound="< 16 MB, flat within 2 MB"
  [ "$c" = plot ] && bound="1M to 10M flat within 2 MB"
  res=$(awk -v a="$a" -v b="$b" -v z="$z" -v c="$c" 'BEGIN {
    d = z - a; if (d < 0) d = -d; m = (a > b ? a : b); m = (m > z ? m : z)
    if (c == "floor") { print "—"; exit }
    if (c == "plot") { e = z - b; if (e < 0) e = -e; print (e <= 2048 ? "met" : "missed"); exit }
    print ((m < 16384 && d <= 2048) ? "met" : "missed") }')
  mem_rows+=("| $c | $(mb "$a") | $(mb "$b") | $(mb "$z") | $(awk -v a="$a" -v z="$z" 'BEGIN { printf "%+.1f MB", (z - a) / 1024 }') | $bound | $res |")
done

mem_rows+=("| split, 400 MB header | — | $(mb "$rss_header") | — | — | < 16 MB | $(awk -v k="$rss_header" 'BEGIN { print (k < 16384 ? "met" : "missed") }') |")

say "measuring instructions a line"
instructions_table=$(KERUMO_BENCH_DIR=$work bash "$root/bench/callgrind.sh" "$build" \
  ${KERUMO_BENCH_BEFORE:+"$KERUMO_BENCH_BEFORE"})

size_of() { awk -v b="$(stat -c %s "$(program "$1")")" 'BEGIN { printf "%.1f MB", b / 1048576 }'; }
cpu=$(awk -F: '/model name/ { sub(/^ /, "", $2); print $2; exit }' /proc/cpuinfo)
commit=$(git -C "$root" rev-parse --short HEAD 2> /dev/null || echo unknown)
dirty=$(git -C "$root" status --porcelain -- src 2> /dev/null | head -1)
[ -n "$dirty" ] && commit="$commit (with uncommitted changes under src/)"
compiler=$(c++ --version | head -1)

{
  echo "# Benchmark results"
  echo
  echo "Written by bench/run.sh on $(date -u '+%Y-%m-%d %H:%M UTC'), commit $commit."
  echo "Machine: $cpu, $(nproc) cores, Linux $(uname -r), load average $load at the start;"
  echo "$compiler; Release build."
  echo "Programs from bench/gen_program, seed $seed: $(lines "$small") lines ($(size_of "$small")),"
  echo "$(lines "$mid") lines ($(size_of "$mid")), $(lines "$big") lines ($(size_of "$big"))."
  echo "Times are wall-clock medians of $runs rounds after a warm-up round (hyperfine); both sides"
  echo "of a ratio are measured in the same rounds, in turns, the order turning each round; the"
  echo "figures move from machine to machine, the ratios much less."
  echo
  echo "| Measure | Program | Median | Ratio | Target | Result | Note |"
  echo "|---|---|---|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
  echo
  echo "Peak resident memory (/usr/bin/time -v):"
  echo
  echo "| Command | $(lines "$small") lines | $(lines "$mid") lines | $(lines "$big") lines | $(lines "$big") − $(lines "$small") | Target | Result |"
  echo "|---|---|---|---|---|---|---|"
  printf '%s\n' "${mem_rows[@]}"
  echo
  echo "Instructions a line (valgrind --tool=callgrind, bench/callgrind.sh): each command on the"
  echo "1M-line bench program with start-up taken out (the difference of the 1M and 10k programs'"
  echo "totals over the 990 thousand lines between them), the figure the targets are held to; beside"
  echo "it the same over 10k -> 100k lines, which for plot holds the one-off switch to the level of"
  echo "detail. The window rows: Form1 offscreen (bench/window_bench), a warm-up and a timed run.${KERUMO_BENCH_BEFORE:+ Before: ${KERUMO_BENCH_BEFORE_LABEL:-the build in $KERUMO_BENCH_BEFORE}.}"
  echo
  echo "$instructions_table"
} > "$results.tmp"
mv "$results.tmp" "$results"
cat "$results"
say "written to $results"
