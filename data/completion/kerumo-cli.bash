# bash completion for kerumo-cli                              -*- shell-script -*-
# The options of each command are those of `kerumo-cli help COMMAND`; the tests compare them.

_kerumo_cli() {
  local cur prev words cword
  _init_completion || return

  local commands="time listing split plot batch help"
  local common="--answer --help"
  local settings="--cut-depth --plunge-feed --rapid-feed --decimal-point-position
    --rows-per-page --data-extension --file-extension --head-tail-char --program-number-char
    --profile --calculator-input --block-skip --rapid-x --rapid-y --rapid-z --peck-return
    --peck-clearance --tool-change-seconds --spindle-start-seconds --start-position
    --reference-position --restart-retract"
  local plan="--split-time --program-number"

  if ((cword == 1)); then
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W "--help --version" -- "$cur"))
    else
      COMPREPLY=($(compgen -W "$commands" -- "$cur"))
    fi
    return
  fi

  local command=${words[1]} options
  case $command in
    time | listing) options="$common --json $settings" ;;
    split)
      options="$common --json $settings --write-folder --header --footer $plan
        --machining-time"
      ;;
    plot) options="$common --json $settings $plan --svg --view" ;;
    batch) options="$common --json $settings --jobs --csv" ;;
    help)
      ((cword == 2)) && COMPREPLY=($(compgen -W "${commands% help}" -- "$cur"))
      return
      ;;
    *) return ;;
  esac

  # Programs carry the data extension: nc unless --data-extension says otherwise.
  local extension=nc i
  for ((i = 2; i < cword; i++)); do
    [[ ${words[i]} == --data-extension ]] && extension=${words[i + 1]}
    [[ ${words[i]} == --data-extension=* ]] && extension=${words[i]#*=}
  done

  case $prev in
    --answer)
      COMPREPLY=($(compgen -W "yes no" -- "$cur"))
      return
      ;;
    --head-tail-char | --program-number-char | --calculator-input | --block-skip)
      COMPREPLY=($(compgen -W "on off" -- "$cur"))
      return
      ;;
    --profile)
      COMPREPLY=($(compgen -W "standard general" -- "$cur"))
      return
      ;;
    --restart-retract)
      COMPREPLY=($(compgen -W "g28 g53" -- "$cur"))
      return
      ;;
    --view)
      COMPREPLY=($(compgen -W "xy zx yz iso" -- "$cur"))
      return
      ;;
    --write-folder)
      _filedir -d
      return
      ;;
    --header | --footer)
      _filedir
      return
      ;;
    --svg)
      _filedir svg
      return
      ;;
    --cut-depth | --plunge-feed | --rapid-feed | --decimal-point-position | --rows-per-page | \
      --data-extension | --file-extension | --split-time | --program-number | \
      --machining-time | --jobs)
      return
      ;;
  esac

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  # A program (for batch also a folder of programs; _filedir offers folders anyway).
  _filedir "$extension"
} &&
  complete -F _kerumo_cli kerumo-cli
