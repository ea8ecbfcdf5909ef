#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one golden case: tests/golden/<case>/ holds `args` (the kerumo-cli arguments, one a
# line; @CASE@ stands for the case folder, @OUT@ for a fresh output folder, @ROOT@ for the
# repository, e.g. for the shipped examples), the program and its files, `expected.jsonl`
# (the --json lines), `status` (the exit status when it is not 0) and, for a split,
# `expected/` (the output files). Standard input is not a terminal: questions take the
# --answer of `args`, or No.
set -euo pipefail
cli=$1
case_dir=$2
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mapfile -t args < <(sed -e "s#@CASE@#$case_dir#g" -e "s#@OUT@#$out/#g" -e "s#@ROOT@#$root#g" \
  "$case_dir/args")
status=0
# KERUMO_EMULATOR runs a program built for another system (Wine for the Windows build).
${KERUMO_EMULATOR:+"$KERUMO_EMULATOR"} "$cli" "${args[@]}" --json < /dev/null > "$out/actual.jsonl" 2> "$out/stderr" || status=$?
expected_status=$(cat "$case_dir/status" 2>/dev/null || echo 0)
sed -e "s#$case_dir#@CASE@#g" -e "s#$out/#@OUT@#g" -e "s#$root#@ROOT@#g" "$out/actual.jsonl" \
  > "$out/actual.norm"
if ! diff -u "$case_dir/expected.jsonl" "$out/actual.norm"; then
  echo "golden: --json output differs" >&2
  exit 1
fi
if [ "$status" != "$expected_status" ]; then
  echo "golden: exit status $status, expected $expected_status" >&2
  exit 1
fi
if [ -d "$case_dir/expected" ]; then
  rm -f "$out/actual.jsonl" "$out/actual.norm" "$out/stderr"
  if ! diff -r "$case_dir/expected" "$out"; then
    echo "golden: output files differ" >&2
    exit 1
  fi
fi
