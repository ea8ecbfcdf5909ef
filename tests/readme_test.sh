#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the README's examples of kerumo-cli as a reader would copy them, in a fresh copy of
# examples/ with the built program at build/src/kerumo-cli: a ```console block's commands
# (after "$ ") must print the lines that follow them, a ```sh block's commands must
# succeed. The examples' mktemp makes its folders in a private TMPDIR.
set -euo pipefail
cli=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/examples" "$work/examples"
mkdir -p "$work/build/src" "$work/tmp" "$work/blocks"
ln -s "$cli" "$work/build/src/kerumo-cli"
export TMPDIR=$work/tmp

# Every block into its own pair of files: N.script (the commands) and N.expected.
awk -v dir="$work/blocks" '
  /^```(console|sh)$/ { n++; kind = substr($0, 4); inside = 1; more = 0
                        script = dir "/" n "." kind; expected = dir "/" n ".expected"
                        printf "" > script; printf "" > expected; next }
  inside && /^```$/ { inside = 0; next }
  !inside { next }
  kind == "sh" { print > script; next }
  more || /^\$ / { line = more ? $0 : substr($0, 3); print line > script
                   more = /\\$/; next }
  { print > expected }
' "$root/README.md"

status=0
count=0
cd "$work"
for script in blocks/*.console blocks/*.sh; do
  [ -e "$script" ] || continue
  count=$((count + 1))
  if [ "${script##*.}" = sh ]; then
    if ! bash -e "$script" > /dev/null 2> "$work/stderr"; then
      echo "README example failed:" >&2
      cat "$script" "$work/stderr" >&2
      status=1
    fi
  else
    # A transcript is compared by what it prints: batch's status is 1 when a program failed.
    actual=$(bash "$script" 2>&1) || true
    # CSV rows end in CR LF; the README shows lines.
    if ! diff -u "${script%.*}.expected" <(tr -d '\r' <<< "$actual"); then
      echo "README example prints otherwise: $(head -n 1 "$script")" >&2
      status=1
    fi
  fi
done
[ "$count" -gt 0 ] || { echo "no README example found" >&2; exit 1; }
exit $status
