#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bash completion of kerumo-cli: each command is offered exactly the options its help
# lists, and values, programs and folders where they belong.
set -euo pipefail
cli=$1
completion=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1090
source "$completion"
status=0
# The words offered for the command line "$@" (the last word the one being completed).
offered() {
  COMP_WORDS=(kerumo-cli "$@")
  COMP_CWORD=$#
  COMP_LINE="kerumo-cli $*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _kerumo_cli kerumo-cli "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
expect() {
  local want=$1
  shift
  local got
  got=$(offered "$@")
  if [ "$got" != "$want" ]; then
    echo "completion of '$*': got '$got', expected '$want'" >&2
    status=1
  fi
}

for command in time listing split plot batch; do
  want=$({ "$cli" help "$command" | grep -o '^  --[a-z-]*' | tr -d ' '; echo --help; } | sort | tr '\n' ' ')
  expect "$want" "$command" --
done
expect "batch help listing plot split time " ''
expect "batch listing plot split time " help ''
expect "no yes " time p.nc --answer ''
expect "iso xy yz zx " plot p.nc --view ''
expect "off on " split p.nc --head-tail-char ''

cd "$work"
mkdir folder
touch a.nc B.NC c.txt d.tap folder/e.nc
expect "B.NC a.nc folder " time ''
expect "c.txt folder " time --data-extension txt ''
expect "folder " split a.nc --write-folder ''
exit $status
