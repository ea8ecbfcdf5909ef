#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The zsh completion of kerumo-cli, its logic run with zsh's completion builtins replaced by
# stand-ins that print what they would offer: each command's options are those of its help.
set -euo pipefail
cli=$1
completion=$2
status=0
# What the completion offers for the words "$@" (the last one being completed).
offered() {
  {
  zsh -f -c '
    cli=$1 completion=$2; shift 2
    compadd() { local a; [[ $1 == -a ]] && { print -l -- ${(P)2}; return }
                [[ $1 == -- ]] && shift; print -l -- "$@" }
    _describe() { local entry; for entry in ${(P)${@[-1]}}; do print -- ${entry%%:*}; done }
    _files() { print -- "_files $*" }
    _call_program() { shift; "$@" }
    words=(kerumo-cli "$@"); CURRENT=${#words}; PREFIX=${words[-1]}
    path=(${cli:h} $path)
    words[1]=$cli
    source $completion
  ' zsh "$cli" "$completion" "$@" || true
  } | sort | tr '\n' ' '
}
expect() {
  local want=$1
  shift
  local got
  got=$(offered "$@")
  if [ "$got" != "$want" ]; then
    echo "zsh completion of '$*': got '$got', expected '$want'" >&2
    status=1
  fi
}
for command in time listing split plot batch; do
  want=$({ "$cli" help "$command" | grep -o '^  --[a-z-]*' | tr -d ' '; echo --help; } | sort | tr '\n' ' ')
  expect "$want" "$command" --
done
expect "batch help listing plot split time " ''
expect "--help --version " --
expect "batch listing plot split time " help ''
expect "no yes " time p.nc --answer ''
expect "iso xy yz zx " plot p.nc --view ''
expect "_files -/ " split p.nc --write-folder ''
expect "_files -g *.(#i)nc(-.) " time ''
expect "_files -g *.(#i)txt(-.) " time --data-extension txt ''
expect "" cut ''
exit $status
